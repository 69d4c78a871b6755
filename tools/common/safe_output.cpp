// safe_output.cpp - see safe_output.h.
#include "safe_output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace qrtools {
namespace {

constexpr int kMaxLinks = 40;               // the kernel's own limit before ELOOP
constexpr size_t kMaxTemporaryStem = 200;   // keeps "NAME.XXXXXX" within NAME_MAX
constexpr int kTemporaryNameAttempts = 100; // random names tried before giving up

std::string Problem(const char *action, const std::string &path, int error) {
    return std::string("cannot ") + action + " " + path + ": " + std::strerror(error);
}

// Writes everything, resuming after signals and short writes: 0 or errno.
int WriteAll(int fd, const unsigned char *bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The permissions that open(O_CREAT, 0666) would give a new file.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the temporary file the permissions of a new file, writes the bytes and
// syncs them: 0 or errno.
int Fill(int fd, const unsigned char *bytes, size_t size) {
    if (fchmod(fd, NewFileMode()) != 0) {
        return errno;
    }
    if (const int error = WriteAll(fd, bytes, size)) {
        return error;
    }
    return fsync(fd) != 0 ? errno : 0;
}

std::string DirectoryOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "PATH." with the name part shortened where needed; random characters follow.
std::string TemporaryStem(const std::string &file) {
    const std::string name = NameOf(file);
    return file.substr(0, file.size() - name.size()) + name.substr(0, kMaxTemporaryStem) + ".";
}

std::string RandomSuffix() {
    static const char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Only a collision is at stake, and the caller retries on one.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(getpid()) << 20) ^
                              static_cast<unsigned long>(std::rand());
        for (unsigned char &byte : random) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed * 6364136223846793005UL + 1442695040888963407UL;
            byte ^= static_cast<unsigned char>(mixed >> 33);
        }
    }
    std::string suffix(sizeof random, 'X');
    for (size_t i = 0; i < sizeof random; ++i) {
        suffix[i] = kCharacters[random[i] % (sizeof kCharacters - 1)];
    }
    return suffix;
}

int ReadLink(const std::string &path, std::string &target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), &buffer[0], buffer.size());
        if (n < 0) {
            return errno;
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            target = buffer;
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// /dev/stdout leads to /proc/self/fd/1, whose "target" names an open file
// description (a pipe, a terminal, a file the shell opened), not a path that
// could be replaced.
bool IsDescriptorLink(const std::string &directory) {
    struct statfs info {};
    return statfs(directory.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Where the bytes go, symbolic links followed.
struct Destination {
    std::string file;     // the path of the file itself
    bool inPlace = false; // a device, FIFO, directory or descriptor link: write into it
    bool exists = false;  // a regular file is there to be replaced
};

// 0 or errno.
int Resolve(const std::string &path, Destination &destination) {
    if (path.empty()) {
        return ENOENT;
    }
    std::string current = path;
    for (int links = 0;;) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return errno;
            }
            const std::string name = NameOf(current);
            if (name.empty() || name == "." || name == "..") {
                return EISDIR;
            }
            destination.file = current;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            destination.file = current;
            destination.inPlace = !S_ISREG(info.st_mode);
            destination.exists = true;
            return 0;
        }
        const std::string directory = DirectoryOf(current);
        if (IsDescriptorLink(directory)) {
            destination.file = current;
            destination.inPlace = true;
            return 0;
        }
        if (++links > kMaxLinks) {
            return ELOOP;
        }
        std::string target;
        if (const int error = ReadLink(current, target)) {
            return error;
        }
        current = target.front() == '/' ? target : directory + "/" + target;
    }
}

std::string WriteInPlace(const std::string &path, const Destination &destination,
                         const unsigned char *bytes, size_t size) {
    int fd;
    do {
        // Blocks on a FIFO until a reader comes, as any writer would.
        fd = open(destination.file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Problem("write", path, errno);
    }
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, bytes, size);
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    return error != 0 ? Problem("write", path, error) : "";
}

// Links the unnamed file open as `fd` to `name`: 0 or errno.
int GiveName(int fd, const std::string &name) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, link, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const int error = errno;
    if (error != ENOENT) {
        return error;
    }
    // No /proc: the direct form, which needs CAP_DAC_READ_SEARCH.
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    return errno;
}

// The replacement through an unnamed temporary file. Returns false, having
// changed nothing, when the file system offers no unnamed file or the file
// cannot be given a name; the named route is then taken.
bool ReplaceThroughUnnamedFile(const std::string &path, const Destination &destination,
                               const unsigned char *bytes, size_t size, std::string &problem) {
    const int fd =
        open(DirectoryOf(destination.file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // EISDIR and EINVAL: a kernel or file system without O_TMPFILE.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return false;
        }
        problem = Problem("write", path, errno);
        return true;
    }
    if (const int error = Fill(fd, bytes, size)) {
        close(fd); // the file has no name: closing it removes it
        problem = Problem("write", path, error);
        return true;
    }
    // Nothing to replace: the complete file gets its name in one step.
    int error = destination.exists ? EEXIST : GiveName(fd, destination.file);
    for (int attempt = 0; error == EEXIST && attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = TemporaryStem(destination.file) + RandomSuffix();
        error = GiveName(fd, temporary);
        if (error == 0 && rename(temporary.c_str(), destination.file.c_str()) != 0) {
            // The gap between linkat and rename is the only moment at which a
            // kill leaves a file behind.
            const int renameError = errno;
            unlink(temporary.c_str());
            close(fd);
            problem = Problem("replace", path, renameError);
            return true;
        }
    }
    // The data were synced, so closing has nothing left to report.
    close(fd);
    if (error != 0) {
        return false;
    }
    problem.clear();
    return true;
}

std::string ReplaceThroughNamedFile(const std::string &path, const Destination &destination,
                                    const unsigned char *bytes, size_t size) {
    std::string temporary = TemporaryStem(destination.file) + "XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        return Problem("write", path, errno);
    }
    int error = Fill(fd, bytes, size);
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return Problem("write", path, error);
    }
    if (rename(temporary.c_str(), destination.file.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
        return Problem("replace", path, error);
    }
    return "";
}

} // namespace

std::string WriteFileSafely(const std::string &path, const void *data, size_t size,
                            TemporaryFile temporary) {
    const auto *bytes = static_cast<const unsigned char *>(data);
    Destination destination;
    if (const int error = Resolve(path, destination)) {
        return Problem("write", path, error);
    }
    if (destination.inPlace) {
        return WriteInPlace(path, destination, bytes, size);
    }
    std::string problem;
    if (temporary == TemporaryFile::kUnnamedWherePossible &&
        ReplaceThroughUnnamedFile(path, destination, bytes, size, problem)) {
        return problem;
    }
    return ReplaceThroughNamedFile(path, destination, bytes, size);
}

std::string WriteFileSafely(const std::string &path, const void *data, size_t size) {
    return WriteFileSafely(path, data, size, TemporaryFile::kUnnamedWherePossible);
}

void IgnoreFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace qrtools
