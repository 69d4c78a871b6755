// read_all.h - reading a file descriptor to its end, up to a limit, as
// qr-encode reads its text and qr-render its bitmap.
#ifndef QR_TOOLS_READ_ALL_H
#define QR_TOOLS_READ_ALL_H

#include <cstddef>
#include <string>

namespace qrtools {

enum class ReadStatus {
    kComplete, // the end was reached: `content` holds everything
    kFailed,   // a read failed; errno says why
    kTooLarge, // more than the limit arrived; the rest was not read
};

// Reads `fd` to its end into `content`, resuming after signals. Stops as soon
// as more than `limit` bytes have arrived, so that a device that never ends is
// not read forever. The descriptor stays open.
ReadStatus ReadAll(int fd, size_t limit, std::string &content);

} // namespace qrtools

#endif // QR_TOOLS_READ_ALL_H
