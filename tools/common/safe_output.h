// safe_output.h - TEMPORARY stand-in until the shared module is merged.
#ifndef QR_TOOLS_SAFE_OUTPUT_H
#define QR_TOOLS_SAFE_OUTPUT_H

#include <cstddef>
#include <string>

namespace qrtools {

// Returns "" or a one-line reason.
std::string WriteFileSafely(const std::string &path, const void *data, size_t size);
void IgnoreFileSizeSignal();

} // namespace qrtools

#endif
