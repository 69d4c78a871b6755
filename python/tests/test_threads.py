"""8 threads make the same symbols and pictures as one: make() (which releases the GIL for
long texts and every PNG) and make_many() (which releases it once for a whole list)."""

import random
from concurrent.futures import ThreadPoolExecutor

import qr_encode

chooser = random.Random(8)
# Short and long texts, so that make() runs both with the GIL and without it.
TEXTS = ["".join(chooser.choice("abcXYZ0123こ漢😀") for _ in range(chooser.choice((5, 60, 600))))
         for _ in range(400)]
BATCHES = [TEXTS[start:start + 25] for start in range(0, len(TEXTS), 25)]


def work(text):
    symbol = qr_encode.make(text, error="Q")
    return symbol.bitmap, symbol.png(scale=2), symbol.svg_inline()


def work_many(texts):
    return [symbol.bitmap for symbol in qr_encode.make_many(texts, error="Q")]


def test_eight_threads_equal_one():
    alone = [work(text) for text in TEXTS]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(work, TEXTS))
    assert together == alone


def test_make_many_on_eight_threads_equals_make_on_one():
    alone = [[qr_encode.make(text, error="Q").bitmap for text in batch] for batch in BATCHES]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(work_many, BATCHES))
    assert together == alone
