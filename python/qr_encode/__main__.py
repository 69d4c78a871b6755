"""python3 -m qr_encode [OPTIONS] [TEXT]: one symbol, as qr-encode makes it, with its
common options (the text, level, version, family, GS1, mask, ECI, the picture type, the
output file, scale, border, colours, inversion). Not here: --batch, --structured, --aim,
--force. The exit status is qr-encode's: 0 success, 1 bad or conflicting options, 2 a
text that cannot be encoded, 3 an output that cannot be written."""

from __future__ import annotations

import argparse
import os
import sys
from typing import List, Optional, Union

from . import _KINDS, _TEXT_KINDS, DataOverflowError, Symbol, _native, _replace_file, make

USAGE, UNENCODABLE, UNWRITABLE = 1, 2, 3


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> None:  # qr-encode's status for a bad option is 1
        self.print_usage(sys.stderr)
        self.exit(USAGE, f"{self.prog}: {message}\n")


def _parser() -> argparse.ArgumentParser:
    parser = _Parser(prog="python3 -m qr_encode",
                     description="Encode a text as a QR Code, Micro QR or rMQR symbol, as "
                                 "qr-encode does (see qr-encode(1)).")
    parser.add_argument("text", nargs="?", default="-",
                        help="the text (default, or -: all of standard input)")
    parser.add_argument("-l", "--level", default="M", choices=list("LMQH"), help="default M")
    parser.add_argument("--no-boost", action="store_true", help="keep exactly the level")
    parser.add_argument("-v", "--symbol-version", metavar="N|Mn|RHxW",
                        help="the smallest version to use (RHxW: exactly that rMQR size)")
    parser.add_argument("--micro", action="store_true", help="Micro QR")
    parser.add_argument("--rmqr", action="store_true", help="rMQR")
    parser.add_argument("--gs1", action="store_true", help="GS1 data in the bracketed form")
    parser.add_argument("--gs1-strict", action="store_true", help="a pairing not met fails")
    parser.add_argument("--gs1-no-check", action="store_true", help="skip the content checks")
    parser.add_argument("--mask", type=int, help="mask pattern N")
    parser.add_argument("--mode", choices=["numeric", "alphanumeric", "byte", "kanji"],
                        help="the whole text as one segment of this mode")
    parser.add_argument("-t", "--type", choices=sorted(_KINDS), help="the picture type")
    parser.add_argument("-o", "--output", metavar="PATH", help="the file (default: stdout)")
    parser.add_argument("-s", "--scale", type=int, help="pixels per module (default 8)")
    parser.add_argument("-m", "--margin", type=int, help="the quiet zone in modules")
    parser.add_argument("-i", "--invert", action="store_true", help="swap light and dark")
    parser.add_argument("--foreground", metavar="RRGGBB[AA]", help="dark modules' colour")
    parser.add_argument("--background", metavar="RRGGBB[AA]", help="light modules' colour")
    eci = parser.add_mutually_exclusive_group()
    eci.add_argument("--eci", dest="eci", action="store_const", const=True, help="always ECI")
    eci.add_argument("--no-eci", dest="eci", action="store_const", const=False, help="never")
    parser.add_argument("-n", "--strip-newline", action="store_true",
                        help="drop one newline at the end of the text")
    return parser


def _content(arguments: argparse.Namespace) -> Union[str, bytes]:
    """The text as qr-encode takes it: UTF-8 by its rules, other bytes as they are."""
    if arguments.text == "-":
        if sys.stdin.isatty():
            print("python3 -m qr_encode: reading the text from the terminal; end it with Ctrl-D "
                  "on a line of its own (or give TEXT as an argument)", file=sys.stderr)
        data = sys.stdin.buffer.read()
    else:
        data = os.fsencode(arguments.text)
    if arguments.strip_newline:
        data = data[:-2] if data.endswith(b"\r\n") else data[:-1] if data.endswith(b"\n") else data
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data


def _versions(version: Optional[str]) -> List[Optional[object]]:
    """The versions make() tries in turn: -v is the smallest, except an rMQR size."""
    if version is None:
        return [None]
    name = version.upper()
    if name.startswith("R"):
        return [version]
    if name.startswith("M"):
        return [f"M{number}" for number in range(int(name[1:]), 5)] if name[1:].isdigit() \
            else [version]
    if name.isdigit():
        return list(range(int(name), 41)) if int(name) >= 1 else [int(name)]
    return [version]


def _symbol(arguments: argparse.Namespace, content: Union[str, bytes]) -> Symbol:
    version = arguments.symbol_version
    micro = arguments.micro or (version or "").upper().startswith("M")
    rmqr = arguments.rmqr or (version or "").upper().startswith("R")
    candidates = _versions(version)
    for number, candidate in enumerate(candidates):
        try:
            return make(content, error=arguments.level, version=candidate, micro=micro,
                        rmqr=rmqr, mask=arguments.mask, mode=arguments.mode, eci=arguments.eci,
                        boost_error=not arguments.no_boost, gs1=arguments.gs1,
                        gs1_check=not arguments.gs1_no_check, gs1_strict=arguments.gs1_strict)
        except DataOverflowError:
            if number == len(candidates) - 1:
                raise
    raise AssertionError("unreachable")


def _picture(arguments: argparse.Namespace, symbol: Symbol, kind: str) -> bytes:
    dark = "#000" if arguments.foreground is None else arguments.foreground
    light = "#fff" if arguments.background is None else arguments.background
    escapes = kind == "utf8" and not os.environ.get("NO_COLOR") and \
        os.environ.get("TERM") != "dumb"
    return symbol._draw(_KINDS[kind], 8 if arguments.scale is None else arguments.scale,
                        arguments.margin, dark, light, escapes, arguments.invert)


def main(argv: Optional[List[str]] = None) -> int:
    arguments = _parser().parse_args(argv)
    output = None if arguments.output in (None, "-") else arguments.output
    kind = arguments.type
    if kind is None and output is not None:
        kind = next((name for name, number in _KINDS.items()
                     if number == _native.type_for_name(output)), None)
        if kind is None:
            print(f"python3 -m qr_encode: no type for {output!r}: give -t", file=sys.stderr)
            return USAGE
    kind = kind or "utf8"
    if kind not in _TEXT_KINDS and output is None and sys.stdout.isatty():
        print(f"python3 -m qr_encode: {kind} data is not written to a terminal: give -o",
              file=sys.stderr)
        return USAGE
    try:
        symbol = _symbol(arguments, _content(arguments))
        picture = _picture(arguments, symbol, kind)
    except (DataOverflowError, UnicodeError) as problem:
        print(f"python3 -m qr_encode: {problem}", file=sys.stderr)
        return UNENCODABLE
    except (ValueError, TypeError) as problem:
        # A GS1 text the layer refuses is status 2 (as qr-encode's); other values are options.
        # So is a text that the --mode asked cannot write.
        unencodable = (arguments.gs1 and "GS1" in str(problem)) or \
            (arguments.mode is not None and "mode=" in str(problem))
        status = UNENCODABLE if unencodable else USAGE
        print(f"python3 -m qr_encode: {problem}", file=sys.stderr)
        return status
    try:
        if output is None:
            sys.stdout.buffer.write(picture)
            sys.stdout.buffer.flush()
        else:
            _replace_file(output, picture)
    except OSError as problem:
        print(f"python3 -m qr_encode: {problem}", file=sys.stderr)
        return UNWRITABLE
    return 0


if __name__ == "__main__":
    sys.exit(main())
