#!/usr/bin/env python3
"""Writes the seeded corpus of texts on which cross_check.sh (beside it) compares
two builds of qr: one text per line, every byte written as \\xHH (the form that
bash's printf %b turns back into bytes; no text holds a NUL, which an argument
cannot carry).

The corpus covers, for level H as qr uses it:
  - numeric, alphanumeric, 8-bit byte and Shift JIS Kanji texts of every
    version from 1 to 8: the longest text of each version, the shortest of the
    next, and seeded lengths in between;
  - mixed texts: runs of every character class in seeded order and lengths,
    and texts of arbitrary bytes;
  - refusals: the empty text and texts too long for version 8 at level H in
    every mode, up to 100,000 bytes;
  - the edges of the character classes (Kanji lead and trail byte limits, the
    alphanumeric set's neighbours, bytes 0x01, 0x0A, 0x7F, 0xFF).

The same seed gives the same corpus on every machine and Python version: the
generator uses its own pseudo-random sequence (SplitMix64), not Python's.

usage: cross_corpus.py [--seed N] [--per-version N] > corpus.txt
"""

import argparse
import sys

# Data codewords of versions 1 to 8 at level H (ISO/IEC 18004, Table 7).
DATA_CODEWORDS_H = [9, 16, 26, 36, 46, 60, 66, 86]

DIGITS = b"0123456789"
ALPHANUMERIC = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"
# Bytes that are neither digits nor alphanumeric characters nor Shift JIS
# Kanji lead bytes: every text of them is one 8-bit byte segment.
BYTE_ONLY = bytes(
    b
    for b in range(1, 256)
    if b not in ALPHANUMERIC and not (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xEB)
)
ARBITRARY = bytes(range(1, 256))


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        """A number from 0 to n - 1 (n at most 2**32)."""
        return (self.next() >> 32) * n >> 32

    def between(self, low, high):
        """A number from low to high, both included."""
        return low + self.below(high - low + 1)

    def pick(self, alphabet):
        return alphabet[self.below(len(alphabet))]


# Bits of one segment as ISO/IEC 18004 counts them for versions 1 to 9: mode
# indicator, character count indicator and data.
def numeric_bits(n):
    return 4 + 10 + 10 * (n // 3) + (0, 4, 7)[n % 3]


def alphanumeric_bits(n):
    return 4 + 9 + 11 * (n // 2) + 6 * (n % 2)


def byte_bits(n):
    return 4 + 8 + 8 * n


def kanji_bits(n):
    return 4 + 8 + 13 * n


def capacity(bits_of, codewords):
    """The most characters whose single segment fits `codewords` bytes."""
    n = 0
    while (bits_of(n + 1) + 7) // 8 <= codewords:
        n += 1
    return n


def kanji_pair(rng):
    """A Shift JIS byte pair in the Kanji mode's ranges."""
    while True:
        if rng.below(4) == 0:
            lead = rng.between(0xE0, 0xEB)
        else:
            lead = rng.between(0x81, 0x9F)
        trail = rng.between(0x40, 0xFC)
        if not (lead == 0xEB and trail > 0xBF):
            return bytes((lead, trail))


def text_of(rng, mode, n):
    """n characters of one mode (a Kanji character is two bytes)."""
    if mode == "kanji":
        return b"".join(kanji_pair(rng) for _ in range(n))
    alphabet = {"numeric": DIGITS, "alphanumeric": ALPHANUMERIC, "byte": BYTE_ONLY}[mode]
    return bytes(rng.pick(alphabet) for _ in range(n))


MODES = {
    "numeric": numeric_bits,
    "alphanumeric": alphanumeric_bits,
    "byte": byte_bits,
    "kanji": kanji_bits,
}


def single_mode_texts(rng, per_version):
    for mode, bits_of in MODES.items():
        caps = [capacity(bits_of, cw) for cw in DATA_CODEWORDS_H]
        for version in range(1, 9):
            low = caps[version - 2] + 1 if version > 1 else 1
            high = caps[version - 1]
            # The longest text of this version and the shortest of the next
            # (for version 8 the shortest refused one).
            yield text_of(rng, mode, high)
            yield text_of(rng, mode, high + 1)
            yield text_of(rng, mode, low)
            for _ in range(per_version - 3):
                yield text_of(rng, mode, rng.between(low, high))
        # Refusals: too long for version 8 at level H.
        for n in (caps[7] + 2, 2 * caps[7], 1000):
            yield text_of(rng, mode, n)


def mixed_texts(rng, count):
    """Runs of every class in seeded order and lengths, so that segments
    merge or stay apart; a tenth are arbitrary bytes."""
    modes = list(MODES)
    for i in range(count):
        if i % 10 == 9:
            yield bytes(rng.pick(ARBITRARY) for _ in range(rng.between(1, 90)))
            continue
        target = rng.between(2, 110)
        text = b""
        while len(text) < target:
            mode = modes[rng.below(len(modes))]
            run = rng.between(1, 24) if mode != "kanji" else rng.between(1, 8)
            text += text_of(rng, mode, run)
        yield text


def edge_texts(rng):
    yield b""  # refused: nothing to encode
    for b in (0x01, 0x0A, 0x0D, 0x20, 0x30, 0x3A, 0x40, 0x41, 0x5A, 0x5B, 0x60, 0x7F, 0x80, 0xA0,
              0xDF, 0xFF):
        yield bytes((b,))
    # Kanji limits: accepted and refused pairs, a lone lead byte at the end.
    for pair in (
        b"\x81\x40", b"\x81\x7f", b"\x81\x3f", b"\x9f\xfc", b"\x9f\xfd", b"\xeb\xbf",
        b"\xeb\xc0", b"\x80\x40", b"\xa0\x40", b"\xec\x40", b"\xe0\x40", b"\x81\xff",
    ):
        yield pair
        yield pair * 3
        yield b"A1" + pair + b"a"
    yield b"\x93\x5f\xe4\xaa\x81"  # two Kanji characters, then a lone lead byte
    yield b"\x0a" * 84  # newlines only, the longest byte text of version 8
    yield b"\xff" * 85  # one byte too many
    yield b" " * 122
    yield b"https://example.org/path?q=1&r=ABC#frag"
    yield b"HTTPS://EXAMPLE.ORG/0123456789"
    # Very long refusals.
    yield text_of(rng, "byte", 20000)
    yield text_of(rng, "numeric", 100000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--per-version", type=int, default=24,
                        help="texts per mode and version (at least 3)")
    parser.add_argument("--mixed", type=int, default=300, help="mixed texts")
    args = parser.parse_args()
    if args.per_version < 3:
        parser.error("--per-version must be at least 3")

    rng = SplitMix64(args.seed)
    out = sys.stdout
    texts = list(single_mode_texts(rng, args.per_version))
    texts += list(mixed_texts(rng, args.mixed))
    texts += list(edge_texts(rng))
    for text in texts:
        assert 0 not in text
        out.write("".join("\\x%02x" % b for b in text))
        out.write("\n")


if __name__ == "__main__":
    main()
