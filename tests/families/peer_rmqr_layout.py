#!/usr/bin/env python3
"""The rMQR reference figures checked module by module against zint's symbols.

  python3 tests/families/peer_rmqr_layout.py > tests/families/rmqr_layout.tsv

For each of the 32 sizes it lays out the function patterns (finder, finder
sub-pattern, corner patterns, timing rows and columns, alignment patterns at
the listed columns, the two format information areas), counts the modules
left for data and compares them with total codewords x 8 + remainder bits of
the reference table. Then, for levels M and H, it reads zint's symbols of
random texts of every mode (zint --dump) in placement order, removes the one
mask, splits the codewords into the table's blocks and checks that every
block is a Reed-Solomon codeword and that the remainder bits are 0; and it
compares both format information areas with the BCH(18,6) code of the table
(generator 0x1F25, XORed with 0x1FAB2 beside the finder and 0x20A7B beside
the sub-pattern). Peers are run as programs on their outputs only.
"""
import csv
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_codewords import syndromes_zero  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RMQR_TSV = os.environ.get("RMQR_TSV", os.path.join(HERE, "..", "..", "..", "shared", "families",
                                                   "rmqr.tsv"))
CAPACITIES = os.path.join(HERE, "capacities.tsv")
# Alignment pattern centre columns by width (none at width 27).
ALIGNMENT = {27: [], 43: [21], 59: [19, 39], 77: [25, 51], 99: [23, 49, 75],
             139: [27, 55, 83, 111]}
KANJI = "漢字日本語東京大学電気"
SAMPLES_PER_MODE = 4


def is_function(x, y, w, h):
    """Function pattern modules of an rMQR symbol of w columns and h rows."""
    if (x <= 7 and y <= 7) or y in (0, h - 1) or x in (0, w - 1):
        return True  # finder with separator; timing rows; edge timing columns
    for xc in ALIGNMENT[w]:
        if x == xc or (abs(x - xc) <= 1 and (y <= 2 or y >= h - 3)):
            return True  # alignment pattern and the timing column through it
    if x >= w - 5 and y >= h - 5:
        return True  # finder sub-pattern
    if (x <= 1 and y == h - 2) or (x == w - 2 and y == 1):
        return True  # the inner module of each corner pattern
    return format_bit(x, y, w, h) is not None


def format_bit(x, y, w, h):
    """(area, bit) of a format information module, else None. Bit 0 comes
    first, column by column from the left and top to bottom."""
    if 8 <= x <= 10 and 1 <= y <= 5:
        return "finder", 5 * (x - 8) + (y - 1)
    if x == 11 and 1 <= y <= 3:
        return "finder", 15 + (y - 1)
    if w - 8 <= x <= w - 6 and h - 6 <= y <= h - 2:
        return "sub-pattern", 5 * (x - (w - 8)) + (y - (h - 6))
    if y == h - 6 and w - 5 <= x <= w - 3:
        return "sub-pattern", 15 + (x - (w - 5))
    return None


def format_word(level, size_number, area):
    """The 18-bit format information: level bit and size number, BCH(18,6)."""
    info = (1 if level == "H" else 0) << 5 | size_number
    rest = info << 12
    for i in range(17, 11, -1):
        if rest >> i & 1:
            rest ^= 0x1F25 << (i - 12)
    return ((info << 12) | rest) ^ (0x1FAB2 if area == "finder" else 0x20A7B)


def placement(w, h):
    """Data modules in placement order: two-column strips from column w - 2
    leftwards, up then down, skipping function modules."""
    order = []
    upward = True
    x = w - 2
    while x >= 1:
        for y in (range(h - 1, -1, -1) if upward else range(h)):
            for col in (x, x - 1):
                if col >= 0 and not is_function(col, y, w, h):
                    order.append((col, y))
        upward = not upward
        x -= 2
    return order


def blocks_of(block_list):
    blocks = []
    for part in block_list.split("+"):
        n, total, data = map(int, re.match(r"(\d+)x(\d+)/(\d+)", part).groups())
        blocks += [(total, data)] * n
    return blocks


def blocks_valid(codewords, block_list):
    """Whether interleaved codewords split into the blocks are all Reed-Solomon
    codewords (data interleaved first, then error correction)."""
    blocks = blocks_of(block_list)
    data = [[] for _ in blocks]
    ec = [[] for _ in blocks]
    k = 0
    for i in range(max(d for _, d in blocks)):
        for b, (_, d) in enumerate(blocks):
            if i < d:
                data[b].append(codewords[k])
                k += 1
    for i in range(max(t - d for t, d in blocks)):
        for b, (t, d) in enumerate(blocks):
            if i < t - d:
                ec[b].append(codewords[k])
                k += 1
    return k == len(codewords) and all(
        syndromes_zero(data[b] + ec[b], t - d) for b, (t, d) in enumerate(blocks))


def zint_modules(version, level, args, w):
    out = subprocess.run(["zint", "--barcode=145", "--vers=%d" % version,
                          "--secure=%d" % (2 if level == "M" else 4), "--dump"] + args,
                         capture_output=True, text=True, check=True)
    rows = []
    for line in out.stdout.split("\n"):
        digits = line.replace(" ", "")
        if digits:
            bits = "".join(format(int(d, 16), "04b") for d in digits)
            rows.append([int(b) for b in bits[:w]])
    return rows


def samples(rng, capacity):
    """zint arguments for random texts of random lengths in byte, numeric
    and Kanji mode."""
    out = []
    for _ in range(SAMPLES_PER_MODE):
        n = rng.randint(1, capacity["byte"])
        out.append(["--binary", "--esc", "-d",
                    "".join("\\x%02X" % rng.randrange(256) for _ in range(n))])
        n = rng.randint(1, capacity["numeric"])
        out.append(["-d", "".join(rng.choice("0123456789") for _ in range(n))])
        n = rng.randint(1, capacity["kanji"])
        out.append(["-d", "".join(rng.choice(KANJI) for _ in range(n))])
    return out


def main():
    with open(RMQR_TSV) as f:
        table = list(csv.DictReader(f, delimiter="\t"))
    capacities = {}
    with open(CAPACITIES) as f:
        for line in f:
            if line.startswith("#") or line.startswith("family"):
                continue
            fields = line.rstrip("\n").split("\t")
            capacities.setdefault((fields[1], fields[2]), {})[fields[3]] = int(fields[5])
    rng = random.Random(2026)
    print("# rMQR sizes checked against zint module by module. layout_modules: data")
    print("# modules left by the function patterns; table_modules: total codewords x 8")
    print("# + remainder bits of the reference table; M_read, H_read: zint symbols whose")
    print("# blocks are all Reed-Solomon codewords with the remainder bits 0, of those")
    print("# read; M_format, H_format: symbols whose two format information areas hold")
    print("# the table's BCH code. Written by tests/families/peer_rmqr_layout.py.")
    print("size\tlayout_modules\ttable_modules\tM_read\tH_read\tM_format\tH_format")
    problems = 0
    for row in table:
        h, w = map(int, re.match(r"R(\d+)x(\d+)", row["name"]).groups())
        size_number = int(row["index"])
        total = int(row["total_codewords"])
        order = placement(w, h)
        layout = len(order)
        expected = total * 8 + int(row["remainder_bits"])
        problems += layout != expected
        fields = [row["name"], str(layout), str(expected)]
        formats = []
        for level, block_list in (("M", row["M_blocks(n x total/data)"]), ("H", row["H_blocks"])):
            runs = samples(rng, capacities[(row["name"], level)])
            read = fmt = 0
            for args in runs:
                m = zint_modules(size_number + 1, level, args, w)
                bits = [m[y][x] ^ ((y // 2 + x // 3) % 2 == 0) for x, y in order]
                words = [int("".join(map(str, bits[8 * i:8 * i + 8])), 2) for i in range(total)]
                read += blocks_valid(words, block_list) and not any(bits[total * 8:])
                areas = {"finder": 0, "sub-pattern": 0}
                for y in range(h):
                    for x in range(w):
                        where = format_bit(x, y, w, h)
                        if where:
                            areas[where[0]] |= m[y][x] << where[1]
                fmt += all(value == format_word(level, size_number, area)
                           for area, value in areas.items())
            problems += (read != len(runs)) + (fmt != len(runs))
            fields.append("%d/%d" % (read, len(runs)))
            formats.append("%d/%d" % (fmt, len(runs)))
        print("\t".join(fields + formats))
    print("sizes or levels with a difference: %d" % problems, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
