// read_all.cpp - reading a file descriptor to its end, up to a limit.
#include "read_all.h"

#include <cerrno>
#include <unistd.h>

namespace qrtools {

ReadStatus ReadAll(int fd, size_t limit, std::string &content) {
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadStatus::kFailed;
        }
        if (n == 0) {
            return ReadStatus::kComplete;
        }
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > limit) {
            return ReadStatus::kTooLarge;
        }
    }
}

} // namespace qrtools
