// file_io.cpp - reading the bitmap and writing the picture.
#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrrender {

namespace {

constexpr size_t kReadLimit = 64 * 1024;

std::string Reason() {
    return std::strerror(errno);
}

// Writes everything, resuming after signals and short writes.
bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// mkstemp creates files readable by the owner only; give the new file the
// permissions any other newly created file would get.
mode_t DefaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string reason = Reason();
            CloseInput(fd);
            return "cannot read: " + reason;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > kReadLimit) {
            CloseInput(fd);
            return "is larger than 64 KiB; a symbol of version 1 to 40 has at most 3917 bytes";
        }
    }
    CloseInput(fd);
    bytes = std::move(content);
    return "";
}

std::string WriteToStandardOutput(const std::string &data) {
    if (!WriteAll(STDOUT_FILENO, data)) {
        return "cannot write to standard output: " + Reason();
    }
    return "";
}

std::string WriteFileAtomically(const std::string &path, const std::string &data) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        return "cannot write " + path + ": " + Reason();
    }
    std::string problem;
    if (fchmod(fd, DefaultFileMode()) != 0 || !WriteAll(fd, data) || fsync(fd) != 0) {
        problem = "cannot write " + path + ": " + Reason();
    }
    if (close(fd) != 0 && problem.empty()) {
        problem = "cannot write " + path + ": " + Reason();
    }
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot replace " + path + ": " + Reason();
    }
    if (!problem.empty()) {
        unlink(temporary.c_str());
    }
    return problem;
}

} // namespace qrrender
