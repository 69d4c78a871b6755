"""1,000,000 symbols in a loop do not grow the process: its resident size after them is
within 1 MB of what it was after a warm-up. A leak of one Python object or one small
allocation a symbol would hold 30 MB or more. Half are made one by one with make(), half
in lists by make_many(); every 100th also draws its PNG and SVG and a text too long for
its version raises. QR_ENCODE_MEMORY_COUNT sets the count (the test command's default)."""

import gc
import os

import qr_encode

COUNT = int(os.environ.get("QR_ENCODE_MEMORY_COUNT", "1000000"))
BATCH = 1000


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def loop(count):
    texts = [f"https://example.org/item/{number}" for number in range(BATCH)]
    for start in range(0, count // 2, BATCH):
        for text in texts:
            qr_encode.make(text)
        for number, symbol in enumerate(qr_encode.make_many(texts)):
            if number % 100 == 0:
                symbol.png(scale=2), symbol.svg_inline(), symbol.matrix
                try:
                    qr_encode.make(text * 3, version=1)
                except qr_encode.DataOverflowError:
                    pass


def test_a_million_symbols_do_not_grow_the_process():
    loop(20 * BATCH)  # warm-up: the allocator's arenas, the caches of the types
    gc.collect()
    before = resident_bytes()
    loop(COUNT)
    gc.collect()
    grown = resident_bytes() - before
    assert grown < 1024 * 1024, f"{COUNT} symbols grew the process by {grown:,} bytes"
