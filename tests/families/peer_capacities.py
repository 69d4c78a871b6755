#!/usr/bin/env python3
"""Capacities of every Micro QR and rMQR version, level and mode, three ways.

  python3 tests/families/peer_capacities.py > tests/families/capacities.tsv

For each version, level and mode (numeric, alphanumeric, byte, Kanji) it
finds the longest text that each black-box peer encodes at that forced version
and level (zint for Micro QR and rMQR, `qrencode -M` for Micro QR, by binary
search on the length), reads the peer's symbol of that text with zxing-wasm
(tests/oracles/zxing_wasm, after `npm ci` there), and sets beside them the
capacity computed from this project's reference figures: the data bits of
each version and level, and the mode- and count-indicator widths. Peers are
run as programs on their outputs only. Takes about a minute.
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(HERE, "..", "support", "zxing_wasm", "read.mjs")
RMQR_TSV = os.environ.get("RMQR_TSV", os.path.join(HERE, "..", "..", "..", "shared", "families",
                                                   "rmqr.tsv"))

MODES = ["numeric", "alphanumeric", "byte", "kanji"]
# One character of each mode as the peers take it: zint converts UTF-8 that
# Shift JIS holds to Kanji mode itself; qrencode -k takes Shift JIS bytes.
UNIT = {"numeric": "1", "alphanumeric": "A", "byte": "a", "kanji": "漢"}
SJIS = {"kanji": "漢".encode("shift_jis")}

# Micro QR (ISO/IEC 18004): data bits per version and level (M1 and M3 end
# in a 4-bit codeword), mode-indicator bits and count-indicator bits per mode
# (None: the mode is not available in that version).
MICRO = {
    "M1": {"bits": {"L": 20}, "mode_bits": 0, "cci": [3, None, None, None]},
    "M2": {"bits": {"L": 40, "M": 32}, "mode_bits": 1, "cci": [4, 3, None, None]},
    "M3": {"bits": {"L": 84, "M": 68}, "mode_bits": 2, "cci": [5, 4, 4, 3]},
    "M4": {"bits": {"L": 128, "M": 112, "Q": 80}, "mode_bits": 3, "cci": [6, 5, 5, 4]},
}


def segment_bits(mode, n, mode_bits, cci):
    """Bits of one segment of n characters (ISO/IEC 18004 7.4)."""
    if mode == "numeric":
        data = 10 * (n // 3) + [0, 4, 7][n % 3]
    elif mode == "alphanumeric":
        data = 11 * (n // 2) + 6 * (n % 2)
    elif mode == "byte":
        data = 8 * n
    else:
        data = 13 * n
    return mode_bits + cci + data


def computed_capacity(mode, data_bits, mode_bits, cci):
    """Most characters of one mode that fit data_bits, within the count indicator."""
    if cci is None:
        return 0
    n = 0
    while n + 1 < (1 << cci) and segment_bits(mode, n + 1, mode_bits, cci) <= data_bits:
        n += 1
    return n


def run(cmd, data=None):
    return subprocess.run(cmd, input=data, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def micro_side(version):
    return 9 + 2 * version


def zint_cmd(family, version, level, out, text):
    barcode = "97" if family == "micro" else "145"
    secure = {"L": 1, "M": 2, "Q": 3, "H": 4}[level]
    cmd = ["zint", "--barcode=" + barcode, "--vers=%d" % version, "--scale=4",
           "--quietzones", "-o", out, "-d", text]
    if not (family == "micro" and version == 1):
        cmd.append("--secure=%d" % secure)
    return cmd


def qrencode_cmd(version, level, mode, out):
    # -v is only the smallest version for qrencode; the caller checks the size.
    cmd = ["qrencode", "-M", "-v", str(version), "-l", level, "-o", out]
    if mode == "kanji":
        cmd.append("-k")
    elif mode == "byte":
        cmd.append("-8")
    return cmd


def text_of(peer, mode, n):
    if peer == "qrencode" and mode in SJIS:
        return SJIS[mode] * n
    return (UNIT[mode] * n).encode()


def peer_capacity(peer, family, version, level, mode, out, limit=600):
    """Largest n that the peer encodes at the forced version and level, by
    binary search; its symbol of that length is left in `out`."""
    def ok(n):
        data = text_of(peer, mode, n)
        if peer == "zint":
            return run(zint_cmd(family, version, level, out, data.decode()))
        # qrencode moves up to a larger version silently: the text fits only
        # when the symbol keeps the forced version's size.
        ascii_art = subprocess.run(qrencode_cmd(version, level, mode, "-") +
                                   ["-t", "ASCII", "-m", "0"], input=data,
                                   capture_output=True)
        if ascii_art.returncode != 0:
            return False
        if len(ascii_art.stdout.splitlines()) != micro_side(version):
            return False
        return run(qrencode_cmd(version, level, mode, out) + ["-s", "4"], data)

    if not ok(1):
        return 0
    lo, hi = 1, limit
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if ok(mid):
            lo = mid
        else:
            hi = mid - 1
    ok(lo)  # leave the symbol of the capacity in `out`
    return lo


def read_symbols(paths):
    if not paths:
        return []
    out = subprocess.run(["node", READER] + paths, capture_output=True, check=True, text=True)
    return [json.loads(line) for line in out.stdout.splitlines()]


def main():
    rows = []
    tmp = tempfile.mkdtemp()
    try:
        jobs = []  # (row, peer, png)
        for name, v in MICRO.items():
            version = int(name[1])
            for level, bits in v["bits"].items():
                for m, mode in enumerate(MODES):
                    row = {"family": "micro", "version": name, "level": level, "mode": mode,
                           "data_bits": bits,
                           "computed": computed_capacity(mode, bits, v["mode_bits"], v["cci"][m])}
                    for peer in ("zint", "qrencode"):
                        png = os.path.join(tmp, "%s-%s-%s-%s.png" % (peer, name, level, mode))
                        row[peer] = peer_capacity(peer, "micro", version, level, mode, png)
                        if row[peer] > 0:
                            jobs.append((row, peer, png))
                    rows.append(row)
        with open(RMQR_TSV) as f:
            table = list(csv.DictReader(f, delimiter="\t"))
        for r in table:
            version = int(r["index"]) + 1
            cci = [int(r["cci_" + k]) for k in "NABK"]
            for level in ("M", "H"):
                bits = int(r[level + "_data_bits"])
                for m, mode in enumerate(MODES):
                    row = {"family": "rmqr", "version": r["name"], "level": level, "mode": mode,
                           "data_bits": bits,
                           "computed": computed_capacity(mode, bits, 3, cci[m])}
                    png = os.path.join(tmp, "zint-%s-%s-%s.png" % (r["name"], level, mode))
                    row["zint"] = peer_capacity("zint", "rmqr", version, level, mode, png)
                    row["qrencode"] = "-"
                    if row["zint"] > 0:
                        jobs.append((row, "zint", png))
                    rows.append(row)
        found = read_symbols([png for _, _, png in jobs])
        for (row, peer, _), symbols in zip(jobs, found):
            unit = text_of(peer, row["mode"], 1)
            expected = unit * row[peer]
            if (len(symbols) == 1 and symbols[0]["version"] == row["version"] and
                    symbols[0]["ecLevel"] == ("L" if row["version"] == "M1" else row["level"]) and
                    bytes.fromhex(symbols[0]["bytes"]) in (expected, ("漢" * row[peer]).encode(
                        "shift_jis"))):
                row.setdefault("wasm", []).append(peer)
            else:
                row.setdefault("wasm_problem", []).append("%s:%s" % (peer, json.dumps(symbols)))
    finally:
        shutil.rmtree(tmp)

    print("# Capacity in characters of each Micro QR and rMQR version, level and mode,")
    print("# with the version forced. computed: from the data bits and the mode- and")
    print("# count-indicator widths; zint, qrencode: the longest text the peer encodes")
    print("# (- not asked); agree: the peers equal to computed; wasm_read: peers whose")
    print("# symbol of that length zxing-wasm reads back with this version, level and")
    print("# bytes. Written by tests/families/peer_capacities.py.")
    print("family\tversion\tlevel\tmode\tdata_bits\tcomputed\tzint\tqrencode\tagree\twasm_read")
    problems = 0
    for row in rows:
        agree = [p for p in ("zint", "qrencode") if row[p] == row["computed"]]
        asked = [p for p in ("zint", "qrencode") if row[p] != "-"]
        if len(agree) != len(asked):
            problems += 1
        if row.get("wasm_problem"):
            problems += 1
            print("# wasm:", row["version"], row["level"], row["mode"],
                  row["wasm_problem"][0][:300], file=sys.stderr)
        print("\t".join(str(x) for x in (
            row["family"], row["version"], row["level"], row["mode"], row["data_bits"],
            row["computed"], row["zint"], row["qrencode"], ",".join(agree) or "none",
            ",".join(row.get("wasm", [])) or "none")))
    print("rows where a peer differs or zxing-wasm misreads: %d" % problems, file=sys.stderr)


if __name__ == "__main__":
    main()
