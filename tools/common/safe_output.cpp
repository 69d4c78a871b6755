// safe_output.cpp - TEMPORARY stand-in until the shared module is merged.
#include "safe_output.h"

#include "file_io.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrtools {

std::string WriteFileSafely(const std::string &path, const void *data, size_t size) {
    const std::string bytes(static_cast<const char *>(data), size);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return "cannot write " + path + ": " + std::strerror(errno);
        }
        size_t done = 0;
        while (done < size) {
            const ssize_t n = write(fd, bytes.data() + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                const std::string reason = std::strerror(errno);
                close(fd);
                return "cannot write " + path + ": " + reason;
            }
            done += static_cast<size_t>(n);
        }
        close(fd);
        return "";
    }
    char resolved[PATH_MAX];
    struct stat link {};
    const bool isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    const std::string target =
        isLink && realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    return qrrender::WriteFileAtomically(target, bytes);
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace qrtools
