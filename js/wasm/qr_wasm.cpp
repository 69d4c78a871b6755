// qr_wasm.cpp - the WebAssembly module of the npm package: the engine
// (qr_encode, qr_capacity, the structured-append split), the GS1 check of
// the text layer (qr_gs1_parse) and the Shift JIS table of its text rules
// (sjis_table.inc, read by js/lib/text.js), over buffers of static storage that the
// JavaScript wrapper (js/lib/core.js) reads and writes through the module's
// memory. The module imports nothing: the few C library functions the
// sources call are defined here, memcpy and memset as bulk-memory
// instructions.
#include "qr_encode.h"
#include "qr_gs1.h"

#include <stddef.h>

#include "sjis_table.inc"

#define QRJS_EXPORT(name) extern "C" __attribute__((export_name(name)))

extern "C" {

void *memcpy(void *to, const void *from, size_t size) {
    __builtin_memcpy(to, from, size); // memory.copy with -mbulk-memory
    return to;
}

void *memmove(void *to, const void *from, size_t size) {
    __builtin_memmove(to, from, size); // memory.copy handles overlap
    return to;
}

void *memset(void *to, int value, size_t size) {
    __builtin_memset(to, value, size); // memory.fill
    return to;
}

int memcmp(const void *a, const void *b, size_t size) {
    const unsigned char *x = static_cast<const unsigned char *>(a);
    const unsigned char *y = static_cast<const unsigned char *>(b);
    for (size_t i = 0; i < size; ++i) {
        if (x[i] != y[i]) {
            return x[i] < y[i] ? -1 : 1;
        }
    }
    return 0;
}

size_t strlen(const char *text) {
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

const char *strchr(const char *text, int c) {
    for (;; ++text) {
        if (*text == static_cast<char>(c)) {
            return text;
        }
        if (*text == '\0') {
            return nullptr;
        }
    }
}

} // extern "C"

namespace {

// The longest text the wrapper hands over: more than any symbol holds (7,089
// digits), with room for the brackets of GS1's bracketed form.
constexpr size_t kTextBytes = 16384;
// The GS1 check's lines: the problem, or as many warning lines as fit.
constexpr size_t kMessageBytes = 8192;
constexpr int kMaxParts = 16; // ISO/IEC 18004: a sequence has at most 16 symbols

unsigned char g_text[kTextBytes + 1];
char g_elements[kTextBytes + 1];
char g_messages[kMessageBytes];
alignas(8) unsigned char g_workspace[QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL)];
unsigned char g_bitmap[QR_BITMAP_BYTES(QR_VERSION_MAX_FULL)];
qr_options g_options;
qr_symbol_info g_info;
qr_gs1_result g_gs1;
size_t g_ends[kMaxParts];

} // namespace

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

// GS1's bracketed form (the text's `length` bytes) to the element string in
// gs1_elements: a QR_GS1_* status, the lengths in gs1_result, the lines in
// gs1_messages (NUL-terminated).
QRJS_EXPORT("gs1") int Gs1(size_t length, unsigned flags) {
    if (length > kTextBytes) {
        return QR_GS1_ARGUMENT;
    }
    return qr_gs1_parse(reinterpret_cast<const char *>(g_text), length, flags, g_elements,
                        sizeof g_elements, g_messages, sizeof g_messages, &g_gs1);
}
QRJS_EXPORT("gs1_elements") char *Gs1Elements() {
    return g_elements;
}
QRJS_EXPORT("gs1_messages") char *Gs1Messages() {
    return g_messages;
}
QRJS_EXPORT("gs1_result") qr_gs1_result *Gs1Result() {
    return &g_gs1;
}

// The Shift JIS table (sjis_table.inc) and its size.
QRJS_EXPORT("sjis_table") const unsigned char *SjisTable() {
    return kSjisTable;
}
QRJS_EXPORT("sjis_table_bytes") size_t SjisTableBytes() {
    return sizeof kSjisTable;
}

// Columns and rows of a version of a family, for the size names (R7x43...).
QRJS_EXPORT("size_of") int *SizeOf(int family, int version) {
    static int size[2];
    if (qr_symbol_size(family, version, &size[0], &size[1]) != 0) {
        size[0] = size[1] = 0;
    }
    return size;
}
