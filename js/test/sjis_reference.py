#!/usr/bin/python3
"""sjis_reference.py - the reference for the Shift JIS table that
lib/core.js makes from TextDecoder (test/shift_jis.test.js compares): for
every double-byte code that Kanji mode takes (lead byte 0x81-0x9F or
0xE0-0xEB, trail byte 0x40-0xFC but 0x7F), in code order, the character that
glibc's iconv SHIFT_JIS (JIS X 0208, what the command line's text layer
converts with) gives it, or 0 where the code has none, does not convert back
to itself, or is one of the seven codes that JIS X 0208 and Windows code page
932 read differently (layers/text/text.cpp refuses those).

Prints a JSON list of [code, code point] pairs, those with a character."""
import ctypes
import ctypes.util
import json
import sys

LIBC = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
LIBC.iconv_open.restype = ctypes.c_void_p
LIBC.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
LIBC.iconv.restype = ctypes.c_size_t
LIBC.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
LIBC.iconv_close.argtypes = [ctypes.c_void_p]

AMBIGUOUS = {0x815F, 0x8160, 0x8161, 0x817C, 0x8191, 0x8192, 0x81CA}


def convert(to, source, data):
    """data converted whole by glibc's iconv, or None."""
    handle = LIBC.iconv_open(to.encode(), source.encode())
    if handle in (None, ctypes.c_void_p(-1).value):
        raise SystemExit("sjis_table.py: iconv has no %s to %s converter" % (source, to))
    inbuf = ctypes.create_string_buffer(data, len(data))
    outbuf = ctypes.create_string_buffer(64)
    inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
    outptr = ctypes.c_char_p(ctypes.addressof(outbuf))
    inleft = ctypes.c_size_t(len(data))
    outleft = ctypes.c_size_t(64)
    result = LIBC.iconv(handle, ctypes.byref(inptr), ctypes.byref(inleft),
                        ctypes.byref(outptr), ctypes.byref(outleft))
    LIBC.iconv_close(handle)
    if result == ctypes.c_size_t(-1).value or inleft.value != 0:
        return None
    return outbuf.raw[:64 - outleft.value]


def leads():
    return list(range(0x81, 0xA0)) + list(range(0xE0, 0xEC))


def trails():
    return [t for t in range(0x40, 0xFD) if t != 0x7F]


def table():
    points = []
    for lead in leads():
        for trail in trails():
            code = bytes([lead, trail])
            text = convert("UTF-8", "SHIFT_JIS", code)
            point = 0
            if text is not None and (lead << 8 | trail) not in AMBIGUOUS:
                chars = text.decode("utf-8")
                if len(chars) == 1 and convert("SHIFT_JIS", "UTF-8", text) == code:
                    point = ord(chars)
            points.append(point)
    return points


def main():
    codes = [lead << 8 | trail for lead in leads() for trail in trails()]
    pairs = [[code, point] for code, point in zip(codes, table()) if point]
    json.dump(pairs, sys.stdout)


if __name__ == "__main__":
    main()
