// native.cpp - qr_encode._native: the encoder library, the text layer and the
// picture layer for Python. The Python package (qr_encode/__init__.py) checks
// and names the options; this module turns them into one call of each layer,
// with the GIL released while the library prepares, encodes and draws.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "qr_encode.h"
#include "qr_gs1.h"
#include "qr_picture.h"
#include "qr_text.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

PyObject *DataOverflowError = nullptr;

constexpr int kMaxParts = 16; // ISO/IEC 18004: a sequence has at most 16 symbols

// The GIL is released only for work that outlasts handing it over. With
// threads waiting, a release wakes one of them (pthread_cond_signal, a futex
// wake) and getting it back means sleeping on the GIL's mutex until woken:
// measured with perf and strace on 4 threads making short URLs one call
// each, 4 futex calls and 1.3 context switches a symbol, half the time in the
// kernel's scheduler, about 14 us a symbol against the 4 us that encoding
// takes; nothing the library shares (it allocates nothing and keeps no
// state). So make() holds the GIL for short texts, where release made 4
// threads three times slower than 1, and make_many() releases it once for a
// whole list, which is what lets threads scale on short texts. Encoding gains
// from release from about 500 bytes (version 19 at level M: 39,000 symbols a
// second on one thread, 50,000 on four); deflate makes every PNG worth it.
constexpr size_t kLongText = 512;  // bytes
constexpr int kLargeSymbol = 8649; // modules: 93 x 93, version 19

// Releases the GIL for its lifetime when `release` (Py_BEGIN_ALLOW_THREADS
// as a scope, skipped for small work).
class WithoutGil {
  public:
    explicit WithoutGil(bool release) : saved_(release ? PyEval_SaveThread() : nullptr) {}
    ~WithoutGil() {
        if (saved_ != nullptr) {
            PyEval_RestoreThread(saved_);
        }
    }
    WithoutGil(const WithoutGil &) = delete;
    WithoutGil &operator=(const WithoutGil &) = delete;

  private:
    PyThreadState *saved_;
};

// One symbol as the library made it.
struct Made {
    std::string bitmap; // ceil(width * height / 8) bytes
    qr_symbol_info info{};
};

// What a request ends in, before Python objects are made again.
struct Outcome {
    enum Kind { kOk, kTooLong, kTextRefused, kArgument, kNoMemory } kind = kOk;
    std::string message;  // kTextRefused, kArgument: the problem
    std::string warnings; // GS1 pairings not met, one a line
    std::vector<Made> symbols;
};

struct Request {
    const char *text = nullptr;
    size_t length = 0;
    int raw = 0; // bytes taken as they are: no text policy
    qr_text_options text_options = qr_text_defaults();
    qr_options options{};
    int mode = -1;     // QR_MODE_* forced as one segment (qr_encode_mode), or -1: the shortest
    int max_parts = 0; // 0: one symbol; 1..16: a structured append sequence
};

// The typed text through the text layer, into `bytes` and the options it decides.
bool Prepare(const Request &request, std::string &bytes, qr_options &options, Outcome &outcome) {
    if (request.raw) {
        bytes.assign(request.text, request.length);
        return true;
    }
    bytes.assign(QR_TEXT_OUT_BYTES(request.length), '\0');
    std::string messages(QR_GS1_MESSAGE_SIZE, '\0');
    qr_text_result result{};
    int status = qr_text_prepare(request.text, request.length, &request.text_options, &bytes[0],
                                 bytes.size(), &messages[0], messages.size(), &result);
    if (result.messages_size > messages.size()) {
        messages.assign(result.messages_size, '\0');
        status = qr_text_prepare(request.text, request.length, &request.text_options, &bytes[0],
                                 bytes.size(), &messages[0], messages.size(), &result);
    }
    messages.resize(messages.find('\0'));
    if (status == QR_TEXT_INVALID || status == QR_TEXT_PAIRING) {
        outcome.kind = Outcome::kTextRefused;
        outcome.message = messages;
        return false;
    }
    if (status == QR_TEXT_SYSTEM) {
        outcome.kind = Outcome::kNoMemory;
        return false;
    }
    if (status != QR_TEXT_OK) {
        outcome.kind = Outcome::kArgument;
        outcome.message =
            "the text layer refused the options (status " + std::to_string(status) + ")";
        return false;
    }
    bytes.resize(result.length);
    options.kanji = result.kanji;
    options.eci = result.eci;
    options.fnc1 = result.fnc1;
    options.fnc1_application = result.fnc1_application;
    outcome.warnings = messages;
    return true;
}

bool Encode(const qr_options &options, int mode, const char *text, size_t length,
            Outcome &outcome) {
    static_assert(QR_MICRO_WORKSPACE_BYTES <= QR_WORKSPACE_BYTES(40) &&
                      QR_RMQR_WORKSPACE_BYTES <= QR_WORKSPACE_BYTES(40) &&
                      QR_RMQR_BITMAP_BYTES <= QR_BITMAP_BYTES(40),
                  "the version 40 buffers hold every family's symbol");
    unsigned char workspace[QR_WORKSPACE_BYTES(40)];
    unsigned char bitmap[QR_BITMAP_BYTES(40)];
    Made made;
    const int width = mode >= 0
                          ? qr_encode_mode(&options, mode, text, length, workspace,
                                           sizeof workspace, bitmap, sizeof bitmap, &made.info)
                          : qr_encode(&options, text, length, workspace, sizeof workspace, bitmap,
                                      sizeof bitmap, &made.info);
    if (width == QR_ERROR_MODE) {
        outcome.kind = Outcome::kArgument;
        outcome.message = "the mode cannot write a character of the text";
        return false;
    }
    if (width <= 0) {
        outcome.kind = width == QR_ERROR_TOO_LONG ? Outcome::kTooLong : Outcome::kArgument;
        outcome.message = "the encoder refused the options (error " + std::to_string(width) + ")";
        return false;
    }
    const int height = made.info.height > 0 ? made.info.height : made.info.width;
    made.info.height = height;
    made.bitmap.assign(reinterpret_cast<const char *>(bitmap),
                       (static_cast<size_t>(width) * static_cast<size_t>(height) + 7) / 8);
    outcome.symbols.push_back(std::move(made));
    return true;
}

// The whole request, without the GIL: prepare, split when asked, encode.
void Run(const Request &request, Outcome &outcome) {
    std::string bytes;
    qr_options options = request.options;
    if (!Prepare(request, bytes, options, outcome)) {
        return;
    }
    if (request.max_parts == 0) {
        Encode(options, request.mode, bytes.data(), bytes.size(), outcome);
        return;
    }
    size_t ends[kMaxParts] = {};
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(40));
    const int parts = qr_sa_split(&options, bytes.data(), bytes.size(), request.max_parts, ends,
                                  workspace.data(), workspace.size());
    if (parts <= 0) {
        outcome.kind = parts == QR_ERROR_TOO_LONG ? Outcome::kTooLong : Outcome::kArgument;
        outcome.message = "the encoder refused the options (error " + std::to_string(parts) + ")";
        return;
    }
    if (parts > 1) {
        options.sa_count = parts;
        options.sa_parity = static_cast<int>(qr_sa_parity(bytes.data(), bytes.size()));
    }
    size_t start = 0;
    for (int i = 0; i < parts; ++i) {
        options.sa_index = parts > 1 ? i : 0;
        if (!Encode(options, -1, bytes.data() + start, ends[i] - start, outcome)) {
            return;
        }
        start = ends[i];
    }
}

PyObject *SymbolTuple(const Made &made) {
    return Py_BuildValue("(y#iiiiii)", made.bitmap.data(),
                         static_cast<Py_ssize_t>(made.bitmap.size()), made.info.width,
                         made.info.height, made.info.family, made.info.version, made.info.level,
                         made.info.mask);
}

// Sets the exception of a failed outcome; nullptr.
PyObject *RaiseFor(const Outcome &outcome) {
    switch (outcome.kind) {
    case Outcome::kTooLong:
        PyErr_SetString(DataOverflowError, "text too long");
        return nullptr;
    case Outcome::kTextRefused:
    case Outcome::kArgument:
        PyErr_SetString(PyExc_ValueError, outcome.message.c_str());
        return nullptr;
    case Outcome::kOk:
    case Outcome::kNoMemory:
        break;
    }
    return PyErr_NoMemory();
}

// ([(bitmap, width, height, family, version, level, mask)], warnings) of a made outcome.
PyObject *OutcomeTuple(const Outcome &outcome) {
    PyObject *symbols = PyList_New(static_cast<Py_ssize_t>(outcome.symbols.size()));
    if (symbols == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < outcome.symbols.size(); ++i) {
        PyObject *symbol = SymbolTuple(outcome.symbols[i]);
        if (symbol == nullptr) {
            Py_DECREF(symbols);
            return nullptr;
        }
        PyList_SET_ITEM(symbols, static_cast<Py_ssize_t>(i), symbol);
    }
    return Py_BuildValue("(Ns#)", symbols, outcome.warnings.data(),
                         static_cast<Py_ssize_t>(outcome.warnings.size()));
}

// The options every text of a call shares, as the package passes them.
struct Shared {
    int family = 0, level = 0, min_version = 0, max_version = 0, mask = 0, eci_mode = 0;
    int boost = 0;
    unsigned text_flags = 0;
    int mode = -1;
};

Request RequestFor(const Shared &shared, const char *text, size_t length, int raw) {
    Request request;
    qr_options_init(&request.options);
    request.text = text;
    request.length = length;
    request.raw = raw;
    request.options.family = shared.family;
    request.options.level = shared.level;
    request.options.min_version = shared.min_version;
    request.options.max_version = shared.max_version;
    request.options.mask = shared.mask;
    request.options.boost_level = shared.boost;
    request.mode = shared.mode;
    request.text_options.eci = shared.eci_mode;
    request.text_options.family = shared.family;
    request.text_options.flags = shared.text_flags;
    return request;
}

// Runs a request; std::bad_alloc (nothing else is thrown) ends in kNoMemory.
void RunCatching(const Request &request, Outcome &outcome) {
    try {
        Run(request, outcome);
    } catch (const std::exception &) {
        outcome = Outcome();
        outcome.kind = Outcome::kNoMemory;
    }
}

// encode(text, raw, family, level, min_version, max_version, mask, eci_mode, boost,
//        text_flags, max_parts[, mode]) -> ([(bitmap, width, height, family, version, level,
//        mask)], warnings). mode: QR_MODE_* forced as one segment, or -1 (the default) for
//        the shortest segmentation. The package has checked every value; the library checks
//        them again.
PyObject *NativeEncode(PyObject *, PyObject *args) {
    Py_buffer text;
    int raw = 0;
    int max_parts = 0;
    Shared shared;
    if (!PyArg_ParseTuple(args, "y*piiiiiipIi|i", &text, &raw, &shared.family, &shared.level,
                          &shared.min_version, &shared.max_version, &shared.mask, &shared.eci_mode,
                          &shared.boost, &shared.text_flags, &max_parts, &shared.mode)) {
        return nullptr;
    }
    if (max_parts < 0 || max_parts > kMaxParts) {
        PyBuffer_Release(&text);
        PyErr_SetString(PyExc_ValueError, "a sequence has at most 16 symbols");
        return nullptr;
    }
    Request request =
        RequestFor(shared, static_cast<const char *>(text.buf), static_cast<size_t>(text.len), raw);
    request.max_parts = max_parts;
    Outcome outcome;
    {
        const WithoutGil unlocked(max_parts > 0 || request.length >= kLongText);
        RunCatching(request, outcome);
    }
    PyBuffer_Release(&text);
    return outcome.kind == Outcome::kOk ? OutcomeTuple(outcome) : RaiseFor(outcome);
}

// encode_many(texts, raws, family, level, min_version, max_version, mask, eci_mode, boost,
//             text_flags[, mode]) -> [([symbol], warnings) or None for a text too long]: every
// text of the sequence `texts` (bytes; raws[i] nonzero: taken as they are) with one
// release of the GIL for them all. A text the encoder refuses otherwise raises, with
// its index in the message.
PyObject *NativeEncodeMany(PyObject *, PyObject *args) {
    PyObject *given = nullptr;
    Py_buffer raws;
    Shared shared;
    if (!PyArg_ParseTuple(args, "Oy*iiiiiipI|i", &given, &raws, &shared.family, &shared.level,
                          &shared.min_version, &shared.max_version, &shared.mask, &shared.eci_mode,
                          &shared.boost, &shared.text_flags, &shared.mode)) {
        return nullptr;
    }
    // A tuple of its own holds every text while the GIL is released: another
    // thread may change the caller's list meanwhile.
    PyObject *texts = PySequence_Tuple(given);
    if (texts == nullptr || PyTuple_GET_SIZE(texts) != raws.len) {
        Py_XDECREF(texts);
        PyBuffer_Release(&raws);
        if (!PyErr_Occurred()) {
            PyErr_SetString(PyExc_ValueError, "encode_many: one raw flag a text");
        }
        return nullptr;
    }
    const Py_ssize_t count = PyTuple_GET_SIZE(texts);
    std::vector<Request> requests;
    std::vector<Outcome> outcomes;
    try {
        requests.reserve(static_cast<size_t>(count));
        outcomes.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        Py_DECREF(texts);
        PyBuffer_Release(&raws);
        return PyErr_NoMemory();
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        char *text = nullptr;
        Py_ssize_t length = 0;
        if (PyBytes_AsStringAndSize(PyTuple_GET_ITEM(texts, i), &text, &length) < 0) {
            Py_DECREF(texts);
            PyBuffer_Release(&raws);
            return nullptr;
        }
        requests.push_back(RequestFor(shared, text, static_cast<size_t>(length),
                                      static_cast<const char *>(raws.buf)[i] != 0));
    }
    PyBuffer_Release(&raws);
    {
        const WithoutGil unlocked(true);
        for (Py_ssize_t i = 0; i < count; ++i) {
            RunCatching(requests[i], outcomes[i]);
        }
    }
    Py_DECREF(texts);
    PyObject *results = PyList_New(count);
    for (Py_ssize_t i = 0; results != nullptr && i < count; ++i) {
        const Outcome &outcome = outcomes[i];
        PyObject *result = nullptr;
        if (outcome.kind == Outcome::kOk) {
            result = OutcomeTuple(outcome);
        } else if (outcome.kind == Outcome::kTooLong) {
            Py_INCREF(Py_None);
            result = Py_None;
        } else if (outcome.kind == Outcome::kNoMemory) {
            PyErr_NoMemory();
        } else {
            PyErr_Format(PyExc_ValueError, "text %zd: %s", i, outcome.message.c_str());
        }
        if (result == nullptr) {
            Py_CLEAR(results);
            break;
        }
        PyList_SET_ITEM(results, i, result);
    }
    return results;
}

// The packed bitmap's size for the symbol, or -1 when width or height is out of range.
Py_ssize_t BitmapBytes(int width, int height) {
    if (width < 1 || height < 1 || width > QR_WIDTH_OF(40) || height > QR_WIDTH_OF(40)) {
        return -1;
    }
    return (static_cast<Py_ssize_t>(width) * height + 7) / 8;
}

int Append(void *context, const void *data, size_t size) {
    try {
        static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    } catch (const std::bad_alloc &) {
        return 1;
    }
    return 0;
}

// draw(type, bitmap, width, height, margin, scale, foreground, background, escapes, invert)
//     -> bytes
PyObject *NativeDraw(PyObject *, PyObject *args) {
    int type = 0;
    Py_buffer bitmap;
    int width = 0;
    int height = 0;
    qr_picture_options look = qr_picture_defaults();
    if (!PyArg_ParseTuple(args, "iy*iiiikkpp", &type, &bitmap, &width, &height, &look.margin,
                          &look.scale, &look.foreground, &look.background, &look.escapes,
                          &look.invert)) {
        return nullptr;
    }
    if (BitmapBytes(width, height) != bitmap.len || type < 0 || type >= QR_PICTURE_TYPE_COUNT) {
        PyBuffer_Release(&bitmap);
        PyErr_SetString(PyExc_ValueError, "draw: the bitmap does not match its size, or no type");
        return nullptr;
    }
    std::string picture;
    int status = QR_PICTURE_OK;
    {
        const WithoutGil unlocked(type == QR_PICTURE_PNG || width * height >= kLargeSymbol);
        status = qr_picture_draw(static_cast<qr_picture_type>(type),
                                 static_cast<const unsigned char *>(bitmap.buf), width, height,
                                 &look, Append, &picture);
    }
    PyBuffer_Release(&bitmap);
    if (status == QR_PICTURE_WRITE_FAILED || status == QR_PICTURE_NO_MEMORY) {
        return PyErr_NoMemory();
    }
    if (status != QR_PICTURE_OK) {
        PyErr_SetString(PyExc_ValueError, "a border, scale or colour out of range");
        return nullptr;
    }
    return PyBytes_FromStringAndSize(picture.data(), static_cast<Py_ssize_t>(picture.size()));
}

// One picture of draw_many, found while the GIL is held.
struct Drawing {
    const unsigned char *bitmap = nullptr;
    int width = 0, height = 0, margin = 0;
    std::string picture;
    int status = QR_PICTURE_OK;
};

// draw_many(type, symbols, scale, foreground, background, escapes, invert) -> [bytes]:
// each of `symbols`, (bitmap, width, height, margin) tuples, drawn as draw() draws it,
// with one release of the GIL for them all.
PyObject *NativeDrawMany(PyObject *, PyObject *args) {
    int type = 0;
    PyObject *given = nullptr;
    qr_picture_options look = qr_picture_defaults();
    if (!PyArg_ParseTuple(args, "iOikkpp", &type, &given, &look.scale, &look.foreground,
                          &look.background, &look.escapes, &look.invert)) {
        return nullptr;
    }
    if (type < 0 || type >= QR_PICTURE_TYPE_COUNT) {
        PyErr_SetString(PyExc_ValueError, "draw_many: no such picture type");
        return nullptr;
    }
    PyObject *symbols = PySequence_Tuple(given); // holds every bitmap while the GIL is released
    if (symbols == nullptr) {
        return nullptr;
    }
    const Py_ssize_t count = PyTuple_GET_SIZE(symbols);
    std::vector<Drawing> drawings;
    try {
        drawings.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        Py_DECREF(symbols);
        return PyErr_NoMemory();
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        Drawing &drawing = drawings[static_cast<size_t>(i)];
        PyObject *bitmap = nullptr;
        PyObject *item = PyTuple_GET_ITEM(symbols, i);
        if (!PyTuple_Check(item) || !PyArg_ParseTuple(item, "Siii", &bitmap, &drawing.width,
                                                      &drawing.height, &drawing.margin)) {
            if (!PyErr_Occurred()) {
                PyErr_Format(PyExc_TypeError, "draw_many: symbol %zd is no tuple", i);
            }
            Py_DECREF(symbols);
            return nullptr;
        }
        if (BitmapBytes(drawing.width, drawing.height) != PyBytes_GET_SIZE(bitmap)) {
            Py_DECREF(symbols);
            PyErr_Format(PyExc_ValueError,
                         "draw_many: symbol %zd: the bitmap does not match "
                         "its size",
                         i);
            return nullptr;
        }
        drawing.bitmap = reinterpret_cast<const unsigned char *>(PyBytes_AS_STRING(bitmap));
    }
    {
        const WithoutGil unlocked(true);
        for (Drawing &drawing : drawings) {
            qr_picture_options mine = look;
            mine.margin = drawing.margin;
            drawing.status =
                qr_picture_draw(static_cast<qr_picture_type>(type), drawing.bitmap, drawing.width,
                                drawing.height, &mine, Append, &drawing.picture);
        }
    }
    Py_DECREF(symbols);
    PyObject *pictures = PyList_New(count);
    for (Py_ssize_t i = 0; pictures != nullptr && i < count; ++i) {
        const Drawing &drawing = drawings[static_cast<size_t>(i)];
        PyObject *picture = nullptr;
        if (drawing.status == QR_PICTURE_WRITE_FAILED || drawing.status == QR_PICTURE_NO_MEMORY) {
            PyErr_NoMemory();
        } else if (drawing.status != QR_PICTURE_OK) {
            PyErr_SetString(PyExc_ValueError, "a border, scale or colour out of range");
        } else {
            picture = PyBytes_FromStringAndSize(drawing.picture.data(),
                                                static_cast<Py_ssize_t>(drawing.picture.size()));
        }
        if (picture == nullptr) {
            Py_CLEAR(pictures);
            break;
        }
        PyList_SET_ITEM(pictures, i, picture);
    }
    return pictures;
}

// matrix(bitmap, width, height) -> tuple of bytes rows, 1 for a dark module
PyObject *NativeMatrix(PyObject *, PyObject *args) {
    Py_buffer bitmap;
    int width = 0;
    int height = 0;
    if (!PyArg_ParseTuple(args, "y*ii", &bitmap, &width, &height)) {
        return nullptr;
    }
    if (BitmapBytes(width, height) != bitmap.len) {
        PyBuffer_Release(&bitmap);
        PyErr_SetString(PyExc_ValueError, "matrix: the bitmap does not match its size");
        return nullptr;
    }
    const auto *packed = static_cast<const unsigned char *>(bitmap.buf);
    PyObject *rows = PyTuple_New(height);
    for (int y = 0; rows != nullptr && y < height; ++y) {
        PyObject *row = PyBytes_FromStringAndSize(nullptr, width);
        if (row == nullptr) {
            Py_CLEAR(rows);
            break;
        }
        char *cells = PyBytes_AS_STRING(row);
        for (int x = 0; x < width; ++x) {
            cells[x] = static_cast<char>(qr_module_at(packed, width, x, y));
        }
        PyTuple_SET_ITEM(rows, y, row);
    }
    PyBuffer_Release(&bitmap);
    return rows;
}

// colour(text) -> 0xRRGGBBAA for RRGGBB or RRGGBBAA in hex, as the command line reads it
PyObject *NativeColour(PyObject *, PyObject *args) {
    const char *text = nullptr;
    if (!PyArg_ParseTuple(args, "s", &text)) {
        return nullptr;
    }
    unsigned long colour = 0;
    if (qr_picture_parse_colour(text, &colour) == 0) {
        PyErr_Format(PyExc_ValueError, "a colour is #RGB, #RRGGBB or #RRGGBBAA in hex, not %R",
                     PyTuple_GET_ITEM(args, 0));
        return nullptr;
    }
    return PyLong_FromUnsignedLong(colour);
}

// type_for_name(path) -> the picture type its extension asks for, or None
PyObject *NativeTypeForName(PyObject *, PyObject *args) {
    const char *path = nullptr;
    if (!PyArg_ParseTuple(args, "s", &path)) {
        return nullptr;
    }
    qr_picture_type type;
    if (qr_picture_type_for_name(path, &type) == 0) {
        Py_RETURN_NONE;
    }
    return PyLong_FromLong(type);
}

// type_name(type) -> the picture type's name as the command lines take it ("svg", ...)
PyObject *NativeTypeName(PyObject *, PyObject *args) {
    int type = 0;
    if (!PyArg_ParseTuple(args, "i", &type)) {
        return nullptr;
    }
    if (type < 0 || type >= QR_PICTURE_TYPE_COUNT) {
        PyErr_SetString(PyExc_ValueError, "type_name: no such picture type");
        return nullptr;
    }
    return Py_BuildValue("(sN)", qr_picture_type_name(static_cast<qr_picture_type>(type)),
                         PyBool_FromLong(qr_picture_is_binary(static_cast<qr_picture_type>(type))));
}

PyMethodDef kMethods[] = {
    {"encode", NativeEncode, METH_VARARGS, "Prepares and encodes a text (see qr_encode.make)."},
    {"encode_many", NativeEncodeMany, METH_VARARGS,
     "Prepares and encodes many texts without the GIL (see qr_encode.make_many)."},
    {"draw", NativeDraw, METH_VARARGS, "Draws a packed symbol through the picture layer."},
    {"draw_many", NativeDrawMany, METH_VARARGS, "Draws many symbols without the GIL."},
    {"matrix", NativeMatrix, METH_VARARGS, "The rows of a packed symbol, 1 for dark."},
    {"colour", NativeColour, METH_VARARGS, "Reads RRGGBB or RRGGBBAA as 0xRRGGBBAA."},
    {"type_for_name", NativeTypeForName, METH_VARARGS, "The picture type of a file name."},
    {"type_name", NativeTypeName, METH_VARARGS, "A picture type's name and whether binary."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "qr_encode._native",
                       nullptr,
                       -1,
                       kMethods,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

int AddInt(PyObject *module, const char *name, long value) {
    return PyModule_AddIntConstant(module, name, value);
}

} // namespace

PyMODINIT_FUNC PyInit__native(void) {
    PyObject *module = PyModule_Create(&kModule);
    if (module == nullptr) {
        return nullptr;
    }
    DataOverflowError = PyErr_NewExceptionWithDoc("qr_encode.DataOverflowError",
                                                  "The text does not fit the symbol asked for.",
                                                  PyExc_ValueError, nullptr);
    if (DataOverflowError == nullptr ||
        PyModule_AddObjectRef(module, "DataOverflowError", DataOverflowError) < 0 ||
        AddInt(module, "FAMILY_QR", QR_FAMILY_QR) < 0 ||
        AddInt(module, "FAMILY_MICRO", QR_FAMILY_MICRO) < 0 ||
        AddInt(module, "FAMILY_RMQR", QR_FAMILY_RMQR) < 0 ||
        AddInt(module, "MASK_AUTO", QR_MASK_AUTO) < 0 ||
        AddInt(module, "ECI_AUTO", QR_TEXT_ECI_AUTO) < 0 ||
        AddInt(module, "ECI_ALWAYS", QR_TEXT_ECI_ALWAYS) < 0 ||
        AddInt(module, "ECI_NEVER", QR_TEXT_ECI_NEVER) < 0 ||
        AddInt(module, "TEXT_GS1", QR_TEXT_GS1) < 0 ||
        AddInt(module, "TEXT_GS1_NO_CHECK", QR_TEXT_GS1_NO_CHECK) < 0 ||
        AddInt(module, "TEXT_GS1_STRICT", QR_TEXT_GS1_STRICT) < 0 ||
        AddInt(module, "PICTURE_UTF8", QR_PICTURE_UTF8) < 0 ||
        AddInt(module, "PICTURE_ASCII", QR_PICTURE_ASCII) < 0 ||
        AddInt(module, "PICTURE_SVG", QR_PICTURE_SVG) < 0 ||
        AddInt(module, "PICTURE_PNG", QR_PICTURE_PNG) < 0 ||
        AddInt(module, "PICTURE_PBM", QR_PICTURE_PBM) < 0 ||
        AddInt(module, "PICTURE_BITMAP", QR_PICTURE_BITMAP) < 0 ||
        AddInt(module, "PICTURE_TYPE_COUNT", QR_PICTURE_TYPE_COUNT) < 0 ||
        PyModule_AddStringConstant(module, "KNOWN_EXTENSIONS", qr_picture_known_extensions()) < 0 ||
        AddInt(module, "MAX_SCALE", QR_PICTURE_MAX_SCALE) < 0 ||
        AddInt(module, "MAX_MARGIN", QR_PICTURE_MAX_MARGIN) < 0) {
        Py_XDECREF(DataOverflowError);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
