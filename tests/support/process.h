// Test helpers for programs and functions that talk on standard output.
#ifndef QR_TEST_SUPPORT_PROCESS_H
#define QR_TEST_SUPPORT_PROCESS_H

#include <functional>
#include <string>
#include <vector>

namespace qrtest {

// Redirects file descriptor 1 of this process into a temporary file from
// construction until Finish() (or destruction), so that output written with
// printf or write(1, ...) can be compared byte for byte.
class StdoutCapture {
  public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Restores standard output and returns everything written meanwhile.
    std::string Finish();

  private:
    int saved_ = -1;
    int file_ = -1;
    std::string text_;
};

struct ProcessOptions {
    std::string cwd;               // working directory of the child; empty: inherit
    std::string stdoutPath;        // file opened as the child's stdout; empty: captured
    std::function<void()> inChild; // run in the child between fork and exec
    // Opens the channel that captures the child's standard output, in place of
    // pipe(2) and with its contract: fds[0] is read here, fds[1] becomes the
    // child's stdout, 0 on success. A pseudo-terminal fits: its EIO once the
    // child has exited ends the output like an end of file. (The initializer
    // keeps brace lists of the first three fields free of missing-field
    // warnings.)
    std::function<int(int fds[2])> openStdout = nullptr;
};

struct ProcessResult {
    int status = -1; // exit status, or 128 + signal number when killed
    std::string out; // captured standard output (empty when redirected)
    std::string err; // captured standard error
};

// Runs `program` with `args` (argv[1]...) and waits for it. Standard input is
// /dev/null. Throws std::runtime_error when the child cannot be started.
ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
                         const ProcessOptions &options = {});

// For ProcessOptions::inChild: caps the size of the files the child writes
// at `bytes` and ignores SIGXFSZ, so that a write past the cap fails with
// EFBIG, as on a full disk, instead of killing the child. Exits with status
// 125 when the cap cannot be set.
void LimitFileSize(unsigned long bytes);

// A fresh directory under $TMPDIR (or /tmp), removed with its content by the
// destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const {
        return path_;
    }

  private:
    std::string path_;
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);
// Names of the entries of a directory, without "." and "..", sorted.
std::vector<std::string> ListDir(const std::string &path);

} // namespace qrtest

#endif // QR_TEST_SUPPORT_PROCESS_H
