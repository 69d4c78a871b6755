// safe_output.cpp - see safe_output.h.
#include "safe_output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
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

// The permissions that open(O_CREAT, 0666) would give a new file. The umask
// can only be read by setting it, so it is read once, on the first call (a
// thread-safe static): threads that each set and restored it could read
// each other's 0 and leave it there, making every later file 0666.
mode_t NewFileMode() {
    static const mode_t mask = [] {
        const mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return 0666 & ~mask;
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

// "PATH." with the name part shortened where needed; the tag follows.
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

// "PATH.tmp-PID-XXXXXX" (or "old-" for a backup): the writer's process ID
// tells a later run whether the file is still in use.
std::string TaggedName(const std::string &file, const char *tag) {
    return TemporaryStem(file) + tag + "-" + std::to_string(getpid()) + "-" + RandomSuffix();
}

// Calls `make` (0 or errno) with fresh tagged names of `file` until one is
// not taken: 0 with `name` set, the first other errno, or EEXIST when every
// attempt met a taken name.
template <typename Make>
int WithFreeTaggedName(const std::string &file, const char *tag, std::string &name, Make make) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string candidate = TaggedName(file, tag);
        const int error = make(candidate);
        if (error != EEXIST) {
            if (error == 0) {
                name = candidate;
            }
            return error;
        }
    }
    return EEXIST;
}

// Whether `name` is a tagged name (stem as NameOf(TemporaryStem(file)) gives
// it, in the same directory) that no live process owns: left by a run that
// was killed.
bool IsStaleTaggedName(const std::string &stem, const std::string &name) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    const std::string rest = name.substr(stem.size());
    if (rest.compare(0, 4, "tmp-") != 0 && rest.compare(0, 4, "old-") != 0) {
        return false;
    }
    const size_t dash = rest.find('-', 4);
    if (dash == std::string::npos || dash == 4 || dash > 4 + 9 ||
        rest.find_first_not_of("0123456789", 4) != dash || rest.size() != dash + 7) {
        return false;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(rest.c_str() + 4));
    // EPERM: alive, another user's.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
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

// The descriptor number that a link in `directory` named `name` stands for
// when the directory is this process's (or this thread's) descriptor
// directory; -1 for another process's.
int OwnDescriptor(const std::string &directory, const std::string &name) {
    if (name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    char *real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) {
        return -1;
    }
    const std::string resolved = real;
    std::free(real);
    const std::string process = "/proc/" + std::to_string(getpid());
    const bool own = resolved == process + "/fd" ||
                     (resolved.compare(0, process.size() + 6, process + "/task/") == 0 &&
                      resolved.size() > 3 && resolved.compare(resolved.size() - 3, 3, "/fd") == 0);
    return own ? std::atoi(name.c_str()) : -1;
}

// Whether this user may not write the file at `path`, by the effective IDs as
// open would judge; EROFS and the like are left to the replacement, which
// reports them.
bool MayNotWrite(const std::string &path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

std::string WriteProtectedMessage(const std::string &path) {
    return "cannot replace " + path + ": it is write-protected (--force replaces it)";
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

// Copies everything in `from` (read from its start) to `to`: 0 or errno.
int CopyContent(int from, int to) {
    unsigned char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        if (const int error = WriteAll(to, buffer, static_cast<size_t>(n))) {
            return error;
        }
        offset += n;
    }
}

constexpr size_t kBufferSize = 65536; // bytes gathered before each write

} // namespace

SafeOutput::~SafeOutput() {
    Discard();
}

std::string SafeOutput::Problem(const char *action, int error) const {
    if (standardOutput_) {
        return std::string("cannot ") + action + " to standard output: " + std::strerror(error);
    }
    return std::string("cannot ") + action + " " + path_ + ": " + std::strerror(error);
}

void SafeOutput::ResolveStandardOutput() {
    path_ = "standard output";
    standardOutput_ = true;
    kind_ = Kind::kDescriptor;
    fd_ = STDOUT_FILENO;
}

std::string SafeOutput::Resolve(const std::string &path) {
    path_ = path;
    if (path.empty()) {
        return Problem("write", ENOENT);
    }
    std::string current = path;
    for (int links = 0;;) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return Problem("write", errno);
            }
            const std::string name = NameOf(current);
            if (name.empty() || name == "." || name == "..") {
                return Problem("write", EISDIR);
            }
            if (IsDescriptorLink(DirectoryOf(current))) {
                // /dev/fd/N for a descriptor that is not open.
                return Problem("write", EBADF);
            }
            file_ = current;
            kind_ = Kind::kReplace;
            return "";
        }
        if (!S_ISLNK(info.st_mode)) {
            file_ = current;
            kind_ = S_ISREG(info.st_mode) ? Kind::kReplace : Kind::kInPlace;
            exists_ = true;
            oldMode_ = info.st_mode & 07777;
            oldOwner_ = info.st_uid;
            oldGroup_ = info.st_gid;
            if (kind_ == Kind::kReplace && refuseWriteProtected_ && MayNotWrite(file_)) {
                kind_ = Kind::kNone;
                return WriteProtectedMessage(path_);
            }
            return "";
        }
        const std::string directory = DirectoryOf(current);
        if (IsDescriptorLink(directory)) {
            file_ = current;
            const int descriptor = OwnDescriptor(directory, NameOf(current));
            kind_ = descriptor >= 0 ? Kind::kDescriptor : Kind::kInPlace;
            fd_ = descriptor;
            return "";
        }
        if (++links > kMaxLinks) {
            return Problem("write", ELOOP);
        }
        std::string target;
        if (const int error = ReadLink(current, target)) {
            return Problem("write", error);
        }
        current = target.front() == '/' ? target : directory + "/" + target;
    }
}

bool SafeOutput::IsTerminal() const {
    if (kind_ == Kind::kDescriptor) {
        return isatty(fd_) != 0;
    }
    if (kind_ != Kind::kInPlace) {
        return false;
    }
    struct stat info {};
    if (stat(file_.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    const int fd = open(file_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal;
}

bool SafeOutput::IsFile() const {
    return kind_ == Kind::kReplace;
}

std::string SafeOutput::Begin(TemporaryFile temporary) {
    buffer_.reserve(kBufferSize);
    switch (kind_) {
    case Kind::kNone:
        return Problem("write", ENOENT);
    case Kind::kDescriptor:
        if (fcntl(fd_, F_GETFD) < 0) {
            return Problem("write", errno);
        }
        return "";
    case Kind::kInPlace:
        do {
            // Blocks on a FIFO until a reader comes, as any writer would.
            fd_ = open(file_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            return Problem("write", errno);
        }
        ownsFd_ = true;
        // A regular file reached through another process's descriptor link
        // is appended to, as that descriptor's owner would.
        if (struct stat info{}; fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) &&
                                fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_APPEND) != 0) {
            const int error = errno;
            Discard();
            return Problem("write", error);
        }
        return "";
    case Kind::kReplace:
        break;
    }
    if (cleanStale_) {
        RemoveStaleTemporaryFiles(file_);
    }
    const std::string directory = DirectoryOf(file_);
    if (temporary == TemporaryFile::kUnnamedWherePossible) {
        fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        // EISDIR and EINVAL: a kernel or file system without O_TMPFILE.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return Problem("write", errno);
        }
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        const int error = CreateNamed();
        if (error != 0) {
            return Problem("write", error);
        }
    }
    ownsFd_ = true;
    // The replacement takes the old file's owner (where permitted: changing
    // it needs privilege) before its mode, since a change of owner clears the
    // set-user-ID and set-group-ID bits.
    if (exists_ && fchown(fd_, oldOwner_, oldGroup_) != 0) {
        // Not permitted: at least the group, which its members may give.
        const int ignored = fchown(fd_, static_cast<uid_t>(-1), oldGroup_);
        (void)ignored;
    }
    if (fchmod(fd_, exists_ ? oldMode_ : NewFileMode()) != 0) {
        const int error = errno;
        Discard();
        return Problem("write", error);
    }
    return "";
}

int SafeOutput::Flush() {
    if (error_ == 0 && !buffer_.empty()) {
        error_ =
            WriteAll(fd_, reinterpret_cast<const unsigned char *>(buffer_.data()), buffer_.size());
    }
    buffer_.clear();
    return error_;
}

void SafeOutput::Write(const void *data, size_t size) {
    if (error_ != 0 || fd_ < 0) {
        return;
    }
    if (buffer_.size() + size > kBufferSize && Flush() != 0) {
        return;
    }
    if (size >= kBufferSize) {
        error_ = WriteAll(fd_, static_cast<const unsigned char *>(data), size);
        return;
    }
    buffer_.append(static_cast<const char *>(data), size);
}

// Creates a named temporary file for fd_ (PATH.tmp-PID-XXXXXX): 0 or errno.
int SafeOutput::CreateNamed() {
    return WithFreeTaggedName(file_, "tmp", temporaryName_, [this](const std::string &name) {
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        return fd_ >= 0 ? 0 : errno;
    });
}

// The unnamed file cannot be given a name here: its content goes to a named
// temporary file, which takes its place as fd_. 0 or errno.
int SafeOutput::MoveToNamed() {
    const int unnamedFd = fd_;
    fd_ = -1;
    unnamed_ = false;
    int error = CreateNamed();
    if (error == 0) {
        error = CopyContent(unnamedFd, fd_);
    }
    close(unnamedFd);
    if (error == 0 && fchmod(fd_, exists_ ? oldMode_ : NewFileMode()) != 0) {
        error = errno;
    }
    if (error == 0 && sync_ && fsync(fd_) != 0) {
        error = errno;
    }
    return error;
}

int SafeOutput::Stage() {
    if (sync_ && !synced_ && fsync(fd_) != 0) {
        return errno;
    }
    synced_ = true;
    if (unnamed_) {
        int error =
            WithFreeTaggedName(file_, "tmp", temporaryName_,
                               [this](const std::string &name) { return GiveName(fd_, name); });
        if (error != 0 && (error = MoveToNamed()) != 0) {
            return error;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    ownsFd_ = false;
    unnamed_ = false;
    if (close(fd) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

int SafeOutput::Place() {
    if (rename(temporaryName_.c_str(), file_.c_str()) != 0) {
        failedAction_ = "replace";
        return errno;
    }
    temporaryName_.clear();
    return 0;
}

// Gives the complete (and, unless told otherwise, synced) temporary file the
// destination's name: 0 or errno (failedAction_ says which step failed).
int SafeOutput::Commit() {
    if (unnamed_ && !exists_) {
        // Nothing to replace: the complete file gets its name in one step.
        if (sync_ && fsync(fd_) != 0) {
            return errno;
        }
        synced_ = true;
        if (GiveName(fd_, file_) == 0) {
            return 0;
        }
    }
    // The gap between naming the temporary file (linkat) and the rename is
    // the only moment at which a kill leaves a file behind: a tagged one,
    // which the next run that writes the same file removes.
    const int error = Stage();
    return error != 0 ? error : Place();
}

std::string SafeOutput::Finish() {
    if (kind_ == Kind::kNone || fd_ < 0) {
        return Problem("write", EBADF);
    }
    int error = Flush();
    if (error == 0 && kind_ == Kind::kReplace) {
        error = Commit();
    } else if (ownsFd_) {
        const int fd = fd_;
        fd_ = -1;
        ownsFd_ = false;
        if (close(fd) != 0 && error == 0 && errno != EINTR) {
            error = errno;
        }
    }
    if (error != 0) {
        const std::string problem = Problem(failedAction_, error);
        Discard();
        return problem;
    }
    Discard();
    return "";
}

void SafeOutput::Discard() {
    if (ownsFd_ && fd_ >= 0) {
        close(fd_); // an unnamed file disappears with its descriptor
    }
    fd_ = ownsFd_ ? -1 : fd_;
    ownsFd_ = false;
    if (!temporaryName_.empty()) {
        unlink(temporaryName_.c_str());
        temporaryName_.clear();
    }
    buffer_.clear();
}

namespace {

// Holds SIGINT, SIGTERM and SIGHUP from construction to destruction, when
// those pending take effect.
class HeldSignals {
  public:
    HeldSignals() {
        sigemptyset(&held_);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&held_, signal);
        }
        sigprocmask(SIG_BLOCK, &held_, &before_);
    }
    ~HeldSignals() {
        sigprocmask(SIG_SETMASK, &before_, nullptr);
    }
    HeldSignals(const HeldSignals &) = delete;
    HeldSignals &operator=(const HeldSignals &) = delete;

    bool Pending() const {
        sigset_t pending;
        if (sigpending(&pending) != 0) {
            return false;
        }
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            // One that was blocked already, or is ignored (as SIGINT is for a
            // job in the background), would not have stopped the program.
            struct sigaction action {};
            if (sigismember(&pending, signal) == 1 && sigismember(&before_, signal) == 0 &&
                sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
                return true;
            }
        }
        return false;
    }

  private:
    sigset_t held_;
    sigset_t before_;
};

// Links the regular file at `path`, if there is one, to a backup name beside
// it: 0 (with `backup` set, or left empty when there is none) or errno.
int BackUp(const std::string &path, std::string &backup) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return EISDIR;
    }
    return WithFreeTaggedName(path, "old", backup, [&path](const std::string &name) {
        return link(path.c_str(), name.c_str()) == 0 ? 0 : errno;
    });
}

// What one step of a set's replacement did, so that it can be undone.
struct SetFile {
    std::string path;
    std::string backup;   // "" when there was no file to keep
    bool changed = false; // replaced, or removed
};

// Puts every changed file back as its backup was, and removes the backups.
void RollBack(std::vector<SetFile> &files) {
    for (SetFile &file : files) {
        if (!file.changed) {
            continue;
        }
        if (file.backup.empty()) {
            unlink(file.path.c_str()); // a part that had no old file
        } else if (rename(file.backup.c_str(), file.path.c_str()) == 0) {
            file.backup.clear();
        }
    }
    for (const SetFile &file : files) {
        if (!file.backup.empty()) {
            unlink(file.backup.c_str());
        }
    }
}

} // namespace

std::string FinishTogether(const std::vector<SafeOutput *> &outputs,
                           const std::vector<std::string> &stale) {
    const HeldSignals held;
    const auto dropAll = [&](const std::string &problem) {
        for (SafeOutput *output : outputs) {
            output->Discard();
        }
        return problem;
    };
    const std::string interrupted =
        outputs.empty() ? std::string() : outputs.front()->Problem("replace", EINTR);
    // Every part complete, synced and named before anything is replaced.
    std::vector<SafeOutput *> replaced;
    for (SafeOutput *output : outputs) {
        if (output->kind_ != SafeOutput::Kind::kReplace) {
            const std::string problem = output->Finish();
            if (!problem.empty()) {
                return dropAll(problem);
            }
            continue;
        }
        if (output->fd_ < 0) {
            return dropAll(output->Problem("write", EBADF));
        }
        int error = output->Flush();
        if (error == 0) {
            error = output->Stage();
        }
        if (error != 0) {
            return dropAll(output->Problem(output->failedAction_, error));
        }
        replaced.push_back(output);
    }
    std::vector<SetFile> files;
    for (const SafeOutput *output : replaced) {
        files.push_back({output->file_, "", false});
    }
    for (const std::string &path : stale) {
        files.push_back({path, "", false});
    }
    const auto fail = [&](const std::string &problem) {
        RollBack(files);
        return dropAll(problem);
    };
    for (SetFile &file : files) {
        if (const int error = BackUp(file.path, file.backup)) {
            return fail("cannot replace " + file.path + ": " + std::strerror(error));
        }
    }
    if (held.Pending()) {
        return fail(interrupted);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        int error = 0;
        if (i < replaced.size()) {
            error = replaced[i]->Place();
        } else if (!files[i].backup.empty() && unlink(files[i].path.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            return fail("cannot replace " + files[i].path + ": " + std::strerror(error));
        }
        files[i].changed = i < replaced.size() || !files[i].backup.empty();
    }
    if (held.Pending()) {
        return fail(interrupted);
    }
    for (const SetFile &file : files) {
        if (!file.backup.empty()) {
            unlink(file.backup.c_str());
        }
    }
    return dropAll("");
}

std::string WriteFileSafely(const std::string &path, const void *data, size_t size,
                            TemporaryFile temporary) {
    SafeOutput output;
    output.SetCleanStale(true);
    std::string problem = output.Resolve(path);
    if (problem.empty()) {
        problem = output.Begin(temporary);
    }
    if (!problem.empty()) {
        return problem;
    }
    output.Write(data, size);
    return output.Finish();
}

std::string WriteFileSafely(const std::string &path, const void *data, size_t size) {
    return WriteFileSafely(path, data, size, TemporaryFile::kUnnamedWherePossible);
}

std::string WriteProtectionProblem(const std::string &path) {
    return MayNotWrite(path) ? WriteProtectedMessage(path) : "";
}

int RemoveStaleTemporaryFiles(const std::string &file) {
    DIR *directory = opendir(DirectoryOf(file).c_str());
    if (directory == nullptr) {
        return 0;
    }
    int removed = 0;
    const std::string prefix = TemporaryStem(file);
    const std::string stem = NameOf(prefix);
    const std::string directoryPart = prefix.substr(0, prefix.size() - stem.size());
    while (const dirent *entry = readdir(directory)) {
        // Gone already: another run cleaned it.
        if (IsStaleTaggedName(stem, entry->d_name) &&
            unlink((directoryPart + entry->d_name).c_str()) == 0) {
            ++removed;
        }
    }
    closedir(directory);
    return removed;
}

void IgnoreFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace qrtools
