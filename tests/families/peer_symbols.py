#!/usr/bin/env python3
"""Symbols of every QR family member written by the peers, kept as test data.

  python3 tests/families/peer_symbols.py > tests/families/peer_symbols.tsv

Each row is one symbol that zint or `qrencode -M` wrote, as a packed bitmap
(module (x, y) is bit y * width + x from the most significant bit of the first
byte, set for dark; in hex), with what zxing-wasm must report when it reads
it: format, version, level, bytes, content type, symbology identifier and the
structured append fields. The zxing-wasm harness test reads them all, so the
harness is proved on Micro QR, rMQR, GS1 and structured append before this
encoder writes any of them. Peers are run as programs on their outputs only.
"""
import subprocess

KANJI_SJIS = "漢字".encode("shift_jis")


def zint_rows(args):
    out = subprocess.run(["zint", "--dump"] + args, capture_output=True, text=True, check=True)
    return [line.replace(" ", "") for line in out.stdout.split("\n") if line.strip()]


def rows_to_modules(hex_rows, width):
    return [[int(b) for b in "".join(format(int(d, 16), "04b") for d in row)[:width]]
            for row in hex_rows]


def qrencode_modules(args, data):
    out = subprocess.run(["qrencode", "-m", "0", "-t", "ASCII", "-o", "-"] + args, input=data,
                         capture_output=True, check=True)
    return [[1 if line[k] == "#" else 0 for k in range(0, len(line), 2)]
            for line in out.stdout.decode().split("\n") if line]


def packed_hex(modules):
    height, width = len(modules), len(modules[0])
    bits = [modules[y][x] for y in range(height) for x in range(width)]
    bits += [0] * (-len(bits) % 8)
    return "".join("%02x" % int("".join(map(str, bits[i:i + 8])), 2)
                   for i in range(0, len(bits), 8))


# (name, peer arguments or qrencode input, width, format, version, level, bytes,
#  content type, symbology identifier, sequence size, index, id)
CASES = [
    ("micro_m1_digits", ["--barcode=97", "--vers=1", "-d", "12345"], 11, "MicroQRCode", "M1",
     "L", b"12345", "Text", "]Q1", -1, -1, ""),
    ("micro_m2_m_alnum", ["--barcode=97", "--vers=2", "--secure=2", "-d", "AB-1"], 13,
     "MicroQRCode", "M2", "M", b"AB-1", "Text", "]Q1", -1, -1, ""),
    ("micro_m3_l_bytes", ["--barcode=97", "--vers=3", "--secure=1", "-d", "abc"], 15,
     "MicroQRCode", "M3", "L", b"abc", "Text", "]Q1", -1, -1, ""),
    ("micro_m4_q_kanji", ["--barcode=97", "--vers=4", "--secure=3", "-d", "漢字"], 17,
     "MicroQRCode", "M4", "Q", KANJI_SJIS, "Text", "]Q1", -1, -1, ""),
    ("micro_m4_l_qrencode", ("qrencode", ["-M", "-v", "4", "-l", "L"], b"hello world"), 17,
     "MicroQRCode", "M4", "L", b"hello world", "Text", "]Q1", -1, -1, ""),
    ("rmqr_r7x43_m", ["--barcode=145", "--vers=1", "--secure=2", "-d", "123"], 43, "RMQRCode",
     "R7x43", "M", b"123", "Text", "]Q1", -1, -1, ""),
    ("rmqr_r11x27_h", ["--barcode=145", "--vers=11", "--secure=4", "-d", "R11X27"], 27,
     "RMQRCode", "R11x27", "H", b"R11X27", "Text", "]Q1", -1, -1, ""),
    ("rmqr_r13x77_m_mixed", ["--barcode=145", "--vers=20", "--secure=2", "-d",
                             "Cable 42, tag 0123456789"], 77, "RMQRCode", "R13x77", "M",
     b"Cable 42, tag 0123456789", "Text", "]Q1", -1, -1, ""),
    ("rmqr_r17x139_h_long", ["--barcode=145", "--vers=32", "--secure=4", "-d", "x" * 70], 139,
     "RMQRCode", "R17x139", "H", b"x" * 70, "Text", "]Q1", -1, -1, ""),
    ("rmqr_r9x59_m_gs1", ["--barcode=145", "--vers=7", "--secure=2", "--gs1", "-d",
                          "[10]AB-123[17]270101"], 59, "RMQRCode", "R9x59", "M",
     b"10AB-123\x1d17270101", "GS1", "]Q3", -1, -1, ""),
    ("qr_v2_gs1", ["--barcode=58", "--vers=2", "--secure=2", "--gs1", "-d",
                   "[01]09501101530003[17]270101[10]AB-123"], 25, "QRCode", "2", "M",
     b"010950110153000317270101" b"10AB-123", "GS1", "]Q3", -1, -1, ""),
]
for index, part in enumerate(["Part one, ", "part two, ", "part three."]):
    CASES.append(("qr_structured_%d_of_3" % (index + 1),
                  ["--barcode=58", "--vers=2", "--secure=1", "--structapp=%d,3,77" % (index + 1),
                   "-d", part], 25, "QRCode", "2", "L", part.encode(), "Text", "]Q1", 3, index,
                  "77"))


def main():
    print("# Peer symbols and what zxing-wasm reports for each. bitmap: packed, hex;")
    print("# bytes: hex. Written by tests/families/peer_symbols.py.")
    print("name\twidth\theight\tformat\tversion\tlevel\tbytes\tcontent\tsymbology\tseq_size"
          "\tseq_index\tseq_id\tbitmap")
    for (name, args, width, fmt, version, level, data, content, symbology, size, index,
         seq_id) in CASES:
        if isinstance(args, tuple):
            modules = qrencode_modules(args[1], args[2])
        else:
            modules = rows_to_modules(zint_rows(args), width)
        assert all(len(row) == width for row in modules), name
        print("\t".join(str(f) for f in (name, width, len(modules), fmt, version, level,
                                         data.hex(), content, symbology, size, index,
                                         seq_id or "-", packed_hex(modules))))


if __name__ == "__main__":
    main()
