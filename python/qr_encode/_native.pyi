# Type hints of qr_encode._native, the extension under the package (src/native.cpp).
from typing import Iterable, List, Optional, Tuple

class DataOverflowError(ValueError): ...

FAMILY_QR: int
FAMILY_MICRO: int
FAMILY_RMQR: int
MASK_AUTO: int
ECI_AUTO: int
ECI_ALWAYS: int
ECI_NEVER: int
TEXT_GS1: int
TEXT_GS1_NO_CHECK: int
TEXT_GS1_STRICT: int
PICTURE_UTF8: int
PICTURE_ASCII: int
PICTURE_SVG: int
PICTURE_PNG: int
PICTURE_PBM: int
PICTURE_BITMAP: int
PICTURE_TYPE_COUNT: int
KNOWN_EXTENSIONS: str
MAX_SCALE: int
MAX_MARGIN: int

_Made = Tuple[List[Tuple[bytes, int, int, int, int, int, int]], str]

def encode(text: bytes, raw: bool, family: int, level: int, min_version: int, max_version: int,
           mask: int, eci_mode: int, boost: bool, text_flags: int, max_parts: int,
           mode: int = -1) -> _Made: ...
def encode_many(texts: Iterable[bytes], raws: bytes, family: int, level: int, min_version: int,
                max_version: int, mask: int, eci_mode: int, boost: bool, text_flags: int,
                mode: int = -1) -> List[Optional[_Made]]: ...
def draw(kind: int, bitmap: bytes, width: int, height: int, margin: int, scale: int,
         foreground: int, background: int, escapes: bool, invert: bool) -> bytes: ...
def draw_many(kind: int, symbols: Iterable[Tuple[bytes, int, int, int]], scale: int,
              foreground: int, background: int, escapes: bool, invert: bool) -> List[bytes]: ...
def matrix(bitmap: bytes, width: int, height: int) -> Tuple[bytes, ...]: ...
def colour(text: str) -> int: ...
def type_for_name(path: str) -> Optional[int]: ...
def type_name(kind: int) -> Tuple[str, bool]: ...
