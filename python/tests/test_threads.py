"""8 threads make the same symbols and pictures as one (the GIL is released inside)."""

import random
from concurrent.futures import ThreadPoolExecutor

import qr_encode


def work(text):
    symbol = qr_encode.make(text, error="Q")
    return symbol.bitmap, symbol.png(scale=2), symbol.svg_inline()


def test_eight_threads_equal_one():
    chooser = random.Random(8)
    texts = ["".join(chooser.choice("abcXYZ0123こ漢😀") for _ in range(chooser.randint(1, 300)))
             for _ in range(400)]
    alone = [work(text) for text in texts]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(work, texts))
    assert together == alone
