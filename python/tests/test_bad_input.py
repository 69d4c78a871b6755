"""Bad options and content raise the documented exceptions, never crash."""

import io

import pytest

import qr_encode

URL = "https://example.org"

VALUE_ERRORS = [
    {"error": "X"}, {"error": ""}, {"error": "LM"},
    {"version": 0}, {"version": 41}, {"version": -1}, {"version": "M5"}, {"version": "M0"},
    {"version": "R7x27"}, {"version": "R8x43"}, {"version": "X"}, {"version": ""},
    {"mask": -1}, {"mask": 8}, {"micro": True, "mask": 4}, {"rmqr": True, "mask": 1},
    {"micro": True, "error": "H"}, {"rmqr": True, "error": "L"}, {"rmqr": True, "error": "Q"},
    {"micro": True, "rmqr": True}, {"micro": True, "version": 3}, {"rmqr": True, "version": "M2"},
    {"micro": True, "eci": True}, {"micro": True, "gs1": True},
]
TYPE_ERRORS = [
    {"error": 1}, {"error": None}, {"version": 1.0}, {"version": True}, {"mask": "1"},
    {"mask": 1.5}, {"micro": 1}, {"rmqr": None}, {"eci": 1}, {"boost_error": "yes"},
    {"gs1": 1}, {"gs1_strict": None},
]


@pytest.mark.parametrize("kwargs", VALUE_ERRORS)
def test_bad_option_is_value_error(kwargs):
    with pytest.raises(ValueError) as raised:
        qr_encode.make(URL, **kwargs)
    assert not isinstance(raised.value, qr_encode.DataOverflowError)


@pytest.mark.parametrize("kwargs", TYPE_ERRORS)
def test_wrong_type_is_type_error(kwargs):
    with pytest.raises(TypeError):
        qr_encode.make(URL, **kwargs)


@pytest.mark.parametrize("content", [None, 1.5, True, ["a"], object()])
def test_wrong_content_is_type_error(content):
    with pytest.raises(TypeError):
        qr_encode.make(content)


@pytest.mark.parametrize("content,kwargs", [
    ("x" * 3000, {}), ("9" * 7090, {"error": "L"}), ("x" * 10 ** 7, {}), ("漢" * 5000, {}),
    ("HELLO WORLD", {"version": 1, "error": "H"}), ("ABCDEFGHIJ", {"version": "M1", "error": "L"}),
    ("x" * 400, {"rmqr": True}), (b"\xff" * 3000, {}),
])
def test_too_long_is_data_overflow(content, kwargs):
    with pytest.raises(qr_encode.DataOverflowError, match="text too long"):
        qr_encode.make(content, **kwargs)
    assert issubclass(qr_encode.DataOverflowError, ValueError)


@pytest.mark.parametrize("text,ai", [
    ("(01)09501101530004", "(01)"), ("(17)271301", "(17)"), ("(99)", "(99)"),
])
def test_bad_gs1_names_the_ai(text, ai):
    with pytest.raises(ValueError, match=ai.replace("(", r"\(").replace(")", r"\)")):
        qr_encode.make(text, gs1=True)


def test_gs1_needs_str_and_is_checked_by_default():
    with pytest.raises(TypeError):
        qr_encode.make(b"(01)09501101530003", gs1=True)
    with pytest.raises(ValueError):
        qr_encode.make("no brackets", gs1=True)


def test_lone_surrogate_is_value_error():
    with pytest.raises(ValueError):
        qr_encode.make("\ud800")


@pytest.mark.parametrize("kwargs,error", [
    ({"scale": 0}, ValueError), ({"scale": 101}, ValueError), ({"border": -1}, ValueError),
    ({"border": 101}, ValueError), ({"scale": 2.0}, TypeError), ({"dark": "#12"}, ValueError),
    ({"dark": "red"}, ValueError), ({"light": 0}, TypeError), ({"kind": "gif"}, ValueError),
    ({"kind": 3}, TypeError),
])
def test_bad_picture_option(kwargs, error):
    with pytest.raises(error):
        qr_encode.make(URL).save(io.BytesIO(), **{"kind": "png", **kwargs})


def test_save_needs_a_kind(tmp_path):
    symbol = qr_encode.make(URL)
    with pytest.raises(ValueError):
        symbol.save(io.BytesIO())
    with pytest.raises(ValueError):
        symbol.save(str(tmp_path / "code.gif"))
    assert list(tmp_path.iterdir()) == []
    with pytest.raises(TypeError):
        symbol.save(io.StringIO(), kind="png")


def test_sequence_limits():
    text = "x" * 2000
    with pytest.raises(ValueError):
        qr_encode.make_sequence(text)
    with pytest.raises(qr_encode.DataOverflowError):
        qr_encode.make_sequence(text, version=1)
    with pytest.raises(ValueError):
        qr_encode.make_sequence(text, symbol_count=17)
    with pytest.raises(TypeError):
        qr_encode.make_sequence(text, symbol_count="2")
    for version in ("M4", "R17x139"):
        with pytest.raises(ValueError, match="QR Code"):
            qr_encode.make_sequence(text, version=version)


def test_native_rejects_a_bitmap_of_the_wrong_size():
    from qr_encode import _native

    with pytest.raises(ValueError):
        _native.draw(_native.PICTURE_PNG, b"\0" * 3, 21, 21, 4, 8, 0xFF, 0xFFFFFFFF, False, False)
    with pytest.raises(ValueError):
        _native.matrix(b"", 0, 0)
    with pytest.raises(ValueError):
        _native.draw(99, b"\0" * 56, 21, 21, 4, 8, 0xFF, 0xFFFFFFFF, False, False)


@pytest.mark.parametrize("family,level,low,high,mask,eci,flags,parts", [
    (5, 1, 1, 40, -1, 0, 0, 0), (0, 9, 1, 40, -1, 0, 0, 0), (0, -1, 1, 40, -1, 0, 0, 0),
    (0, 1, 0, 40, -1, 0, 0, 0), (0, 1, 10, 5, -1, 0, 0, 0), (0, 1, 1, 41, -1, 0, 0, 0),
    (0, 1, 1, 40, 8, 0, 0, 0), (1, 1, 1, 4, 4, 0, 0, 0), (0, 1, 1, 40, -1, 7, 0, 0),
    (0, 1, 1, 40, -1, 0, 0, 17), (0, 1, 1, 40, -1, 0, 0, -1), (2, 0, 1, 32, -1, 0, 0, 0),
])
def test_native_encode_refuses_what_the_package_never_passes(family, level, low, high, mask,
                                                              eci, flags, parts):
    from qr_encode import _native

    with pytest.raises(ValueError):
        _native.encode(b"HELLO", False, family, level, low, high, mask, eci, True, flags, parts)
    if parts == 0:
        with pytest.raises(ValueError, match="^text 0: "):
            _native.encode_many((b"A", b"HELLO"), b"\0\0", family, level, low, high, mask, eci,
                                True, flags)


def test_native_encode_many_refuses_a_bad_list():
    from qr_encode import _native

    options = (0, 1, 1, 40, -1, 0, True, 0)
    with pytest.raises(ValueError, match="one raw flag a text"):
        _native.encode_many([b"a", b"b"], b"\0", *options)
    with pytest.raises(TypeError):
        _native.encode_many([b"a", "b"], b"\0\0", *options)
    with pytest.raises(TypeError):
        _native.encode_many(7, b"", *options)
    assert _native.encode_many(iter([b"a"]), b"\0", *options)[0][0][0][1] == 21



def test_native_draw_many_refuses_a_bad_list():
    from qr_encode import _native

    look = (8, 0xFF, 0xFFFFFFFF, False, False)
    with pytest.raises(ValueError, match="symbol 1: the bitmap"):
        _native.draw_many(_native.PICTURE_PNG, [(b"\0" * 56, 21, 21, 4), (b"\0", 21, 21, 4)],
                          *look)
    with pytest.raises(TypeError, match="symbol 0 is no tuple"):
        _native.draw_many(_native.PICTURE_PNG, [[b"\0" * 56, 21, 21, 4]], *look)
    with pytest.raises(TypeError):
        _native.draw_many(_native.PICTURE_PNG, [("x" * 56, 21, 21, 4)], *look)
    with pytest.raises(ValueError, match="no such picture type"):
        _native.draw_many(99, [], *look)
    with pytest.raises(ValueError, match="out of range"):
        _native.draw_many(_native.PICTURE_PNG, [(b"\0" * 56, 21, 21, 101)], *look)
