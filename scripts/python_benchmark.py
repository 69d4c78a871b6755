"""Rates of qr_encode on 1,000 URLs beside Debian's segno and python-qrcode (each on one
thread, level M): make, make + PNG bytes at scale 4, make + SVG string, with the ratios
against the goals (100x, 25x, 50x segno's); qr_encode's make and make_many on one thread
and on one per processor; and make beside the C library's own rate on the same URLs
(qr-encode --batch --check -j 1: the text layer and the encoder, no file).

    build-python/.venv/bin/python scripts/python_benchmark.py [--seconds S] [--docs]
        [--qr-encode build-test/qr-encode]

--docs rewrites the figures' section of docs/python.md (between its benchmark markers).
A measurement, not a test: the figures depend on the machine and its load."""

import argparse
import io
import os
import platform
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import qr_encode

URLS = [f"https://example.org/item/{number}?ref=abc{number * 7}" for number in range(1000)]
DOCS = Path(__file__).resolve().parents[1] / "docs" / "python.md"
MARKERS = ("<!-- benchmark: begin -->", "<!-- benchmark: end -->")
GOALS = {"make": 100, "make + PNG": 25, "make + SVG": 50}


def rate(work, seconds, threads=1, per_call=1):
    """Symbols a second of `work` (one call per URL, or one call for the list when
    per_call is len(URLS)), repeated for about `seconds`, on `threads` threads."""

    def rounds(count):
        for _ in range(count):
            if per_call == 1:
                for url in URLS:
                    work(url)
            else:
                work(URLS)

    start = time.perf_counter()
    rounds(1)
    repeats = max(1, int(seconds / max(time.perf_counter() - start, 1e-9)))
    start = time.perf_counter()
    with ThreadPoolExecutor(threads) as pool:
        list(pool.map(rounds, [repeats] * threads))
    return threads * repeats * len(URLS) / (time.perf_counter() - start)


def ours():
    return {
        "make": lambda url: qr_encode.make(url),
        "make + PNG": lambda url: qr_encode.make(url).png(scale=4),
        "make + SVG": lambda url: qr_encode.make(url).svg_inline(),
    }


def segno_works():
    import segno

    def png(url):
        segno.make_qr(url, error="m").save(io.BytesIO(), kind="png", scale=4)

    return segno.__version__, {
        "make": lambda url: segno.make_qr(url, error="m"),
        "make + PNG": png,
        "make + SVG": lambda url: segno.make_qr(url, error="m").svg_inline(),
    }


def qrcode_works():
    import qrcode
    import qrcode.image.svg

    def make(url):
        code = qrcode.QRCode(error_correction=qrcode.ERROR_CORRECT_M)
        code.add_data(url)
        code.make(fit=True)
        return code

    def png(url):
        qrcode.make(url, box_size=4).save(io.BytesIO())

    def svg(url):
        qrcode.make(url, image_factory=qrcode.image.svg.SvgPathImage).to_string()

    version = getattr(qrcode, "__version__", None)
    if version is None:
        from importlib.metadata import version as installed

        version = installed("qrcode")
    return version, {"make": make, "make + PNG": png, "make + SVG": svg}


def c_rate(program, repeats=100):
    """The C library's symbols a second on the same URLs: qr-encode --batch --check on
    one thread (it prepares and encodes every line, writing nothing)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as lines:
        lines.write("".join(url + "\n" for url in URLS) * repeats)
        lines.flush()
        start = time.perf_counter()
        subprocess.run([program, "--batch", "--check", "-q", "-j", "1", lines.name], check=True)
        return repeats * len(URLS) / (time.perf_counter() - start)


def figures(seconds, program):
    processors = len(os.sched_getaffinity(0))
    mine = {name: rate(work, seconds) for name, work in ours().items()}
    peers = []
    for loader in (segno_works, qrcode_works):
        try:
            version, works = loader()
        except ImportError:
            continue
        name = "segno" if loader is segno_works else "python-qrcode"
        peers.append((f"{name} {version}", {label: rate(work, seconds / 4)
                                            for label, work in works.items()}))
    threads = {
        "make": [rate(qr_encode.make, seconds, count) for count in (1, processors)],
        "make_many (lists of 1,000)": [rate(qr_encode.make_many, seconds, count, len(URLS))
                                       for count in (1, processors)],
        "make + PNG": [rate(ours()["make + PNG"], seconds, count) for count in (1, processors)],
        "make + SVG": [rate(ours()["make + SVG"], seconds, count) for count in (1, processors)],
        "make_many + draw_many PNG": [rate(lambda urls: qr_encode.draw_many(
            qr_encode.make_many(urls), "png", scale=4), seconds, count, len(URLS))
            for count in (1, processors)],
        "make_many + draw_many SVG": [rate(lambda urls: qr_encode.draw_many(
            qr_encode.make_many(urls), "svg"), seconds, count, len(URLS))
            for count in (1, processors)],
    }
    library = c_rate(program) if program else None
    return processors, mine, peers, threads, library


def table(processors, mine, peers, threads, library):
    lines = [f"Measured by `scripts/python_benchmark.py` on {platform.machine()} "
             f"({processors} processors, {platform.python_implementation()} "
             f"{platform.python_version()}), 1,000 URLs of 35 to 41 characters, level M, "
             f"symbols a second on one thread:", ""]
    header = "| work | qr_encode |" + "".join(f" {name} | ratio (goal) |" for name, _ in peers)
    lines += [header, "|" + "---|" * (2 + 2 * len(peers))]
    for label, value in mine.items():
        row = f"| {label} | {value:,.0f} |"
        for _, theirs in peers:
            ratio = value / theirs[label]
            row += f" {theirs[label]:,.0f} | {ratio:,.0f}× ({GOALS[label]}×) |"
        lines.append(row)
    lines += ["", f"Threads (the same URLs; {processors} threads, one per processor; make one "
                  f"call a URL, make_many and draw_many one call a list of 1,000):", "",
              f"| work | 1 thread | {processors} threads |", "|---|---|---|"]
    for label, (alone, together) in threads.items():
        lines.append(f"| {label} | {alone:,.0f} | {together:,.0f} |")
    if library:
        lines += ["", f"The C library on the same URLs (`qr-encode --batch --check -j 1`: the "
                      f"text layer and the encoder): {library:,.0f} a second; `make` is "
                      f"{library / mine['make']:.2f}× slower (the goal: within 3×)."]
    return "\n".join(lines) + "\n"


def rewrite_docs(text):
    docs = DOCS.read_text(encoding="utf-8")
    begin, end = (docs.index(marker) for marker in MARKERS)
    DOCS.write_text(docs[:begin + len(MARKERS[0])] + "\n" + text + docs[end:], encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=1.0, help="per figure (default 1)")
    parser.add_argument("--docs", action="store_true", help="rewrite docs/python.md's figures")
    parser.add_argument("--qr-encode", default="build-test/qr-encode",
                        help="the built qr-encode, for the C library's rate")
    arguments = parser.parse_args()
    program = arguments.qr_encode if os.access(arguments.qr_encode, os.X_OK) else None
    text = table(*figures(arguments.seconds, program))
    print(text)
    if arguments.docs:
        rewrite_docs(text)


if __name__ == "__main__":
    main()
