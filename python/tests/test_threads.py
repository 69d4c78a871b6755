"""8 threads make the same symbols and pictures as one: make() (which releases the GIL
for long texts and every PNG), make_many() and draw_many() (which release it once for a
whole list)."""

import random
from concurrent.futures import ThreadPoolExecutor

import qr_encode

chooser = random.Random(8)
# Short and long texts, so that make() runs both with the GIL and without it.
TEXTS = ["".join(chooser.choice("abcXYZ0123こ漢😀")
                 for _ in range(chooser.choice((5, 60, 600)))) for _ in range(400)]
BATCHES = [TEXTS[start:start + 25] for start in range(0, len(TEXTS), 25)]


def work(text):
    symbol = qr_encode.make(text, error="Q")
    return symbol.bitmap, symbol.png(scale=2), symbol.svg_inline()


def work_many(texts):
    symbols = qr_encode.make_many(texts, error="Q")
    return ([symbol.bitmap for symbol in symbols], qr_encode.draw_many(symbols, "png", scale=2),
            qr_encode.draw_many(symbols, "svg"))


def test_eight_threads_equal_one():
    alone = [work(text) for text in TEXTS]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(work, TEXTS))
    assert together == alone


def test_make_many_and_draw_many_on_eight_threads_equal_make_on_one():
    alone = [tuple(map(list, zip(*[work(text) for text in batch]))) for batch in BATCHES]
    alone = [(bitmaps, pngs, [svg.encode() for svg in svgs]) for bitmaps, pngs, svgs in alone]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(work_many, BATCHES))
    assert together == alone
