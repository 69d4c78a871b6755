// file_io.h - reading the bitmap, with the system's reason on every failure.
#ifndef QR_RENDER_FILE_IO_H
#define QR_RENDER_FILE_IO_H

#include <string>

namespace qrrender {

// ReadInputFile returns an empty string on success, otherwise one line saying
// what failed and why (strerror), without the program name.

// Reads the whole file; the path "-" stands for standard input. Refuses files larger than 64 KiB
// without reading them to the end: no symbol is near that size, and FILE could be a device that
// never ends.
std::string ReadInputFile(const std::string &path, std::string &bytes);

// Pictures go out through qrtools::SafeOutput (tools/common/destination.h).

} // namespace qrrender

#endif // QR_RENDER_FILE_IO_H
