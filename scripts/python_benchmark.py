"""Rates of qr_encode on 1,000 URLs: make, make + PNG (scale 4), make + SVG, on one thread
and on one per processor, and beside segno and python-qrcode when they are installed.

    build-python/.venv/bin/python scripts/python_benchmark.py [seconds per figure]

A measurement, not a test: the figures depend on the machine and its load."""

import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import qr_encode

URLS = [f"https://example.org/item/{number}?ref=abc{number * 7}" for number in range(1000)]


def rate(work, seconds, threads=1):
    """Symbols a second of `work` over URLS, repeated for about `seconds`, on `threads`."""

    def rounds(count):
        for _ in range(count):
            for url in URLS:
                work(url)

    start = time.perf_counter()
    rounds(1)
    repeats = max(1, int(seconds / (time.perf_counter() - start)))
    start = time.perf_counter()
    with ThreadPoolExecutor(threads) as pool:
        list(pool.map(rounds, [repeats] * threads))
    return threads * repeats * len(URLS) / (time.perf_counter() - start)


def peers():
    """(name, make, make + png, make + svg) of the peers that are installed."""
    found = []
    try:
        import segno
        found.append(("segno", segno.make,
                      lambda url: segno.make(url).png_data_uri(scale=4),
                      lambda url: segno.make(url).svg_inline()))
    except ImportError:
        pass
    try:
        import io
        import qrcode
        import qrcode.image.svg

        def png(url):
            qrcode.make(url, box_size=4).save(io.BytesIO())

        def svg(url):
            qrcode.make(url, image_factory=qrcode.image.svg.SvgPathImage).to_string()

        found.append(("python-qrcode", qrcode.make, png, svg))
    except ImportError:
        pass
    return found


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    processors = os.cpu_count() or 1
    ours = [("make", qr_encode.make),
            ("make + png(scale=4)", lambda url: qr_encode.make(url).png(scale=4)),
            ("make + svg_inline()", lambda url: qr_encode.make(url).svg_inline())]
    print(f"qr_encode, 1,000 URLs, symbols a second (1 thread, {processors} threads):")
    for name, work in ours:
        alone, together = rate(work, seconds), rate(work, seconds, processors)
        print(f"  {name:22} {alone:>10,.0f} {together:>10,.0f}")
    for name, make, png, svg in peers():
        print(f"{name}, 1 thread:")
        for label, work in (("make", make), ("make + png", png), ("make + svg", svg)):
            print(f"  {label:22} {rate(work, seconds / 4):>10,.0f}")


if __name__ == "__main__":
    main()
