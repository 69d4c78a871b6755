// qr_wasm.cpp - the WebAssembly module of the npm package, dist/qr.wasm:
// the engine (qr_encode, qr_capacity, the structured-append split, the
// symbol sizes) over buffers of static storage that the JavaScript wrapper
// (js/lib/core.js) reads and writes through the module's memory. The module
// imports nothing; libc.cpp has the C library functions the engine calls.
// The GS1 check is a module of its own (gs1_wasm.cpp), loaded at first use.
#include "qr_char_class.h"
#include "qr_ecc.h"
#include "qr_encode.h"

#include <stddef.h>

#define QRJS_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// The longest text the wrapper hands over: more than any symbol holds (7,089
// digits).
constexpr size_t kTextBytes = 16384;
constexpr int kMaxParts = 16; // ISO/IEC 18004: a sequence has at most 16 symbols

unsigned char g_text[kTextBytes + 1];
alignas(8) unsigned char g_workspace[QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL)];
unsigned char g_bitmap[QR_BITMAP_BYTES(QR_VERSION_MAX_FULL)];
qr_options g_options;
qr_symbol_info g_info;
size_t g_ends[kMaxParts];

} // namespace

// The engine's tables that this build computes instead of storing
// (QR_TABLES_AT_LOAD): scripts/build.mjs makes this export the module's
// start function, which instantiation runs before any other call.
QRJS_EXPORT("init") void Init() {
    qrenc::qr_ecc_tables_fill();
    qrenc::qr_rmqr_tables_fill();
}

// Where the wrapper writes the text, and how much it may write.
QRJS_EXPORT("text") unsigned char *Text() {
    return g_text;
}
QRJS_EXPORT("text_bytes") size_t TextBytes() {
    return kTextBytes;
}
// The options, reset to qr_options_init's defaults; the wrapper sets fields.
QRJS_EXPORT("options") qr_options *Options() {
    qr_options_init(&g_options);
    return &g_options;
}
QRJS_EXPORT("info") qr_symbol_info *Info() {
    return &g_info;
}
QRJS_EXPORT("bitmap") unsigned char *Bitmap() {
    return g_bitmap;
}

// Encodes `length` bytes of the text from `offset` under the options: the
// symbol's width or a QR_ERROR_*.
QRJS_EXPORT("encode") int Encode(size_t offset, size_t length) {
    if (offset > kTextBytes || length > kTextBytes - offset) {
        return QR_ERROR_ARGUMENT;
    }
    return qr_encode(&g_options, g_text + offset, length, g_workspace, sizeof g_workspace, g_bitmap,
                     sizeof g_bitmap, &g_info);
}

QRJS_EXPORT("capacity") int Capacity(int version, int mode) {
    return qr_capacity(&g_options, version, mode);
}

// The structured-append split of the text's `length` bytes into at most
// max_parts: the part count (the ends in sa_ends) or a QR_ERROR_*.
QRJS_EXPORT("sa_split") int SaSplit(size_t length, int max_parts) {
    if (length > kTextBytes || max_parts > kMaxParts) {
        return QR_ERROR_ARGUMENT;
    }
    return qr_sa_split(&g_options, g_text, length, max_parts, g_ends, g_workspace,
                       sizeof g_workspace);
}
QRJS_EXPORT("sa_ends") size_t *SaEnds() {
    return g_ends;
}
QRJS_EXPORT("sa_parity") unsigned SaParity(size_t length) {
    return qr_sa_parity(g_text, length > kTextBytes ? 0 : length);
}

// Columns and rows of a version of a family, for the size names (R7x43...).
QRJS_EXPORT("size_of") int *SizeOf(int family, int version) {
    static int size[2];
    if (qr_symbol_size(family, version, &size[0], &size[1]) != 0) {
        size[0] = size[1] = 0;
    }
    return size;
}
