// The texts of the callgrind probes: the longest repetition of a fill (digits
// or a URL) that qr_encode fits with the given options.
#ifndef QR_BENCH_LONGEST_TEXT_H
#define QR_BENCH_LONGEST_TEXT_H

#include "qr_encode.h"

#include <cstddef>
#include <string>

// Grows the text by halves from `firstStep` bytes down to 1, keeping each
// longer text that still fits: the longest that fits, up to 2 * firstStep - 1
// bytes.
inline std::string LongestFittingText(const qr_options &options, bool numeric, size_t firstStep,
                                      void *workspace, size_t workspaceBytes, unsigned char *bitmap,
                                      size_t bitmapBytes) {
    const std::string fill =
        numeric ? "3141592653589793238462643383279502884197169399375105820974944592"
                : "https://example.org/a-path?query=value&more=abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (size_t step = firstStep; step > 0; step /= 2) {
        std::string longer = text;
        while (longer.size() < text.size() + step) {
            longer += fill[longer.size() % fill.size()];
        }
        if (qr_encode(&options, longer.data(), longer.size(), workspace, workspaceBytes, bitmap,
                      bitmapBytes, nullptr) > 0) {
            text = longer;
        }
    }
    return text;
}

#endif // QR_BENCH_LONGEST_TEXT_H
