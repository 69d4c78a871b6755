// file_io.cpp - reading the bitmap.
#include "file_io.h"

#include "read_all.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qrrender {

namespace {

// Reads a named file or standard input into memory, up to 64 KiB, and turns each failure into one
// line of text for the caller.
constexpr size_t kReadLimit = 64 * 1024;

std::string Reason() {
    return std::strerror(errno);
}

// Standard input stays open: it belongs to the caller.
void CloseInput(int fd) {
    if (fd != STDIN_FILENO) {
        close(fd);
    }
}

} // namespace

std::string ReadInputFile(const std::string &path, std::string &bytes) {
    int fd = STDIN_FILENO;
    if (path != "-") {
        do {
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        return "cannot open: " + Reason();
    }
    std::string content;
    switch (qrtools::ReadAll(fd, kReadLimit, content)) {
    case qrtools::ReadStatus::kFailed: {
        // The reason is copied before the close, because close can set errno itself and the
        // message would then name the wrong error.
        const std::string reason = Reason();
        CloseInput(fd);
        return "cannot read: " + reason;
    }
    case qrtools::ReadStatus::kTooLarge:
        CloseInput(fd);
        return "is larger than 64 KiB; a symbol of version 1 to 40 has at most 3917 bytes";
    case qrtools::ReadStatus::kComplete:
        break;
    }
    CloseInput(fd);
    // Handed over only after a complete read, so the caller's string keeps its old content on
    // every failure.
    bytes = std::move(content);
    return "";
}

} // namespace qrrender
