"""The attributes, pictures and helpers of a Symbol, and make_sequence's symbol_count."""

import base64
import gc
import io
import subprocess
import sys
import tracemalloc
import warnings

import numpy
import pytest

import qr_encode


@pytest.mark.parametrize("content,kwargs,expected", [
    ("https://example.org", {}, (2, "Q", "2-Q", 25, 25)),
    ("https://example.org", {"boost_error": False}, (2, "M", "2-M", 25, 25)),
    ("HELLO", {"version": 40, "error": "L", "boost_error": False}, (40, "L", "40-L", 177, 177)),
    ("12345", {"version": "M1", "error": "L"}, ("M1", None, "M1", 11, 11)),
    ("PCB-0042", {"micro": True}, ("M3", "M", "M3-M", 15, 15)),
    ("CABLE 17 / RACK 3", {"version": "R7x139"}, ("R7x139", "H", "R7x139-H", 139, 7)),
    (1234567, {"version": 3}, (3, "H", "3-H", 29, 29)),
])
def test_attributes(content, kwargs, expected):
    symbol = qr_encode.make(content, **kwargs)
    assert (symbol.version, symbol.error, symbol.designator, symbol.width,
            symbol.height) == expected


def test_mask_is_the_one_asked_for():
    assert [qr_encode.make("mask", mask=mask).mask for mask in range(8)] == list(range(8))


def test_matrix_as_numpy_array():
    symbol = qr_encode.make("numpy")
    array = numpy.asarray(symbol)
    assert array.shape == (symbol.height, symbol.width)
    assert array.tolist() == [list(row) for row in symbol.matrix]


def test_data_uris_and_jupyter_hold_the_pictures():
    symbol = qr_encode.make("uri")
    svg = base64.b64decode(symbol.svg_data_uri().split(",", 1)[1]).decode()
    assert svg == symbol.svg_inline() and svg.startswith("<?xml")
    png = base64.b64decode(symbol.png_data_uri(scale=4).split(",", 1)[1])
    assert png == symbol.png(scale=4) == symbol._repr_png_() and png[:8] == b"\x89PNG\r\n\x1a\n"
    assert symbol._repr_svg_() == symbol.svg_inline(scale=4)


def test_save_to_file_objects():
    symbol = qr_encode.make("files")
    binary, text = io.BytesIO(), io.StringIO()
    symbol.save(binary, kind="SVG")
    symbol.save(text, kind="svg")
    assert binary.getvalue().decode() == text.getvalue() == symbol.svg_inline()
    binary = io.BytesIO()
    symbol.save(binary, kind="pbm", scale=1, border=0)
    assert binary.getvalue().startswith(f"P4\n{symbol.width} {symbol.height}\n".encode())


def test_failed_save_leaves_the_old_file_and_nothing_else(tmp_path):
    """A size limit stops the write of the PNG at its 100th byte (EFBIG): the file
    that was there stays as it was, and no temporary file is left."""
    target = tmp_path / "code.png"
    target.write_bytes(b"old")
    script = (
        "import resource, signal, sys, qr_encode\n"
        "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
        "resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))\n"
        "try:\n"
        "    qr_encode.make('https://example.org').save(sys.argv[1])\n"
        "except OSError as error:\n"
        "    sys.exit(3 if error.errno == __import__('errno').EFBIG else 4)\n"
    )
    done = subprocess.run([sys.executable, "-c", script, str(target)], check=False)
    assert done.returncode == 3
    assert target.read_bytes() == b"old" and list(tmp_path.iterdir()) == [target]
    qr_encode.make("https://example.org").save(str(target))
    assert target.read_bytes()[:4] == b"\x89PNG" and list(tmp_path.iterdir()) == [target]


def test_symbol_count_picks_the_smallest_version():
    text = "x" * 500
    symbols = qr_encode.make_sequence(text, symbol_count=4)
    version = symbols[0].version
    assert len(symbols) <= 4 and {symbol.version for symbol in symbols} == {version}
    with pytest.raises(qr_encode.DataOverflowError):
        qr_encode.make_sequence(text, symbol_count=4, version=version - 1)
    assert len(qr_encode.make_sequence("short", version=3)) == 1
    alone = qr_encode.make_sequence("short", symbol_count=1)
    assert [symbol.bitmap for symbol in alone] == [qr_encode.make("short", version=1).bitmap]


def test_gs1_pairing_warns_or_with_strict_refuses():
    text = "(02)09501101530003"  # (02) wants (37) beside it
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        qr_encode.make(text, gs1=True)
    assert caught and "(37)" in str(caught[0].message)
    with pytest.raises(ValueError, match=r"\(37\)"):
        qr_encode.make(text, gs1=True, gs1_strict=True)


def test_no_leak_in_a_loop():
    """20,000 symbols with matrix and pictures leave no Python object behind (a reference
    leaked per call would hold at least 20,000 objects of 30 bytes or more)."""

    def loop(count):
        for number in range(count):
            symbol = qr_encode.make(f"leak {number}")
            symbol.matrix, symbol.png(scale=1), symbol.svg_inline()
            try:
                qr_encode.make("x" * 3000)
            except qr_encode.DataOverflowError:
                pass

    loop(100)
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.get_traced_memory()[0]
    loop(20000)
    gc.collect()
    grown = tracemalloc.get_traced_memory()[0] - before
    tracemalloc.stop()
    assert grown < 64 * 1024


def test_make_many_equals_make_and_names_the_text_too_long():
    texts = ["one", "two", b"\x00bytes", 12345, "こんにちは"]
    assert ([symbol.bitmap for symbol in qr_encode.make_many(texts, error="Q", version=2)]
            == [qr_encode.make(text, error="Q", version=2).bitmap for text in texts])
    assert qr_encode.make_many([]) == []
    with pytest.raises(qr_encode.DataOverflowError, match="^text 1: text too long"):
        qr_encode.make_many(["short", "x" * 100], version=1)
    with pytest.raises(ValueError, match=r"^text 1: GS1 AI \(01\)"):
        qr_encode.make_many(["(01)09501101530003", "(01)123"], gs1=True)
    with pytest.raises(TypeError):
        qr_encode.make_many(["a", 1.5])
    with pytest.raises(ValueError, match="needs a str"):
        qr_encode.make_many(["a", b"b"], eci=True)


def test_to_pil_is_the_png():
    symbol = qr_encode.make("pil", micro=True)
    image = symbol.to_pil()
    assert image.size == (symbol.width + 4, symbol.height + 4)
    pixels = numpy.asarray(image.convert("L")) // 255
    assert (1 - pixels[2:-2, 2:-2]).tolist() == numpy.asarray(symbol).tolist()
    assert symbol.to_pil(scale=3, border=0, dark="#1e3a8a").size == (3 * symbol.width,) * 2


@pytest.mark.parametrize("content,mode,refused", [
    ("0123", "numeric", None), ("01A", "numeric", "digits"),
    (123, "numeric", None), ("HELLO $%*+-./:", "alphanumeric", None),
    ("hello", "alphanumeric", "0-9, A-Z"), ("anything é", "byte", None),
    ("漢字", "kanji", None), ("漢a", "kanji", "'a'"), (b"\x88\x9f", "kanji", "bytes"),
    ("x", "hanzi", "one of"), ("x", 3, None),
])
def test_mode_checks_the_text(content, mode, refused):
    if mode == 3:
        with pytest.raises(TypeError):
            qr_encode.make(content, mode=mode)
    elif refused:
        with pytest.raises(ValueError, match=refused):
            qr_encode.make(content, mode=mode)
    else:
        assert qr_encode.make(content, mode=mode.upper()).bitmap == qr_encode.make(content).bitmap


@pytest.mark.parametrize("content,mode,kwargs,args", [
    ("0123456789", "byte", {}, []), ("0123456789", "alphanumeric", {}, []),
    ("HELLO 123", "byte", {"micro": True}, ["--micro"]),
    ("点茗", "kanji", {"rmqr": True}, ["--rmqr"]), ("点茗", "byte", {}, []),
    ("AB-12", "alphanumeric", {"error": "H", "mask": 3}, ["-l", "H", "--mask", "3"]),
])
def test_mode_forces_one_segment_as_qr_encode_does(content, mode, kwargs, args, run_qr_encode):
    forced = qr_encode.make(content, mode=mode, **kwargs)
    assert forced.bitmap == run_qr_encode(content.encode(), ["-t", "bitmap", "--mode", mode, *args])
    assert qr_encode.make_many([content], mode=mode, **kwargs)[0].bitmap == forced.bitmap


def test_mode_forced_differs_from_the_shortest_and_versions_without_it_refuse():
    assert qr_encode.make("0123456789", mode="byte").bitmap != qr_encode.make("0123456789").bitmap
    assert qr_encode.make("0123456789", mode="numeric").bitmap == qr_encode.make("0123456789").bitmap
    with pytest.raises(ValueError):
        qr_encode.make("a", version="M2", mode="byte")  # M2 has no byte mode
    assert qr_encode.make("a", micro=True, mode="byte").version == "M3"


def test_every_picture_type_of_the_layer_is_a_kind(run_qr_encode):
    symbol = qr_encode.make("kinds")
    for kind in qr_encode._KINDS:
        out = io.BytesIO()
        symbol.save(out, kind=kind, scale=1) if kind not in ("utf8", "ascii", "txt", "bitmap") \
            else symbol.save(out, kind=kind)
        expected = run_qr_encode(b"kinds", ["-n", "-t", "ascii" if kind == "txt" else kind] +
                                 ([] if kind in ("utf8", "ascii", "txt", "bitmap", "pdf", "eps")
                                  else ["-s", "1"]), {"NO_COLOR": "1"})
        assert out.getvalue() == expected, kind


# (python -m qr_encode's arguments, qr-encode's): the same bytes on standard output
COMMAND_LINES = [
    ["https://example.org"],
    ["-l", "H", "--no-boost", "-t", "svg", "hello"],
    ["-v", "5", "-t", "ascii", "-i", "-m", "1", "hello"],
    ["--micro", "-t", "pbm", "-s", "2", "PCB-0042"],
    ["-v", "M2", "-l", "L", "-t", "bitmap", "12345"],
    ["--rmqr", "-t", "png", "--foreground", "1e3a8a", "CABLE 17"],
    ["-v", "R9x59", "-t", "bitmap", "CABLE 17"],
    ["--gs1", "-t", "bitmap", "(01)09501101530003(10)AB-123"],
    ["--mask", "3", "--eci", "-t", "bitmap", "ascii"],
    ["--mode", "byte", "-t", "bitmap", "12345"],
    ["--mode", "alphanumeric", "-l", "Q", "-t", "bitmap", "HELLO WORLD"],
    ["--no-eci", "-t", "bitmap", "café"],
    ["-t", "bitmap", "-"],
    ["-n", "-t", "bitmap"],
]


@pytest.mark.parametrize("arguments", COMMAND_LINES)
def test_python_m_qr_encode_writes_what_qr_encode_writes(arguments, qr_encode_program):
    environment = {**__import__("os").environ, "NO_COLOR": ""}
    given = b"from stdin\n"
    ours = subprocess.run([sys.executable, "-m", "qr_encode", *arguments], input=given,
                          capture_output=True, check=True, env=environment).stdout
    theirs = subprocess.run([qr_encode_program, *arguments], input=given, capture_output=True,
                            check=True, env=environment).stdout
    assert ours == theirs


@pytest.mark.parametrize("arguments,status", [
    (["-l", "X", "a"], 1), (["--micro", "-v", "40", "a"], 1), (["-o", "/tmp/x.unknown", "a"], 1),
    (["-v", "1", "x" * 3000], 2), (["--gs1", "(01)123"], 2), (["--mode", "numeric", "12a"], 2),
    (["--mode", "alphanumeric", "lower"], 2), (["--mode", "octal", "1"], 1),
    (["-o", "/nonexistent-folder/code.png", "a"], 3),
])
def test_python_m_qr_encode_statuses(arguments, status, qr_encode_program):
    ours = subprocess.run([sys.executable, "-m", "qr_encode", *arguments], capture_output=True,
                          check=False)
    theirs = subprocess.run([qr_encode_program, *arguments], capture_output=True, check=False)
    assert (ours.returncode, theirs.returncode) == (status, status), ours.stderr
    assert ours.stderr.count(b"\n") >= 1 and b"Traceback" not in ours.stderr


def test_draw_many_draws_what_save_writes():
    symbols = qr_encode.make_many(["QR", "micro", "rmqr"][:1]) + [
        qr_encode.make("micro", micro=True), qr_encode.make("rmqr", rmqr=True)]
    for kind in qr_encode._KINDS:
        for options in ({}, {"scale": 2, "border": 0, "dark": "#1e3a8a", "light": None}):
            expected = []
            for symbol in symbols:
                out = io.BytesIO()
                symbol.save(out, kind=kind, **options)
                expected.append(out.getvalue())
            assert qr_encode.draw_many(symbols, kind.upper(), **options) == expected, kind
    assert qr_encode.draw_many([]) == []
    with pytest.raises(ValueError, match="kind must be"):
        qr_encode.draw_many(symbols, "gif")
    with pytest.raises(ValueError, match="border"):
        qr_encode.draw_many(symbols, border=101)
    with pytest.raises(AttributeError):
        qr_encode.draw_many(["not a symbol"])
