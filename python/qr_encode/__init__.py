"""QR Code, Micro QR and rMQR symbols from Python, made by the qr_encode library.

The text goes through the same text layer as the command line qr-encode
(UTF-8, Kanji mode, ECI, GS1), and every picture through the same picture
layer, so the same text and options give the same symbol and the same file.
The library runs without the GIL: threads make symbols at once.
"""

from __future__ import annotations

import base64
import io
import os
import random
import warnings
from typing import TYPE_CHECKING, BinaryIO, Iterable, List, Optional, TextIO, Tuple, Union

from . import _native
from ._native import DataOverflowError

if TYPE_CHECKING:  # only for the annotations of __array__ and to_pil
    import numpy
    import PIL.Image

__all__ = ["DataOverflowError", "Symbol", "draw_many", "make", "make_many", "make_sequence"]

_LEVELS = "LMQH"
# rMQR sizes (rows, columns) by version number: by height, then width (ISO/IEC 23941).
_RMQR_SIZES = [
    (rows, columns)
    for rows in (7, 9, 11, 13, 15, 17)
    for columns in (27, 43, 59, 77, 99, 139)
    if columns != 27 or rows in (11, 13)
]
_FAMILY_NAMES = {_native.FAMILY_QR: "QR Code", _native.FAMILY_MICRO: "Micro QR",
                 _native.FAMILY_RMQR: "rMQR"}
# The picture layer's types by the names the command lines take ("svg", "png", "pbm",
# "ascii", ..., and "pdf" and "eps" where the layer draws them), "txt" for ascii as its
# file extension says; and the names of those that are text.
_KINDS = {**{_native.type_name(number)[0]: number
             for number in range(_native.PICTURE_TYPE_COUNT)}, "txt": _native.PICTURE_ASCII}
_TEXT_KINDS = frozenset(name for name, number in _KINDS.items()
                        if not _native.type_name(number)[1])
# mode=: the characters each mode of ISO/IEC 18004 7.4 writes.
_ALPHANUMERIC = frozenset("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:")
_MODES = ("numeric", "alphanumeric", "byte", "kanji")

Content = Union[str, bytes, int]
Version = Union[int, str, None]


def _level(error: object, family: int) -> int:
    if not isinstance(error, str):
        raise TypeError(f"error must be 'L', 'M', 'Q' or 'H', not {type(error).__name__}")
    if len(error) != 1 or error.upper() not in _LEVELS:
        raise ValueError(f"error must be 'L', 'M', 'Q' or 'H', not {error!r}")
    level = _LEVELS.index(error.upper())
    if family == _native.FAMILY_MICRO and level == 3:
        raise ValueError("Micro QR has levels L, M and Q, not H")
    if family == _native.FAMILY_RMQR and level in (0, 2):
        raise ValueError(f"rMQR has levels M and H, not {error.upper()}")
    return level


def _version(version: Version, micro: bool, rmqr: bool) -> Tuple[int, int, int]:
    """The family and the range of versions (min, max) that make() asks for."""
    for name, flag in (("micro", micro), ("rmqr", rmqr)):
        if not isinstance(flag, bool):
            raise TypeError(f"{name} must be True or False, not {type(flag).__name__}")
    if micro and rmqr:
        raise ValueError("micro=True and rmqr=True ask for different symbols")
    asked = _native.FAMILY_MICRO if micro else _native.FAMILY_RMQR if rmqr else _native.FAMILY_QR
    if version is None:
        last = {_native.FAMILY_QR: 40, _native.FAMILY_MICRO: 4, _native.FAMILY_RMQR: 32}[asked]
        return asked, 1, last
    if isinstance(version, bool) or not isinstance(version, (int, str)):
        raise TypeError(f"version must be an int, a name such as 'M2' or 'R7x43', or None, "
                        f"not {type(version).__name__}")
    family, number = _named_version(version)
    if (micro or rmqr) and family != asked:
        raise ValueError(f"version {version!r} is no {_FAMILY_NAMES[asked]} symbol")
    return family, number, number


def _named_version(version: Union[int, str]) -> Tuple[int, int]:
    problem = ValueError(f"version must be 1 to 40, 'M1' to 'M4' or an rMQR size 'R7x43' to "
                         f"'R17x139', not {version!r}")
    if isinstance(version, int):
        if not 1 <= version <= 40:
            raise problem
        return _native.FAMILY_QR, version
    name = version.upper()
    if name.isdigit():
        return _named_version(int(name))
    if len(name) == 2 and name[0] == "M" and name[1] in "1234":
        return _native.FAMILY_MICRO, int(name[1])
    if name.startswith("R") and "X" in name:
        rows, _, columns = name[1:].partition("X")
        if rows.isdigit() and columns.isdigit() and (int(rows), int(columns)) in _RMQR_SIZES:
            return _native.FAMILY_RMQR, _RMQR_SIZES.index((int(rows), int(columns))) + 1
    raise problem


def _mask(mask: Optional[int], family: int) -> int:
    if mask is None:
        return _native.MASK_AUTO
    if isinstance(mask, bool) or not isinstance(mask, int):
        raise TypeError(f"mask must be an int or None, not {type(mask).__name__}")
    last = {_native.FAMILY_QR: 7, _native.FAMILY_MICRO: 3, _native.FAMILY_RMQR: 0}[family]
    if not 0 <= mask <= last:
        raise ValueError(f"{_FAMILY_NAMES[family]} has masks 0 to {last}, not {mask}"
                         if last else f"rMQR has one mask, 0, not {mask}")
    return mask


def _eci(eci: Optional[bool], family: int, raw: bool) -> int:
    if eci is None:
        return _native.ECI_AUTO
    if not isinstance(eci, bool):
        raise TypeError(f"eci must be True, False or None, not {type(eci).__name__}")
    if eci and family == _native.FAMILY_MICRO:
        raise ValueError("eci=True: Micro QR cannot name a character set")
    if eci and raw:
        raise ValueError("eci=True needs a str: bytes are taken as they are, in no character set")
    return _native.ECI_ALWAYS if eci else _native.ECI_NEVER


def _text(content: Content) -> Tuple[bytes, bool]:
    """The bytes for the text layer, and whether they are taken as they are."""
    if isinstance(content, str):
        try:
            return content.encode("utf-8"), False
        except UnicodeEncodeError:
            raise ValueError("the text holds a lone surrogate, which UTF-8 cannot carry") from None
    if isinstance(content, (bytes, bytearray, memoryview)):
        return bytes(content), True
    if isinstance(content, int) and not isinstance(content, bool):
        return str(content).encode("ascii"), False
    raise TypeError(f"content must be str, bytes or int, not {type(content).__name__}")


def _flags(gs1: bool, gs1_check: bool, gs1_strict: bool, family: int, raw: bool) -> int:
    for name, flag in (("gs1", gs1), ("gs1_check", gs1_check), ("gs1_strict", gs1_strict)):
        if not isinstance(flag, bool):
            raise TypeError(f"{name} must be True or False, not {type(flag).__name__}")
    if not gs1:
        return 0
    if family == _native.FAMILY_MICRO:
        raise ValueError("gs1=True: Micro QR cannot carry GS1 data (it has no FNC1)")
    if raw:
        raise TypeError("gs1=True needs a str in the bracketed form, not bytes")
    return (_native.TEXT_GS1 | (0 if gs1_check else _native.TEXT_GS1_NO_CHECK)
            | (_native.TEXT_GS1_STRICT if gs1_strict else 0))


def _check_mode(mode: Optional[str], content: Content) -> int:
    """mode=, as segno takes it: its number for the library (QR_MODE_*, the index in
    _MODES), or -1 for None (the shortest segmentation). A text that the mode cannot write
    raises ValueError naming the character; the library refuses it too (qr_encode_mode)."""
    if mode is None:
        return -1
    if not isinstance(mode, str):
        raise TypeError(f"mode must be a str or None, not {type(mode).__name__}")
    if mode.lower() not in _MODES:
        raise ValueError(f"mode must be one of {', '.join(_MODES)} or None, not {mode!r}")
    mode = mode.lower()
    text = str(content) if isinstance(content, int) else content
    if mode == "byte":
        return _MODES.index(mode)
    if not isinstance(text, str):
        raise ValueError(f"mode={mode!r} needs a str or an int, not bytes")
    if mode == "numeric" and not all("0" <= character <= "9" for character in text):
        raise ValueError("mode='numeric' writes the digits 0 to 9 only")
    if mode == "alphanumeric" and not set(text) <= _ALPHANUMERIC:
        raise ValueError("mode='alphanumeric' writes 0-9, A-Z, space and $%*+-./: only")
    if mode == "kanji":
        for character in text:
            try:
                double = len(character.encode("shift_jis")) == 2
            except UnicodeEncodeError:
                double = False
            if not double:
                raise ValueError(f"mode='kanji' writes double-byte Shift JIS characters "
                                 f"only, not {character!r}")
    return _MODES.index(mode)


def _shared(error, version, micro, rmqr, mask, eci, boost_error, gs1, gs1_check, gs1_strict,
            raw):
    """The checked options every text of a call shares, as _native takes them after the
    text: (family, level, min_version, max_version, mask, eci_mode, boost, text_flags)."""
    family, low, high = _version(version, micro, rmqr)
    level = _level(error, family)
    if not isinstance(boost_error, bool):
        raise TypeError(f"boost_error must be True or False, not {type(boost_error).__name__}")
    flags = _flags(gs1, gs1_check, gs1_strict, family, raw)
    return (family, level, low, high, _mask(mask, family), _eci(eci, family, raw), boost_error,
            flags)


def _overflow(text: bytes, version, family: int, level: int, max_parts: int = 0,
              index: Optional[int] = None) -> DataOverflowError:
    where = f"version {version}" if version is not None else f"any {_FAMILY_NAMES[family]} symbol"
    count = f"{max_parts} symbols of " if max_parts else ""
    which = f"text {index}: " if index is not None else ""
    return DataOverflowError(f"{which}text too long: {len(text)} bytes, more than {count}{where} "
                             f"holds at level {_LEVELS[level]}")


def _symbols(made, messages, stacklevel):
    for line in messages.splitlines():
        warnings.warn(line, UserWarning, stacklevel=stacklevel + 1)
    return [Symbol(*fields) for fields in made]


def _encode(content, error, version, micro, rmqr, mask, eci, boost_error, gs1, gs1_check,
            gs1_strict, max_parts, mode=-1):
    text, raw = _text(content)
    shared = _shared(error, version, micro, rmqr, mask, eci, boost_error, gs1, gs1_check,
                     gs1_strict, raw)
    try:
        made, messages = _native.encode(text, raw, *shared, max_parts, mode)
    except DataOverflowError:
        raise _overflow(text, version, shared[0], shared[1], max_parts) from None
    return _symbols(made, messages, 3)


def make(content: Content, error: str = "M", version: Version = None, mode: Optional[str] = None,
         micro: bool = False, rmqr: bool = False, mask: Optional[int] = None,
         eci: Optional[bool] = None, boost_error: bool = True, gs1: bool = False,
         gs1_check: bool = True, gs1_strict: bool = False) -> "Symbol":
    """One symbol for `content`, as qr-encode makes it with the same options.

    content: str (the text as typed: UTF-8, Kanji mode or ECI 26 as qr-encode
    decides), bytes (taken as they are) or int (its digits). version: exactly
    that version (1 to 40, 'M1' to 'M4', 'R7x43' to 'R17x139'), or None for the
    smallest that holds the text. Raises DataOverflowError (a ValueError) when
    the text does not fit, ValueError for an option the family lacks or bad
    GS1 data, TypeError for a wrong type. mode ('numeric', 'alphanumeric',
    'byte', 'kanji'), as segno takes it, forces the whole text into one
    segment of that mode (ValueError for a text the mode cannot write, or a
    mode that no version asked for has); None: the shortest segmentation.
    """
    forced = _check_mode(mode, content)
    return _encode(content, error, version, micro, rmqr, mask, eci, boost_error, gs1, gs1_check,
                   gs1_strict, 0, forced)[0]


def make_many(contents: Iterable[Content], error: str = "M", version: Version = None,
              mode: Optional[str] = None, micro: bool = False, rmqr: bool = False,
              mask: Optional[int] = None, eci: Optional[bool] = None,
              boost_error: bool = True, gs1: bool = False, gs1_check: bool = True,
              gs1_strict: bool = False) -> List["Symbol"]:
    """One symbol for each of `contents`, with the options of make() for them all:
    the same symbols as [make(c, ...) for c in contents], made with one release of
    the GIL for the whole list, so that threads each making a list make them at
    once even when every text is short (make() holds the GIL for a short text:
    handing it over costs more than encoding one). A text too long raises
    DataOverflowError naming its index."""
    texts, raws = [], bytearray()
    forced = -1
    for content in contents:
        forced = _check_mode(mode, content)
        text, raw = _text(content)
        texts.append(text)
        raws.append(raw)
    shared = _shared(error, version, micro, rmqr, mask, eci, boost_error, gs1, gs1_check,
                     gs1_strict, any(raws))
    symbols = []
    for index, result in enumerate(_native.encode_many(texts, bytes(raws), *shared, forced)):
        if result is None:
            raise _overflow(texts[index], version, shared[0], shared[1], index=index)
        symbols.extend(_symbols(*result, 2))
    return symbols


def make_sequence(content: Content, version: Optional[int] = None, error: str = "M",
                  mode: Optional[str] = None, symbol_count: Optional[int] = None,
                  mask: Optional[int] = None, eci: Optional[bool] = None,
                  boost_error: bool = True) -> List["Symbol"]:
    """A structured append sequence of QR Code symbols (ISO/IEC 18004 8): the
    fewest symbols, at most 16, of exactly `version` each; or, with
    symbol_count, the smallest version whose symbols hold the text in at most
    that many. One symbol, without the header, when one holds it all. mode= is
    checked as make() checks it, but the parts keep the shortest segmentation
    (the split is the library's, qr_sa_split)."""
    _check_mode(mode, content)
    if version is not None and not isinstance(version, bool) and isinstance(version, (int, str)):
        if _named_version(version)[0] != _native.FAMILY_QR:
            raise ValueError(f"structured append needs QR Code symbols, not {version!r}")
    if symbol_count is None:
        if version is None:
            raise ValueError("make_sequence needs version= or symbol_count=")
        return _encode(content, error, version, False, False, mask, eci, boost_error, False,
                       True, False, 16)
    if isinstance(symbol_count, bool) or not isinstance(symbol_count, int):
        raise TypeError(f"symbol_count must be an int, not {type(symbol_count).__name__}")
    if not 1 <= symbol_count <= 16:
        raise ValueError(f"symbol_count must be 1 to 16, not {symbol_count}")
    versions = [version] if version is not None else range(1, 41)
    parts = symbol_count if symbol_count > 1 else 0  # one symbol: no split, no header
    for number in versions:
        try:
            return _encode(content, error, number, False, False, mask, eci, boost_error, False,
                           True, False, parts)
        except DataOverflowError:
            if number == versions[-1]:
                raise
    raise AssertionError("unreachable")


def draw_many(symbols: Iterable["Symbol"], kind: str = "png", scale: int = 8,
              border: Optional[int] = None, dark: Optional[str] = "#000",
              light: Optional[str] = "#fff") -> List[bytes]:
    """The picture of each symbol, as symbol.save(..., kind=kind) writes it, drawn with
    one release of the GIL for them all (see make_many): with make_many, threads make
    and draw lists of short texts at once."""
    number = _kind_number(kind)
    drawn = [(symbol._bitmap, symbol.width, symbol.height,
              _count(symbol._border(border), "border", 0, _native.MAX_MARGIN))
             for symbol in symbols]
    return _native.draw_many(number, drawn, _count(scale, "scale", 1, _native.MAX_SCALE),
                             _colour(dark, "dark"), _colour(light, "light"), False, False)


def _kind_number(kind: object) -> int:
    """The picture layer's type named by `kind` (any case)."""
    if not isinstance(kind, str):
        raise TypeError(f"kind must be a str, not {type(kind).__name__}")
    if kind.lower() not in _KINDS:
        raise ValueError(f"kind must be one of {', '.join(sorted(_KINDS))}, not {kind!r}")
    return _KINDS[kind.lower()]


def _colour(colour: Optional[str], name: str) -> int:
    if colour is None:
        return 0xFFFFFF00  # transparent
    if not isinstance(colour, str):
        raise TypeError(f"{name} must be a str such as '#1e3a8a', or None, not "
                        f"{type(colour).__name__}")
    digits = colour[1:] if colour.startswith("#") else colour
    if len(digits) in (3, 4):
        digits = "".join(digit * 2 for digit in digits)
    return _native.colour(digits)


def _replace_file(path: str, data: bytes) -> None:
    """Writes `data` to a new file beside `path` and renames it over `path`, so that a
    failed write (a full disk, a size limit) leaves `path` as it was and no other file.
    The new file has the mode that the umask gives."""
    folder, name = os.path.split(path)
    for _ in range(100):
        temporary = os.path.join(folder, f".{name}.{os.getpid()}.{random.getrandbits(32):08x}")
        try:
            descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
            break
        except FileExistsError:
            continue
    else:
        raise FileExistsError(f"no free temporary name beside {path!r}")
    try:
        with os.fdopen(descriptor, "wb") as file:
            file.write(data)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def _count(value: object, name: str, low: int, high: int) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    if not low <= value <= high:
        raise ValueError(f"{name} must be {low} to {high}, not {value}")
    return value


class Symbol:
    """One symbol: its size, version, level and mask, its modules and pictures."""

    __slots__ = ("_bitmap", "width", "height", "_family", "_version", "_level", "mask",
                 "_matrix")

    def __init__(self, bitmap: bytes, width: int, height: int, family: int, version: int,
                 level: int, mask: int) -> None:
        self._bitmap = bitmap
        self.width = width
        self.height = height
        self._family = family
        self._version = version
        self._level = level
        self.mask = mask
        self._matrix = None

    @property
    def version(self) -> Union[int, str]:
        """1 to 40 for QR Code, 'M1' to 'M4', 'R7x43' to 'R17x139'."""
        if self._family == _native.FAMILY_MICRO:
            return f"M{self._version}"
        if self._family == _native.FAMILY_RMQR:
            return f"R{self.height}x{self.width}"
        return self._version

    @property
    def error(self) -> Optional[str]:
        """'L', 'M', 'Q' or 'H'; None for M1, which only detects errors."""
        if self._family == _native.FAMILY_MICRO and self._version == 1:
            return None
        return _LEVELS[self._level]

    @property
    def designator(self) -> str:
        """The version and level: '1-M', 'M3-L', 'M1', 'R7x43-M'."""
        error = self.error
        return f"{self.version}-{error}" if error else str(self.version)

    @property
    def is_micro(self) -> bool:
        """A Micro QR symbol."""
        return self._family == _native.FAMILY_MICRO

    @property
    def is_rmqr(self) -> bool:
        """An rMQR symbol."""
        return self._family == _native.FAMILY_RMQR

    @property
    def bitmap(self) -> bytes:
        """The packed modules as qr-encode -t bitmap writes them."""
        return self._bitmap

    @property
    def matrix(self) -> Tuple[bytes, ...]:
        """The rows, top first, each a bytes of 1 (dark) and 0; no quiet zone."""
        if self._matrix is None:
            self._matrix = _native.matrix(self._bitmap, self.width, self.height)
        return self._matrix

    def __array__(self, dtype: object = None, copy: Optional[bool] = None) -> "numpy.ndarray":
        """numpy.asarray(symbol): the matrix as height x width uint8 (1 = dark)."""
        import numpy  # only when asked

        rows = numpy.frombuffer(b"".join(self.matrix), dtype=numpy.uint8)
        return rows.reshape(self.height, self.width).astype(dtype or numpy.uint8)

    def to_pil(self, scale: int = 1, border: Optional[int] = None,
               dark: Optional[str] = "#000", light: Optional[str] = "#fff") -> "PIL.Image.Image":
        """A Pillow image of the symbol (mode '1' in black and white, 'P' in other
        colours), as segno's to_pil: scale 1 by default. Needs Pillow."""
        from PIL import Image  # only when asked

        image = Image.open(io.BytesIO(self.png(scale, border, dark, light)))
        image.load()
        return image

    def __repr__(self) -> str:
        return f"<qr_encode.Symbol {self.designator} {self.width}x{self.height} mask {self.mask}>"

    def _border(self, border: Optional[int]) -> object:
        """The quiet zone asked for, or the family's (4 modules for QR Code, 2 others)."""
        if border is None:
            return 4 if self._family == _native.FAMILY_QR else 2
        return border

    def _draw(self, kind: int, scale: int, border: Optional[int], dark: Optional[str],
              light: Optional[str], escapes: bool = False, invert: bool = False) -> bytes:
        return _native.draw(kind, self._bitmap, self.width, self.height,
                            _count(self._border(border), "border", 0, _native.MAX_MARGIN),
                            _count(scale, "scale", 1, _native.MAX_SCALE),
                            _colour(dark, "dark"), _colour(light, "light"), escapes, invert)

    def save(self, out: Union[str, os.PathLike, BinaryIO, TextIO], kind: Optional[str] = None,
             scale: int = 8, border: Optional[int] = None, dark: Optional[str] = "#000",
             light: Optional[str] = "#fff") -> None:
        """Writes the symbol to a path (kind from its extension unless given) or a
        file object (kind needed). kind is any type of the picture layer, as
        qr-encode -t names them (svg, png, pbm, ascii or txt, utf8, bitmap, and
        pdf and eps where the layer draws them). A path gets a new file renamed
        over it: a failed write leaves the old one. border None is the quiet
        zone (4 modules for QR Code, 2 for Micro QR and rMQR)."""
        if kind is None:
            if not isinstance(out, (str, os.PathLike)):
                raise ValueError("kind= is needed to write to a file object")
            number = _native.type_for_name(os.fspath(out))
            kind = next((name for name, value in _KINDS.items() if value == number), None)
            if kind is None:
                raise ValueError(f"no kind for {os.fspath(out)!r}: give kind= or one of the "
                                 f"extensions {_native.KNOWN_EXTENSIONS}")
        number = _kind_number(kind)
        kind = kind.lower()
        picture = self._draw(number, scale, border, dark, light)
        if isinstance(out, (str, os.PathLike)):
            _replace_file(os.fspath(out), picture)
        elif isinstance(out, io.TextIOBase):
            if kind not in _TEXT_KINDS:
                raise TypeError(f"a {kind} picture needs a binary file object")
            out.write(picture.decode("utf-8"))
        else:
            out.write(picture)

    def svg_inline(self, scale: int = 8, border: Optional[int] = None,
                   dark: Optional[str] = "#000", light: Optional[str] = "#fff") -> str:
        """The SVG document as a str, for an HTML page."""
        return self._draw(_native.PICTURE_SVG, scale, border, dark, light).decode("utf-8")

    def svg_data_uri(self, scale: int = 8, border: Optional[int] = None,
                     dark: Optional[str] = "#000", light: Optional[str] = "#fff") -> str:
        svg = self._draw(_native.PICTURE_SVG, scale, border, dark, light)
        return "data:image/svg+xml;base64," + base64.b64encode(svg).decode("ascii")

    def png(self, scale: int = 8, border: Optional[int] = None, dark: Optional[str] = "#000",
            light: Optional[str] = "#fff") -> bytes:
        """The PNG file's bytes."""
        return self._draw(_native.PICTURE_PNG, scale, border, dark, light)

    def png_data_uri(self, scale: int = 8, border: Optional[int] = None,
                     dark: Optional[str] = "#000", light: Optional[str] = "#fff") -> str:
        png = self.png(scale, border, dark, light)
        return "data:image/png;base64," + base64.b64encode(png).decode("ascii")

    def terminal(self, border: Optional[int] = None, escapes: bool = False) -> str:
        """Half blocks, two module rows a line, as qr-encode draws in a
        terminal; escapes=True adds its colour escapes."""
        if not isinstance(escapes, bool):
            raise TypeError(f"escapes must be True or False, not {type(escapes).__name__}")
        return self._draw(_native.PICTURE_UTF8, 1, border, "#000", "#fff", escapes).decode("utf-8")

    def _repr_svg_(self) -> str:
        """Jupyter's picture of the symbol: the SVG at scale 4."""
        return self.svg_inline(scale=4)

    def _repr_png_(self) -> bytes:
        """Jupyter's picture of the symbol: the PNG at scale 4."""
        return self.png(scale=4)
