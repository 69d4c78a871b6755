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
    // When not negative: the child is sent SIGKILL once this many microseconds
    // have passed since the fork, unless it has exited by then.
    long killAfterMicroseconds = -1;
    // When set: the child is sent SIGKILL as soon as a name appears in this
    // directory (a file created, linked or renamed into it), unless it has
    // exited by then.
    std::string killWhenNameAppearsIn = "";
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

// Runs `program` as RunProcess does, with `dir` as its working directory and,
// when `input` is given, those bytes as its standard input (through a file
// in `dir` that the child unlinks once it has opened it).
ProcessResult RunInDirectory(const std::string &program, const std::string &dir,
                             const std::vector<std::string> &args,
                             const std::string *input = nullptr,
                             ProcessOptions options = ProcessOptions());

// For ProcessOptions::inChild: caps the size of the files the child writes
// at `bytes` and ignores SIGXFSZ, so that a write past the cap fails with
// EFBIG, as on a full disk, instead of killing the child. Exits with status
// 125 when the cap cannot be set.
void LimitFileSize(unsigned long bytes);

// For ProcessOptions::inChild: caps the size of the files the child writes at
// `bytes` as the shell's "ulimit -f" does, leaving SIGXFSZ at its default
// action, so a program that does not ignore the signal itself is killed by its
// first write past the cap. Exits with status 125 when the cap cannot be set.
void UlimitFileSize(unsigned long bytes);

// For ProcessOptions::inChild when the test runs as root: gives up root for
// the user and group "nobody" (65534), so that permissions apply to the child.
// Exits with status 125 when that fails. Does nothing for other users.
void DropRootToNobody();

// Copies an executable into `dir` (mode 0755) and returns the copy's path, so
// that "nobody" can run it although the build tree may lie below a directory
// that only root can enter.
std::string CopyExecutable(const std::string &program, const std::string &dir);

// Runs of a program killed with SIGKILL at random moments, each checked for
// what it leaves in its directory; see KillAtRandomMoments.
struct KillRuns {
    std::string program;
    std::vector<std::string> args;
    std::string dir;        // the working directory, holding nothing but `inputs`
    std::string target;     // name of the file that a run writes, in `dir`
    std::string newContent; // what a complete run writes there
    bool oldFileExists;     // whether `target` holds `oldContent` before each run
    std::string oldContent;
    std::vector<std::string> inputs; // other entries of `dir`, left alone by a run
    int runs;
    unsigned seed; // of the random delays
    // Instead of at a random moment, each run is killed the moment the first
    // new name appears in `dir`: the worst moment for a temporary file that
    // has a name while it is written.
    bool killAtFirstName = false;
};

struct KillReport {
    int runs = 0;
    int killed = 0;    // runs ended by the SIGKILL
    int completed = 0; // runs that exited with status 0
    int failed = 0;    // runs that exited with another status
    int torn = 0;      // runs after which `target` was neither the old nor the new content
    int leftovers = 0; // runs after which a stray file remained in `dir`
    // those whose stray file was not the complete new content under a
    // temporary name that the next run recognises
    int incompleteLeftovers = 0;
    long medianMicroseconds = 0; // of an unkilled run
    std::string firstProblem;    // what the first torn, failed or stray case showed
};

// Measures the median duration of a few unkilled runs, then runs the program
// `runs` times, each killed after a random delay drawn uniformly from zero to
// 1.25 times that median (so that most runs die at some point of their work
// and the rest complete), or when a name appears (killAtFirstName). Before
// each run `target` is set up as described and every stray file is removed;
// after it, `dir` is checked. The unkilled runs are checked and counted too.
KillReport KillAtRandomMoments(const KillRuns &plan);

// What must hold after runs killed at any moment, as one line per broken
// rule ("" when all hold): no run failed, no target was torn, and with
// unnamed temporary files (`unnamed`) no stray file was other than the
// complete new content under a recognisable temporary name, and none at all
// when there was no old file to replace. `mustKill`: some run was killed
// (the delays start at zero, so some kills come before the program starts).
std::string KillReportProblems(const KillReport &report, bool unnamed, bool oldFile, bool mustKill);

// The path of strace when it can trace a child here (installed, and ptrace
// permitted); otherwise "" with the reason in `why`.
std::string UsableStrace(std::string &why);

// Runs `program` as RunProcess does, under strace with the fault `inject`
// (the value of --inject=, e.g. "rename:signal=SIGKILL:when=1": a kill at
// the entry of the program's first rename). The status is the program's,
// 128 + N when a signal N ended it. LeakSanitizer, which cannot work under
// ptrace, is turned off for the program.
ProcessResult RunInjected(const std::string &strace, const std::string &inject,
                          const std::string &program, const std::vector<std::string> &args,
                          const ProcessOptions &options = {});

// Runs `program` (named `programName` in its messages) in `dir` with one
// output, `output`, each time with one of the standard interruptions at its
// `when`-th write: a failed write (ENOSPC, status 3), SIGINT (130) and
// SIGKILL, with an old `output` there and, for SIGKILL, also without one.
// Returns one line per broken rule ("" when all hold): the status, the one
// message of a failure, and `output` holding the old bytes or absent, with
// no other file in `dir` than `keep` (the input) and the old output.
std::string InterruptedOutputProblems(const std::string &strace, const std::string &program,
                                      const std::string &programName,
                                      const std::vector<std::string> &args, const std::string &dir,
                                      const std::string &output, const std::string &keep, int when);

// Whether `name` is a temporary name that the programs give a file written
// to replace `target` ("TARGET.tmp-PID-XXXXXX"), or a backup of a part of a
// set ("TARGET.old-PID-XXXXXX") when `tag` is "old".
bool IsTaggedName(const std::string &name, const std::string &target,
                  const std::string &tag = "tmp");

// Whether the file system of `dir` makes unnamed temporary files (O_TMPFILE).
bool SupportsUnnamedTemporaryFiles(const std::string &dir);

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
