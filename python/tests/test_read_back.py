"""PNG and SVG pictures decode with zxing-cpp (Debian's python3-zxing-cpp) to the exact text.
SVG is rasterised by rsvg-convert (librsvg2-bin) first."""

import io
import shutil
import subprocess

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
