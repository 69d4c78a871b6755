"""make() gives the symbol that qr-encode -t bitmap writes for the same text and options,
and save() the same SVG, PNG and PBM files as qr-encode -o."""

import random

import pytest

import qr_encode

URL = "https://example.org"
GS1 = "(01)09501101530003(17)270101(10)AB-123"

# (content, make's options, qr-encode's options)
FIXED = [
    (URL, {}, []),
    *[(URL, {"error": level, "boost_error": False}, ["-l", level, "--no-boost"])
      for level in "LMQH"],
    *[(URL, {"error": level}, ["-l", level]) for level in "LMQH"],
    *[("HELLO WORLD", {"version": version}, ["-v", str(version)]) for version in (1, 7, 25, 40)],
    *[(URL, {"mask": mask}, ["--mask", str(mask)]) for mask in range(8)],
    ("PCB-0042", {"micro": True}, ["--micro"]),
    ("12345", {"micro": True}, ["--micro"]),
    ("12345", {"version": "M1", "error": "L"}, ["-v", "M1", "-l", "L"]),
    ("PCB-0042", {"version": "M4", "error": "Q"}, ["-v", "M4", "-l", "Q"]),
    *[("micro", {"version": "M3", "mask": mask}, ["-v", "M3", "--mask", str(mask)])
      for mask in range(4)],
    ("CABLE 17 / RACK 3", {"rmqr": True}, ["--rmqr"]),
    ("CABLE 17 / RACK 3", {"version": "R7x139"}, ["-v", "R7x139"]),
    ("CABLE 17 / RACK 3", {"version": "r13x77", "error": "H"}, ["-v", "R13x77", "-l", "H"]),
    (GS1, {"gs1": True}, ["--gs1"]),
    (GS1, {"gs1": True, "rmqr": True}, ["--gs1", "--rmqr"]),
    ("(01)09501101530004", {"gs1": True, "gs1_check": False}, ["--gs1", "--gs1-no-check"]),
    ("ascii", {"eci": True}, ["--eci"]),
    ("café", {}, []),
    ("café", {"eci": False}, ["--no-eci"]),
    ("こんにちは", {}, []),
    ("漢字テスト", {"eci": True}, ["--eci"]),
    ("こんにちは", {"micro": True}, ["--micro"]),
    ("😀 emoji 👍", {}, []),
    (b"\x00\xff\xfeNUL\x00bytes", {}, []),
    (b"\x81\x40\x00", {"error": "H"}, ["-l", "H"]),
    (12345678901234567890, {}, []),
]

ALPHABETS = ["0123456789", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:",
             "abcdefghijklmnopqrstuvwxyz0123456789 .,/?=&", "こんにちは漢字東京日本語",
             "äöüßéè€", "😀🎉👍"]


def seeded_cases(count=80, seed=27):
    """Texts of mixed kinds and options in every family, valid for it."""
    chooser = random.Random(seed)
    cases = []
    while len(cases) < count:
        text = "".join(chooser.choice(chooser.choice(ALPHABETS))
                       for _ in range(chooser.randint(1, 120)))
        family = chooser.choice(["qr", "qr", "micro", "rmqr"])
        kwargs, args = {}, []
        levels = {"qr": "LMQH", "micro": "LMQ", "rmqr": "MH"}[family]
        level = chooser.choice(levels)
        kwargs["error"], args = level, ["-l", level]
        if chooser.random() < 0.3:
            kwargs["boost_error"] = False
            args.append("--no-boost")
        if family == "qr":
            if chooser.random() < 0.4:
                version = chooser.randint(1, 40)
                kwargs["version"] = version
                args += ["-v", str(version)]
            if chooser.random() < 0.4:
                mask = chooser.randint(0, 7)
                kwargs["mask"] = mask
                args += ["--mask", str(mask)]
            eci = chooser.choice([None, True, False])
            if eci is not None:
                kwargs["eci"] = eci
                args.append("--eci" if eci else "--no-eci")
        elif family == "micro":
            kwargs["micro"] = True
            args.append("--micro")
            if chooser.random() < 0.4:
                mask = chooser.randint(0, 3)
                kwargs["mask"] = mask
                args += ["--mask", str(mask)]
        else:
            kwargs["rmqr"] = True
            args.append("--rmqr")
        try:
            qr_encode.make(text, **kwargs)
        except qr_encode.DataOverflowError:
            continue  # only texts that fit: there the exact and the smallest version agree
        cases.append((text, kwargs, args))
    return cases


def as_bytes(content):
    return content if isinstance(content, bytes) else str(content).encode("utf-8")


@pytest.mark.parametrize("content,kwargs,args", FIXED + seeded_cases())
def test_same_bitmap_as_qr_encode(content, kwargs, args, run_qr_encode):
    symbol = qr_encode.make(content, **kwargs)
    assert symbol.bitmap == run_qr_encode(as_bytes(content), ["-t", "bitmap", "-o", "-", *args])
    rows = symbol.matrix
    assert len(rows) == symbol.height and {len(row) for row in rows} == {symbol.width}
    assert all(rows[y][x] == packed_module(symbol, x, y)
               for y in range(symbol.height) for x in range(symbol.width))


def packed_module(symbol, x, y):
    """Module (x, y) of the packed bitmap: bit y * width + x from the top bit of byte 0."""
    bit = y * symbol.width + x
    return (symbol.bitmap[bit // 8] >> (7 - bit % 8)) & 1


LOOKS = [({}, []), ({"scale": 3, "border": 0}, ["-s", "3", "-m", "0"]),
         ({"dark": "#1e3a8a", "light": "#fff7e0"},
          ["--foreground", "1e3a8a", "--background", "fff7e0"])]


@pytest.mark.parametrize("kind,look,look_args", [
    (kind, look, look_args) for kind in ("svg", "png", "pbm") for look, look_args in LOOKS
    if kind != "pbm" or "dark" not in look])  # pbm has no colours
@pytest.mark.parametrize("content,kwargs,args", [
    (URL, {}, []), ("PCB-0042", {"micro": True}, ["--micro"]),
    ("CABLE 17", {"rmqr": True}, ["--rmqr"])])
def test_same_file_as_qr_encode(kind, look, look_args, content, kwargs, args, run_qr_encode,
                                tmp_path):
    symbol = qr_encode.make(content, **kwargs)
    path = tmp_path / f"code.{kind}"
    symbol.save(str(path), **look)
    expected = run_qr_encode(content.encode(), ["-t", kind, "-o", "-", *args, *look_args])
    assert path.read_bytes() == expected


def test_terminal_is_qr_encode_utf8(run_qr_encode):
    symbol = qr_encode.make(URL)
    args = ["-t", "utf8", "-o", "-"]
    assert symbol.terminal(escapes=True).encode() == run_qr_encode(URL.encode(), args)
    assert symbol.terminal().encode() == run_qr_encode(URL.encode(), args, {"NO_COLOR": "1"})


def test_sequence_matches_structured(run_qr_encode, tmp_path):
    """make_sequence(version=N) against qr-encode --structured -v N, whose last symbol may be
    smaller: the parts before the last are version N in both."""
    text = "\n".join(str(number) for number in range(1, 401))
    symbols = qr_encode.make_sequence(text, version=10)
    assert len(symbols) > 1 and {symbol.version for symbol in symbols} == {10}
    prefix = tmp_path / "notes.bitmap"
    run_qr_encode(text.encode(), ["--structured", "-v", "10", "-t", "bitmap", "-o", str(prefix)])
    files = sorted(tmp_path.glob("notes-*.bitmap"))
    assert len(files) == len(symbols)
    for symbol, path in zip(symbols[:-1], files[:-1]):
        assert symbol.bitmap == path.read_bytes()
