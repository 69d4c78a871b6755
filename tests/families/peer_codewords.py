#!/usr/bin/env python3
"""The codewords inside the peers' Micro QR symbols, read module by module.

  python3 tests/families/peer_codewords.py > tests/families/micro_codewords.tsv

Decoders correct errors silently (zxing-wasm even reads the 4-bit last data
codeword of M1 and M3 from either nibble), so a round trip cannot show a
wrong codeword. This reads the modules that zint (--dump) and `qrencode -M`
(-t ASCII) write for the same texts, unmasks them, takes the codewords in
placement order (ISO/IEC 18004, 7.7.3 and 7.9), finds the level and mask for
which every codeword is a Reed-Solomon codeword, and prints the data and error
correction codewords of both peers side by side, first for the known
codewords of the reference data (M1 "12345", M3-L "abc"), then for texts of
every version and level. Peers are run as programs on their outputs only.
"""
import subprocess
import sys

# Codewords per version: total, and data codewords per level; M1 and M3 end
# their data in a 4-bit codeword (ISO/IEC 18004, table 9).
MICRO = {
    1: (5, {"L": 3}),
    2: (10, {"L": 5, "M": 4}),
    3: (17, {"L": 11, "M": 9}),
    4: (24, {"L": 16, "M": 14, "Q": 10}),
}
HALF_LAST = {1, 3}

# Known codewords: (version, level, text) -> (data, ec), data as hex with the
# 4-bit codeword as one hex digit.
KNOWN = {
    (1, "L", "12345"): ("A3DAD", "6EC7"),
    (3, "L", "abc"): ("8D85898C00EC11EC11EC0", "904A65B6E40C"),
}

# GF(256) with x^8 + x^4 + x^3 + x^2 + 1.
EXP = [0] * 512
LOG = [0] * 256
_x = 1
for _i in range(255):
    EXP[_i] = _x
    LOG[_x] = _i
    _x <<= 1
    if _x & 0x100:
        _x ^= 0x11D
for _i in range(255, 512):
    EXP[_i] = EXP[_i - 255]


def syndromes_zero(codewords, ec):
    """Whether the block has every syndrome 0 (roots alpha^0 .. alpha^(ec-1))."""
    for i in range(ec):
        s = 0
        for c in codewords:
            s = (EXP[LOG[s] + i] if s else 0) ^ c
        if s:
            return False
    return True


# Symbol numbers of the format information (ISO/IEC 18004, table 13).
SYMBOL_NUMBER = {(1, "L"): 0, (2, "L"): 1, (2, "M"): 2, (3, "L"): 3, (3, "M"): 4, (4, "L"): 5,
                 (4, "M"): 6, (4, "Q"): 7}
# Format information modules from bit 14 to bit 0: row 8 left to right, then
# column 8 upwards.
FORMAT_MODULES = [(x, 8) for x in range(1, 9)] + [(8, y) for y in range(7, 0, -1)]


def format_word(version, level, mask):
    """15-bit format information: symbol number and mask, BCH(15,5) with
    generator 0x537, XORed with 0x4445."""
    info = SYMBOL_NUMBER[(version, level)] << 2 | mask
    rest = info << 10
    for i in range(14, 9, -1):
        if rest >> i & 1:
            rest ^= 0x537 << (i - 10)
    return ((info << 10) | rest) ^ 0x4445


def format_matches(modules, version, level, mask):
    value = 0
    for x, y in FORMAT_MODULES:
        value = value << 1 | modules[y][x]
    return value == format_word(version, level, mask)


def is_function(x, y):
    """Finder, separator, format information and timing of a Micro QR symbol."""
    return (x < 9 and y < 9) or x == 0 or y == 0


def mask_bit(mask, x, y):
    i, j = y, x
    return [i % 2 == 0, (i // 2 + j // 3) % 2 == 0, ((i * j) % 2 + (i * j) % 3) % 2 == 0,
            ((i + j) % 2 + (i * j) % 3) % 2 == 0][mask]


def placement(width):
    """Data module positions in placement order: two-column strips from the
    right, up then down, skipping function modules."""
    order = []
    upward = True
    x = width - 1
    while x >= 1:
        rows = range(width - 1, -1, -1) if upward else range(width)
        for y in rows:
            for dx in (0, 1):
                if not is_function(x - dx, y):
                    order.append((x - dx, y))
        upward = not upward
        x -= 2
    return order


def read_codewords(modules):
    """(level, mask, data hex, ec hex) of a symbol, or None when no level and
    mask give Reed-Solomon codewords."""
    width = len(modules)
    version = (width - 9) // 2
    total, levels = MICRO[version]
    order = placement(width)
    for mask in range(4):
        bits = [modules[y][x] ^ mask_bit(mask, x, y) for x, y in order]
        # The most error correction first: a codeword of a level with more
        # error correction codewords is also one of a level with fewer.
        for level, data in sorted(levels.items(), key=lambda item: item[1]):
            data_bits = 8 * data - (4 if version in HALF_LAST else 0)
            ec = total - data

            def take(start, count):
                v = 0
                for b in bits[start:start + count]:
                    v = (v << 1) | b
                return v

            data_words = [take(8 * k, 8) for k in range(data_bits // 8)]
            if version in HALF_LAST:
                data_words.append(take(data_bits - 4, 4) << 4)
            ec_words = [take(data_bits + 8 * k, 8) for k in range(ec)]
            if syndromes_zero(data_words + ec_words, ec):
                data_hex = "".join("%02X" % w for w in data_words)
                if version in HALF_LAST:
                    data_hex = data_hex[:-1]
                return level, mask, data_hex, "".join("%02X" % w for w in ec_words)
    return None


def zint_modules(version, level, text):
    cmd = ["zint", "--barcode=97", "--vers=%d" % version, "--dump", "-d", text]
    if version > 1:
        cmd.append("--secure=%d" % {"L": 1, "M": 2, "Q": 3}[level])
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        return None
    width = 9 + 2 * version
    rows = []
    for line in out.stdout.split("\n"):
        digits = line.replace(" ", "")
        if digits:
            bits = "".join(format(int(d, 16), "04b") for d in digits)
            rows.append([int(b) for b in bits[:width]])
    return rows


def qrencode_modules(version, level, text):
    out = subprocess.run(["qrencode", "-M", "-v", str(version), "-l", level, "-m", "0", "-t",
                          "ASCII", "-o", "-"], input=text.encode(), capture_output=True)
    if out.returncode != 0:
        return None
    rows = [[1 if line[k] == "#" else 0 for k in range(0, len(line), 2)]
            for line in out.stdout.decode().split("\n") if line]
    return rows if len(rows) == 9 + 2 * version else None  # not moved up a version


def texts():
    """Known cases first, then a few texts of each version and level."""
    cases = [(v, l, t) for (v, l, t) in KNOWN]
    samples = {1: ["1", "123", "12345"], 2: ["1", "12345678", "AB-1", "HELLO"],
               3: ["abc", "1", "12345678901234567", "HELLO WORLD", "a1"],
               4: ["abc", "1", "0123456789AB", "hello", "Micro QR 4"]}
    for v, (_, levels) in MICRO.items():
        for level in levels:
            for t in samples[v]:
                if (v, level, t) not in KNOWN:
                    cases.append((v, level, t))
    return cases


def main():
    differences = 0
    print("# Codewords read module by module from the peers' Micro QR symbols at a")
    print("# forced version and level: level and mask are those for which every codeword")
    print("# is a Reed-Solomon codeword; data in hex, the 4-bit last codeword of M1 and")
    print("# M3 as one hex digit. Every symbol's format information is checked against")
    print("# the BCH(15,5) code (0x537, XOR 0x4445) of its level and mask. Written by")
    print("# tests/families/peer_codewords.py.")
    print("version\tlevel\ttext\tpeer\tlevel_read\tmask\tdata\tec\tnote")
    for v, level, text in texts():
        readings = {}
        refused = set()
        for peer, reader in (("zint", zint_modules), ("qrencode", qrencode_modules)):
            modules = reader(v, level, text)
            if modules is None:
                refused.add(peer)
            readings[peer] = read_codewords(modules) if modules else None
            if readings[peer] and not format_matches(modules, v, *readings[peer][:2]):
                readings[peer] = readings[peer][:2] + readings[peer][2:] + ("format",)
        known = KNOWN.get((v, level, text))
        for peer, r in readings.items():
            note = []
            if peer in refused:
                note.append("refused: too long for this version and level")
            elif r is None:
                note.append("no level and mask give Reed-Solomon codewords")
            else:
                if len(r) > 4:
                    note.append("format information is not that of its level and mask")
                if r[0] != level:
                    note.append("level %s" % r[0])
                if known and (r[2], r[3]) != known:
                    note.append("differs from the known codewords %s %s" % known)
            other = readings["qrencode" if peer == "zint" else "zint"]
            if r and other and r[2:4] != other[2:4]:
                note.append("peers differ")
            if note and peer not in refused:
                differences += 1
            print("M%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s" % (
                v, level, text, peer, r[0] if r else "-", r[1] if r else "-",
                r[2] if r else "-", r[3] if r else "-", "; ".join(note)))
    print("rows with a note: %d" % differences, file=sys.stderr)


if __name__ == "__main__":
    main()
