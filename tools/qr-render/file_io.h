// file_io.h - reading the bitmap and writing the picture, with the system's
// reason on every failure.
#ifndef QR_RENDER_FILE_IO_H
#define QR_RENDER_FILE_IO_H

#include <string>

namespace qrrender {

// Each function returns an empty string on success, otherwise one line saying
// what failed and why (strerror), without the program name.

// Reads the whole file; the path "-" stands for standard input. Refuses files larger than 64 KiB
// without reading them to the end: no symbol is near that size, and FILE could be a device that
// never ends.
std::string ReadInputFile(const std::string &path, std::string &bytes);

// Writes all of `data` to file descriptor 1.
std::string WriteToStandardOutput(const std::string &data);

// Writes `data` to a new temporary file beside `path` and renames it over
// `path`, so readers see either the old file or the complete new one, never a
// truncated one. The temporary file is removed on every failure.
std::string WriteFileAtomically(const std::string &path, const std::string &data);

} // namespace qrrender

#endif // QR_RENDER_FILE_IO_H
