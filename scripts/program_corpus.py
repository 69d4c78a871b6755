#!/usr/bin/python3
"""The corpus of scripts/compare_programs.sh, and its runs.

  program_corpus.py TEXTS SEED DIR          writes TEXTS texts to DIR
  program_corpus.py --run BIN BASE DIR OUT  runs BIN's programs on them

Each run's standard output, standard error, exit status and written file go
to one file in OUT, named after the text, the options and the type. BASE's
qr-encode makes the bitmaps that qr-render reads, so both sides draw the
same input."""
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TYPES = ["utf8", "ascii", "svg", "png", "pbm", "bitmap"]
EXTENSIONS = {"ascii": "txt", "svg": "svg", "png": "png", "pbm": "pbm"}

# Name, arguments, extra environment.
ENCODE_SETS = [
    ("plain", [], {}),
    ("invert", ["-i"], {}),
    ("scale", ["-s", "3"], {}),
    ("margin", ["-m", "1"], {}),
    ("colours", ["--foreground", "1a2b3c", "--background", "f0e0d080"], {}),
    ("lowcontrast", ["--foreground", "777777", "--background", "888888"], {}),
    ("micro", ["--micro", "-l", "L"], {}),
    ("rmqr", ["--rmqr"], {}),
    ("eci", ["--eci", "-l", "H"], {}),
    ("noeci", ["--no-eci", "--no-boost"], {}),
    ("nocolor", [], {"NO_COLOR": "1"}),
    ("dumb", ["-i"], {"TERM": "dumb"}),
    ("aim", ["--aim", "37"], {}),
    ("gs1strict", ["--gs1-strict"], {}),
    ("gs1nocheck", ["--gs1-no-check", "-v", "3"], {}),
    ("file", None, {}),  # -o out.EXT, the type from the extension
]
# --batch over every text without a NUL, as NUL-ended records.
BATCH_SETS = [
    ("png", ["-s", "2"], "#####.png"),
    ("ascii", ["-t", "ascii", "-i"], "#####.txt"),
    ("svg", ["--micro", "-l", "L"], "#####.svg"),
    ("bitmap", ["-t", "bitmap", "--eci"], "#####"),
    ("gs1", ["--gs1"], "#####.pbm"),
]
RENDER_SETS = [
    ("plain", [], {}),
    ("invert", ["-i"], {}),
    ("scale", ["-s", "2", "-m", "3"], {}),
    ("colours", ["--foreground", "203040", "--background", "ffffff"], {}),
    ("nocolor", ["-i"], {"NO_COLOR": "1"}),
]

GS1 = [
    "(01)09501101530003(17)270101(10)AB-123",
    "(01)09501101530003(3103)000189",
    "(00)106141412345678908",
    "(01)09501101530004",  # check digit wrong
    "(21)12345(01)09501101530003",
    "(02)09501101530003(37)10",  # a pairing not met
]


def make_texts(count, seed):
    rng = random.Random(seed)
    latin = "éàüßñçøå€£"
    japanese = "日本語漢字東京大阪山川田中"
    texts = []
    for k in range(count):
        kind = k % 10
        length = rng.choice([1, 5, 17, 40, 120, 400])
        if kind == 0:
            text = "".join(rng.choice("0123456789") for _ in range(length)).encode()
        elif kind == 1:
            text = "".join(rng.choice("ABCXYZ0189 $%*+-./:") for _ in range(length)).encode()
        elif kind == 2:
            text = "".join(chr(rng.randrange(32, 127)) for _ in range(length)).encode()
        elif kind == 3:
            text = "".join(rng.choice("abc " + latin) for _ in range(length)).encode()
        elif kind == 4:
            text = "".join(rng.choice(japanese) for _ in range(min(length, 120))).encode()
        elif kind == 5:
            text = "".join(rng.choice(japanese + "ab1") for _ in range(min(length, 60))).encode()
        elif kind == 6:
            text = bytes(rng.randrange(1, 256) for _ in range(length))
        elif kind == 7:
            text = GS1[k // 10 % len(GS1)].encode()
        elif kind == 8:
            text = ("https://example.com/" + str(k) + "?q=" + "x" * (length % 50)).encode()
        else:
            text = "".join(rng.choice("ab\\~¥") for _ in range(20)).encode()
        if k % 97 == 96:
            text = b"A" * 7200  # too long for any symbol
        texts.append(text)
    return texts


def record(out, name, result, written=b""):
    with open(os.path.join(out, name), "wb") as f:
        f.write(b"status %d\n--- stdout\n" % result.returncode)
        f.write(result.stdout)
        f.write(b"\n--- stderr\n")
        f.write(result.stderr)
        f.write(b"\n--- file\n")
        f.write(written)


def environment(extra):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LC_ALL": "C.UTF-8"}
    env.update(extra)
    return env


def encode_case(bin_dir, out, name, text, gs1, set_, type_):
    set_name, args, extra = set_
    with tempfile.TemporaryDirectory() as tmp:
        written = b""
        if args is None:
            ext = EXTENSIONS.get(type_)
            if ext is None:
                args = ["-t", type_, "-o", "out.bin"]
                path = "out.bin"
            else:
                args = ["-o", "out." + ext]
                path = "out." + ext
        else:
            args = ["-t", type_] + args
            path = None
        if gs1:
            args = args + ["--gs1"]
        stdin = None
        if b"\0" in text or name.endswith("5"):
            command = [os.path.join(bin_dir, "qr-encode")] + args
            stdin = text
        else:
            command = [os.path.join(bin_dir, "qr-encode")] + args + ["--", text]
        feed = {"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}
        result = subprocess.run(command, capture_output=True, cwd=tmp, env=environment(extra),
                                **feed)
        if path is not None and os.path.exists(os.path.join(tmp, path)):
            with open(os.path.join(tmp, path), "rb") as f:
                written = f.read()
        record(out, "encode-%s-%s-%s" % (name, set_name, type_), result, written)


def render_cases(bin_dir, out, name, source, bitmap):
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "input.bin"), "wb") as f:
            f.write(bitmap)
        for set_name, args, extra in RENDER_SETS:
            for type_ in TYPES[:5]:
                command = [os.path.join(bin_dir, "qr-render"), "-t", type_] + args + ["input.bin"]
                result = subprocess.run(command, capture_output=True, cwd=tmp,
                                        env=environment(extra), stdin=subprocess.DEVNULL)
                record(out, "render-%s-%s-%s-%s" % (name, source, set_name, type_), result)


def qr_file(bin_dir, text):
    """The file.tmp that qr writes for the text, or None."""
    with tempfile.TemporaryDirectory() as tmp:
        result = subprocess.run([os.path.join(bin_dir, "qr"), text], capture_output=True,
                                cwd=tmp, stdin=subprocess.DEVNULL)
        path = os.path.join(tmp, "file.tmp")
        if result.returncode != 0 or not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()


def text_cases(bin_dir, base_dir, directory, out, name):
    with open(os.path.join(directory, name), "rb") as f:
        text = f.read()
    gs1 = name.endswith("7")
    for set_ in ENCODE_SETS:
        for type_ in TYPES:
            encode_case(bin_dir, out, name, text, gs1, set_, type_)
    if len(text) > 3000:
        return
    families = [("qr", [])]
    if int(name) % 3 == 0:
        families += [("micro", ["--micro", "-l", "L"]), ("rmqr", ["--rmqr"])]
    for family, args in families:
        made = subprocess.run([os.path.join(base_dir, "qr-encode"), "-t", "bitmap"] + args +
                              (["--gs1"] if gs1 else []),
                              input=text, capture_output=True)
        if made.returncode == 0:
            render_cases(bin_dir, out, name, family, made.stdout)
    if b"\0" not in text and len(text) <= 60 and int(name) % 2 == 0:
        bitmap = qr_file(bin_dir, text)
        if bitmap is not None:
            render_cases(bin_dir, out, name, "qrfile", bitmap)


def batch_cases(bin_dir, directory, out):
    texts = []
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            text = f.read()
        if b"\0" not in text:
            texts.append(text)
    records = b"".join(text + b"\0" for text in texts)
    for set_name, args, template in BATCH_SETS:
        with tempfile.TemporaryDirectory() as tmp:
            command = [os.path.join(bin_dir, "qr-encode"), "--batch", "-0", "-j", "2"] + args + \
                ["-o", os.path.join("codes", template), "-"]
            os.mkdir(os.path.join(tmp, "codes"))
            result = subprocess.run(command, input=records, capture_output=True, cwd=tmp,
                                    env=environment({}))
            written = b""
            for name in sorted(os.listdir(os.path.join(tmp, "codes"))):
                with open(os.path.join(tmp, "codes", name), "rb") as f:
                    written += b"=== " + name.encode() + b"\n" + f.read()
            record(out, "batch-" + set_name, result, written)


# qr-render's refusals and its other inputs and destinations, each run in a
# directory that holds in.bin (a version 1 symbol), bad.bin (55 bytes) and
# stray.bin (version 1 with a stray bit); "" stands for no file.tmp.
RENDER_FIXED = [
    ["-t", "bitmap", "in.bin"],
    ["-s", "2", "in.bin"],
    ["-t", "ascii", "--foreground", "ff0000", "in.bin"],
    ["--foreground", "12345", "in.bin"],
    ["-o", "out.png", "in.bin"],
    ["-o", "out.TXT", "-i", "in.bin"],
    ["-o", "out.unknown", "in.bin"],
    ["-o", "out.svg", "--background", "00000080", "in.bin"],
    ["--size", "R7x43", "in.bin"],
    ["--size", "2", "-t", "ascii", "in.bin"],
    ["bad.bin"],
    ["stray.bin"],
    ["missing.bin"],
    [],
    ["-t", "ascii", "-"],
]


def render_fixed(bin_dir, base_dir, out):
    made = subprocess.run([os.path.join(base_dir, "qr-encode"), "-t", "bitmap", "FIXED"],
                          capture_output=True)
    for k, args in enumerate(RENDER_FIXED):
        with tempfile.TemporaryDirectory() as tmp:
            for name, data in [("in.bin", made.stdout), ("bad.bin", b"\1" * 55),
                               ("stray.bin", made.stdout[:-1] + b"\x01")]:
                with open(os.path.join(tmp, name), "wb") as f:
                    f.write(data)
            result = subprocess.run([os.path.join(bin_dir, "qr-render")] + args,
                                    input=made.stdout, capture_output=True, cwd=tmp,
                                    env=environment({}))
            written = b""
            for name in sorted(os.listdir(tmp)):
                if name.startswith("out."):
                    with open(os.path.join(tmp, name), "rb") as f:
                        written += b"=== " + name.encode() + b"\n" + f.read()
            record(out, "render-fixed-%02d" % k, result, written)


def main():
    if sys.argv[1] == "--run":
        bin_dir, base_dir, directory, out = sys.argv[2:6]
        render_fixed(bin_dir, base_dir, out)
        batch_cases(bin_dir, directory, out)
        names = sorted(os.listdir(directory))
        with ThreadPoolExecutor(max_workers=2) as pool:
            for future in [pool.submit(text_cases, bin_dir, base_dir, directory, out, name)
                           for name in names]:
                future.result()
        return
    count, seed, directory = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    os.makedirs(directory, exist_ok=True)
    for k, text in enumerate(make_texts(count, seed)):
        with open(os.path.join(directory, "%03d" % k), "wb") as f:
            f.write(text)


if __name__ == "__main__":
    main()
