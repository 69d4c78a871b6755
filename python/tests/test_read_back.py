"""PNG and SVG pictures decode with zxing-cpp (Debian's python3-zxing-cpp) to the exact text.
SVG is rasterised by rsvg-convert (librsvg2-bin) first."""

import io
import json
import shutil
import subprocess
from pathlib import Path

import pytest
import zxingcpp
from PIL import Image

import qr_encode

# zxing-cpp 1.4 spells it MircoQRCode.
MICRO = getattr(zxingcpp.BarcodeFormat, "MicroQRCode", None) or zxingcpp.BarcodeFormat.MircoQRCode

CASES = [
    ("https://example.org", {}, zxingcpp.BarcodeFormat.QRCode),
    ("こんにちは", {}, zxingcpp.BarcodeFormat.QRCode),
    ("😀 café", {"error": "H"}, zxingcpp.BarcodeFormat.QRCode),
    ("HELLO WORLD", {"version": 12, "mask": 5}, zxingcpp.BarcodeFormat.QRCode),
    ("PCB-0042", {"micro": True}, MICRO),
    ("12345", {"version": "M1", "error": "L"}, MICRO),
]


def decode(image):
    results = zxingcpp.read_barcodes(image)
    assert len(results) == 1
    return results[0]


def test_digits_forced_to_byte_mode_read_back():
    forced = qr_encode.make("0123456789", mode="byte")
    assert forced.bitmap != qr_encode.make("0123456789").bitmap
    assert decode(Image.open(io.BytesIO(forced.png(scale=4)))).text == "0123456789"


@pytest.mark.parametrize("text,kwargs,kind", CASES)
def test_png_reads_back(text, kwargs, kind):
    result = decode(Image.open(io.BytesIO(qr_encode.make(text, **kwargs).png(scale=4))))
    assert (result.text, result.format) == (text, kind)


@pytest.mark.parametrize("text,kwargs,kind", CASES)
def test_svg_reads_back(text, kwargs, kind, tmp_path):
    converter = shutil.which("rsvg-convert")
    assert converter, "rsvg-convert (librsvg2-bin) is needed"
    svg = tmp_path / "code.svg"
    qr_encode.make(text, **kwargs).save(str(svg), scale=4)
    png = subprocess.run([converter, str(svg)], capture_output=True, check=True).stdout
    result = decode(Image.open(io.BytesIO(png)).convert("L"))
    assert (result.text, result.format) == (text, kind)


def test_sequence_reads_back_in_order():
    text = "".join(f"line {number}\n" for number in range(100))
    symbols = qr_encode.make_sequence(text, version=5, error="L")
    assert len(symbols) > 1
    texts = [decode(Image.open(io.BytesIO(symbol.png(scale=4)))).text for symbol in symbols]
    assert "".join(texts) == text


def test_gs1_reads_back_as_element_string():
    symbol = qr_encode.make("(01)09501101530003(10)AB-123", gs1=True)
    result = decode(Image.open(io.BytesIO(symbol.png(scale=4))))
    assert result.symbology_identifier == "]Q3"
    assert result.text.replace("\x1d", "") == "0109501101530003" "10AB-123"


# rMQR: zxing-cpp 1.4 reads none, so zxing-wasm under Node (tests/oracles/zxing_wasm, set
# up by npm ci as the test command does) reads the PNG and the rasterised SVG.
ZXING_WASM = Path(__file__).resolve().parents[2] / "tests" / "oracles" / "zxing_wasm"
RMQR_CASES = [
    ("CABLE 17 / RACK 3", {"rmqr": True}),
    ("https://example.org/r", {"version": "R7x139"}),
    ("ラベル 😀 café", {"rmqr": True, "error": "H"}),
    ("(01)09501101530003(10)AB-123", {"rmqr": True, "gs1": True}),
    ("0123456789" * 3, {"version": "R17x43", "error": "H"}),
]


def test_rmqr_png_and_svg_read_back_with_zxing_wasm(tmp_path):
    node = shutil.which("node")
    if not node or not (ZXING_WASM / "node_modules" / "zxing-wasm").is_dir():
        pytest.skip("zxing-wasm is not set up (npm ci in tests/oracles/zxing_wasm)")
    images, expected = [], []
    for number, (text, kwargs) in enumerate(RMQR_CASES):
        symbol = qr_encode.make(text, **kwargs)
        png, svg = tmp_path / f"{number}.png", tmp_path / f"{number}.svg"
        png.write_bytes(symbol.png(scale=4))
        symbol.save(str(svg), scale=4)
        rasterised = tmp_path / f"{number}-svg.png"
        rasterised.write_bytes(subprocess.run(["rsvg-convert", str(svg)], capture_output=True,
                                              check=True).stdout)
        images += [str(png), str(rasterised)]
        # GS1 data comes back in the bracketed form, with the symbology identifier ]Q3;
        # text beyond ASCII with ECI 26.
        expected += [(text, "RMQRCode", symbol.version, "]Q3" if kwargs.get("gs1") else "]Q1",
                      int(not text.isascii()))] * 2
    done = subprocess.run([node, str(ZXING_WASM / "read.mjs"), *images], capture_output=True,
                          check=True, text=True)
    found = []
    for line in done.stdout.splitlines():
        symbols = json.loads(line)
        assert len(symbols) == 1, line
        found.append((symbols[0]["text"], symbols[0]["format"], symbols[0]["version"],
                      symbols[0]["symbologyIdentifier"], symbols[0]["hasECI"]))
    assert found == expected
