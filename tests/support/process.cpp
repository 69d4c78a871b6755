/*
 * Captures what the test process or a child program prints, and gives tests scratch directories
 * and small file helpers. RunProcess forks, wires up the child's standard descriptors, drains both
 * output channels in one poll loop and only then collects the exit status. StdoutCapture swaps
 * descriptor 1 for an unlinked temporary file and puts the old one back in Finish. In the parent,
 * checked failures become std::runtime_error; the child can only report its own through reserved
 * exit codes.
 */
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qrtest {
namespace {

// Takes the reason from errno as it stands on entry, so the failed call should be the last one to
// have set it.
std::runtime_error SystemError(const std::string &what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// An unlinked temporary file, open for reading and writing.
int AnonymousFile() {
    const char *dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/qrtest.XXXXXX";
    // mkstemp replaces the six X's in place, which is why name is a writable string; the message
    // below then shows that buffer.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw SystemError("mkstemp " + name);
    }
    // The open descriptor keeps the file alive without a name, so nothing is left behind even when
    // a test aborts.
    unlink(name.c_str());
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    // A descriptor made with dup2 shares its file offset with the original, so after a capture the
    // offset stands at the end of the text.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

void RemoveTree(const std::string &path) {
    struct stat st;
    // lstat does not follow symbolic links: a link is unlinked itself and its target is left
    // alone.
    if (lstat(path.c_str(), &st) != 0) {
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700); // a test may have taken away our permissions
        for (const std::string &name : ListDir(path)) {
            RemoveTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

} // namespace

StdoutCapture::StdoutCapture() {
    // Text buffered before the capture must still reach the real standard output, not the file.
    std::fflush(stdout);
    file_ = AnonymousFile();
    saved_ = dup(STDOUT_FILENO);
    dup2(file_, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
    Finish();
}

std::string StdoutCapture::Finish() {
    // saved_ doubles as the "still capturing" flag, so a second call, such as the destructor's,
    // just returns the stored text.
    if (saved_ >= 0) {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
        text_ = ReadAll(file_);
        close(file_);
        file_ = -1;
    }
    return text_;
}

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         const ProcessOptions &options) {
    // Pipes rather than files: a child under a file size limit can still
    // report on them.
    int outPipe[2];
    int errPipe[2];
    if ((options.openStdout ? options.openStdout(outPipe) : pipe(outPipe)) != 0) {
        throw SystemError("opening the standard output channel");
    }
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw SystemError("pipe");
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);

    // fork copies unflushed stdio buffers, and code in the child that flushes would write that
    // text a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        throw SystemError("fork");
    }
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        int out = outPipe[1];
        if (!options.stdoutPath.empty()) {
            // Without O_CREAT the file must already exist. The capture channel then gets no output
            // and result.out stays empty.
            out = open(options.stdoutPath.c_str(), O_WRONLY);
        }
        if (in < 0 || out < 0) {
            // _exit skips the atexit handlers and stdio buffers inherited from the parent. Status
            // 126 means that the setup failed, 127 that execv did.
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(errPipe[0]);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
            _exit(126);
        }
        // Comes after the redirections and chdir, so the callback sees the child's final
        // descriptors and directory.
        if (options.inChild) {
            options.inChild();
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output and the
    // loop below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    ProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int remaining = 2;
    // Both channels are served together: reading one to its end first could deadlock with a child
    // blocked on the other, full pipe.
    while (remaining > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips entries with a negative descriptor, so the other channel can go on
                // alone.
                fds[i].fd = -1;
                --remaining;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw SystemError("waitpid");
        }
    }
    // A child that exits with 3 gives 3; one killed by SIGKILL (9) gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

void LimitFileSize(unsigned long bytes) {
    // An ignored signal stays ignored across execv, and the limit is kept too, so both reach the
    // program.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        _exit(125);
    }
}

TempDir::TempDir() {
    const char *dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/qrtest.XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        throw SystemError("mkdtemp " + name);
    }
    path_ = name;
}

TempDir::~TempDir() {
    RemoveTree(path_);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors of buffered writes; the stream's destructor would swallow
    // them.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Uses lstat, so a dangling symbolic link counts as existing.
bool FileExists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDir(const std::string &path) {
    std::vector<std::string> names;
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr) {
        throw SystemError("opendir " + path);
    }
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    // readdir gives no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace qrtest
