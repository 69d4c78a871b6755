// libc.cpp - the few C library functions the engine and the GS1 check
// call, for modules built without a C library (both of the package's .wasm
// files link it); memcpy, memmove and memset as bulk-memory instructions.
#include <stddef.h>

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
