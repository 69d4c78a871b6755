// gs1_wasm.cpp - the second WebAssembly module of the npm package,
// dist/gs1.wasm: the GS1 check of the text layer (qr_gs1_parse, its AI table
// and linters), which only gs1: true calls, so that the wrapper loads it at
// first use and the common path does not carry it. Its own buffers of static
// storage; libc.cpp has the C library functions the check calls.
#include "qr_gs1.h"

#include <stddef.h>

#define QRJS_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// As qr_wasm.cpp's text buffer, with room for the brackets of GS1's
// bracketed form.
constexpr size_t kTextBytes = 16384;
// The GS1 check's lines: the problem, or as many warning lines as fit.
constexpr size_t kMessageBytes = 8192;

char g_text[kTextBytes + 1];
char g_elements[kTextBytes + 1];
char g_messages[kMessageBytes];
qr_gs1_result g_gs1;

} // namespace

// Where the wrapper writes the bracketed text.
QRJS_EXPORT("gs1_text") char *Gs1Text() {
    return g_text;
}

// GS1's bracketed form (the text's `length` bytes) to the element string in
// gs1_elements: a QR_GS1_* status, the lengths in gs1_result, the lines in
// gs1_messages (NUL-terminated).
QRJS_EXPORT("gs1") int Gs1(size_t length, unsigned flags) {
    if (length > kTextBytes) {
        return QR_GS1_ARGUMENT;
    }
    return qr_gs1_parse(g_text, length, flags, g_elements, sizeof g_elements, g_messages,
                        sizeof g_messages, &g_gs1);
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
