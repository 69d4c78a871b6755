/*
 * Starts programs as child processes for the tests, collects their exit status and output, and
 * checks what they leave on disk when they are cut short. Everything here that starts a program
 * goes through RunProcess, which forks, applies the options and a caller's hook in the child, and
 * drains both output pipes before it reaps the child. On top of it, one harness kills repeated
 * runs after a random delay or at the first new name in the folder, and another has strace inject
 * failures and signals into write calls. Both then compare the folder with the old and new
 * contents allowed there, and report problems as text, empty when there are none.
 */
#include "process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qrtest {
namespace {

// The text comes from errno, so the failed call must be the last one to have set it.
std::runtime_error SystemError(const std::string &what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// An unlinked temporary file, open for reading and writing.
int AnonymousFile() {
    const char *dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/qrtest.XXXXXX";
    // mkstemp replaces the six X's in place, hence the writable string.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw SystemError("mkstemp " + name);
    }
    // The file lives on until its descriptor is closed, so no name is left behind even if the test
    // crashes.
    unlink(name.c_str());
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    // Writing leaves the shared file offset at the end; without the rewind nothing would be read.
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
    // lstat does not follow symbolic links: a link inside the tree is unlinked and its destination
    // stays untouched.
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

// Can be called repeatedly: saved_ of -1 marks a finished capture, and later calls, the
// destructor's included, return the stored text or change nothing.
std::string StdoutCapture::Finish() {
    if (saved_ >= 0) {
        // The flush comes before the descriptor is restored, or the last buffered text would miss
        // the file.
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
    // A caller's openStdout must act like pipe: return 0 and fill in the read end first, then the
    // write end.
    if ((options.openStdout ? options.openStdout(outPipe) : pipe(outPipe)) != 0) {
        throw SystemError("opening the standard output channel");
    }
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw SystemError("pipe");
    }
    // The pointers borrow from program and args, which outlive the fork; execv needs the closing
    // null.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);

    // The watch is in place before the fork, so even a name created at once is noticed.
    // IN_MOVED_TO covers names that appear by rename.
    int watch = -1;
    if (!options.killWhenNameAppearsIn.empty()) {
        watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || inotify_add_watch(watch, options.killWhenNameAppearsIn.c_str(),
                                           IN_CREATE | IN_MOVED_TO) < 0) {
            throw SystemError("inotify on " + options.killWhenNameAppearsIn);
        }
    }

    // Empties the stdio buffers before they are duplicated; otherwise a hook that flushes in the
    // child would print the parent's pending text a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        throw SystemError("fork");
    }
    const auto started = std::chrono::steady_clock::now();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        int out = outPipe[1];
        if (!options.stdoutPath.empty()) {
            // Opened without O_CREAT, so the path must already exist. The pipe then receives
            // nothing from standard output.
            out = open(options.stdoutPath.c_str(), O_WRONLY);
        }
        if (in < 0 || out < 0) {
            // The child leaves by _exit, so the parent's exit handlers and buffers are not run
            // twice. Status 126 means the setup failed, 127 below that execv did.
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
        // The hook runs after the redirections and the chdir, so it may replace standard input, as
        // RunInDirectory does, and its relative paths start from cwd. Limits it sets bind the
        // child, not the test.
        if (options.inChild) {
            options.inChild();
        }
        // execv searches no PATH, and a relative program path is resolved after the chdir.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, the pipes would never report end of file and the loop
    // below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    ProcessResult result;
    // Standard output, standard error and the directory watch, if any.
    pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {watch, POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int remaining = 2;
    // A delay of 0 kills at the first turn of the loop; a negative one means no timer.
    bool timerPending = options.killAfterMicroseconds >= 0;
    // A child that has exited stays a zombie until waitpid below, so the
    // signal can reach no other process.
    const auto killChild = [&] {
        kill(pid, SIGKILL);
        timerPending = false;
        if (fds[2].fd >= 0) {
            close(fds[2].fd);
            fds[2].fd = -1;
        }
    };
    // Ends when both pipes are closed, not when the child exits, so output written just before
    // death is still collected. The watch does not count.
    while (remaining > 0) {
        timespec timeout{};
        if (timerPending) {
            const long elapsed =
                static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - started)
                                      .count());
            const long left = options.killAfterMicroseconds - elapsed;
            if (left <= 0) {
                killChild();
                // With the timer now off, the next poll waits without a limit for the pipes to
                // close.
                continue;
            }
            // For 1500000 microseconds left this gives 1 second and 500000000 nanoseconds.
            timeout.tv_sec = left / 1000000;
            timeout.tv_nsec = left % 1000000 * 1000;
        }
        // poll ignores negative descriptors, so closed pipes and an absent watch can stay in the
        // array.
        const int ready = ppoll(fds, 3, timerPending ? &timeout : nullptr, nullptr);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError("poll");
        }
        // The event itself is not read; killChild closes the watch, which would otherwise make
        // every later poll return at once.
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            killChild();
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
                fds[i].fd = -1;
                --remaining;
            }
        }
    }
    if (fds[2].fd >= 0) {
        close(fds[2].fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw SystemError("waitpid");
        }
    }
    // As in a shell, death by a signal gives 128 plus its number: SIGKILL (9) gives 137. A program
    // that itself exits with 137 looks the same.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult RunInDirectory(const std::string &program, const std::string &dir,
                             const std::vector<std::string> &args, const std::string *input,
                             ProcessOptions options) {
    // With an input, dir must be absolute: the hook opens the path after the chdir, and a relative
    // one would be looked up inside dir itself.
    options.cwd = dir;
    if (input != nullptr) {
        const std::string path = dir + "/.stdin";
        WriteFile(path, *input);
        // The initialiser still reads the caller's hook, which is copied before the assignment
        // replaces it, so both run.
        options.inChild = [path, inChild = options.inChild] {
            const int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
                _exit(125);
            }
            // The open descriptor keeps the input readable while the program finds no extra file
            // in its folder. This precedes the caller's hook, which may drop the rights needed to
            // remove it.
            unlink(path.c_str());
            if (inChild) {
                inChild();
            }
        };
    }
    return RunProcess(program, args, options);
}

// For use as a child hook: it changes the calling process and leaves by _exit on failure. An
// ignored signal stays ignored across execv, so a write past the limit fails with EFBIG instead of
// killing the program.
void LimitFileSize(unsigned long bytes) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        _exit(125);
    }
}

// Unlike LimitFileSize, restores the default action, so exceeding the limit kills the program, and
// RunProcess reports 128 + SIGXFSZ.
void UlimitFileSize(unsigned long bytes) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        _exit(125);
    }
}

void DropRootToNobody() {
    // The user id goes last, since without root the groups could no longer be changed. A caller
    // that is not root keeps its identity.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(125);
    }
}

std::string CopyExecutable(const std::string &program, const std::string &dir) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: the whole name is taken.
    const std::string copy = dir + "/" + program.substr(program.find_last_of('/') + 1);
    WriteFile(copy, ReadFile(program));
    if (chmod(copy.c_str(), 0755) != 0) {
        throw SystemError("chmod " + copy);
    }
    return copy;
}

namespace {

// Leaves `dir` as a run of `plan` expects to find it.
void PrepareKillRun(const KillRuns &plan) {
    // The target is removed too unless it is listed as an input, so a run without an old file
    // starts with none.
    const std::set<std::string> inputs(plan.inputs.begin(), plan.inputs.end());
    for (const std::string &name : ListDir(plan.dir)) {
        if (inputs.count(name) == 0) {
            unlink((plan.dir + "/" + name).c_str());
        }
    }
    if (plan.oldFileExists) {
        WriteFile(plan.dir + "/" + plan.target, plan.oldContent);
    }
}

// Checks what one run left; returns the problem found, or "".
std::string CheckKillRun(const KillRuns &plan, const ProcessResult &run, KillReport &report) {
    std::string problem;
    // A kill that comes too late leaves status 0, which counts as completed, not as a failure.
    if (run.status == 128 + SIGKILL) {
        ++report.killed;
    } else if (run.status == 0) {
        ++report.completed;
    } else {
        ++report.failed;
        problem = "status " + std::to_string(run.status) + ": " + run.err;
    }
    const std::set<std::string> inputs(plan.inputs.begin(), plan.inputs.end());
    bool targetSeen = false;
    bool stray = false;
    bool strayIncomplete = false;
    for (const std::string &name : ListDir(plan.dir)) {
        if (inputs.count(name) != 0) {
            continue;
        }
        const std::string content = ReadFile(plan.dir + "/" + name);
        if (name == plan.target) {
            targetSeen = true;
            // The new content is accepted after any status, since the kill may strike once the
            // file is in place. The old content is accepted only if the run did not succeed.
            const bool isOld = plan.oldFileExists && content == plan.oldContent;
            if (content != plan.newContent && !(isOld && run.status != 0)) {
                ++report.torn;
                problem = plan.target + " holds " + std::to_string(content.size()) + " bytes: " +
                          (isOld ? "the old content after a complete run"
                                 : "neither the old nor the new content");
            }
        } else {
            stray = true;
            // A stray is complete only if it holds all the new content under a name IsTaggedName
            // accepts.
            strayIncomplete =
                strayIncomplete || content != plan.newContent || !IsTaggedName(name, plan.target);
            // A stray never hides a graver problem already found. The run is counted after this
            // check, hence runs + 1.
            if (problem.empty()) {
                problem = "stray file " + name + " (" + std::to_string(content.size()) +
                          " bytes) after run " + std::to_string(report.runs + 1) + ", status " +
                          std::to_string(run.status);
            }
        }
    }
    // An old file must survive in some form; without one, a missing target is wrong only after
    // success.
    if (!targetSeen && (plan.oldFileExists || run.status == 0)) {
        ++report.torn;
        problem = plan.target + " is missing";
    }
    // Counts runs that left strays, not the stray files.
    report.leftovers += stray ? 1 : 0;
    report.incompleteLeftovers += strayIncomplete ? 1 : 0;
    return problem;
}

} // namespace

std::string KillReportProblems(const KillReport &report, bool unnamed, bool oldFile,
                               bool mustKill) {
    std::string problems;
    const auto rule = [&](bool broken, const std::string &what) {
        if (broken) {
            problems += what + "\n";
        }
    };
    rule(report.failed != 0, std::to_string(report.failed) + " runs failed");
    rule(report.torn != 0, std::to_string(report.torn) + " torn files");
    rule(mustKill && report.killed == 0, "no run was killed");
    // The named fallback may leave a stray file throughout the write.
    rule(unnamed && report.incompleteLeftovers != 0,
         std::to_string(report.incompleteLeftovers) + " incomplete or unrecognisable stray files");
    rule(unnamed && !oldFile && report.leftovers != 0,
         std::to_string(report.leftovers) + " stray files though no file was replaced");
    // firstProblem may describe a stray that the rules tolerate, so it is shown only beside a
    // broken rule.
    return problems.empty() ? problems : problems + report.firstProblem;
}

KillReport KillAtRandomMoments(const KillRuns &plan) {
    KillReport report;
    ProcessOptions options;
    options.cwd = plan.dir;
    // killAfter < 0: no timer.
    const auto runOnce = [&](long killAfter, bool atFirstName) {
        PrepareKillRun(plan);
        options.killAfterMicroseconds = killAfter;
        options.killWhenNameAppearsIn = atFirstName ? plan.dir : "";
        const ProcessResult run = RunProcess(plan.program, plan.args, options);
        const std::string problem = CheckKillRun(plan, run, report);
        if (report.firstProblem.empty()) {
            report.firstProblem = problem;
        }
        ++report.runs;
    };

    // Nine runs without a kill give the typical duration; the median shrugs off a slow first run.
    // They are checked and counted too, so report.runs ends at plan.runs + 9.
    std::vector<long> durations;
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        runOnce(-1, false);
        durations.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count()));
    }
    std::sort(durations.begin(), durations.end());
    report.medianMicroseconds = durations[durations.size() / 2];

    std::mt19937 random(plan.seed);
    // Reaches a quarter beyond the median, so that late moments are covered as well: a median of
    // 8000 gives delays from 0 to 10000.
    std::uniform_int_distribution<long> delay(0, report.medianMicroseconds * 5 / 4);
    for (int i = 0; i < plan.runs; ++i) {
        if (plan.killAtFirstName) {
            runOnce(-1, true);
        } else {
            runOnce(delay(random), false);
        }
    }
    // Clears away what the last run left.
    PrepareKillRun(plan);
    return report;
}

std::string UsableStrace(std::string &why) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0) {
        why = "strace is not installed";
        return "";
    }
    // An installed strace may still be denied ptrace, as in some containers, so a trivial program
    // is traced first.
    const ProcessResult probe = RunProcess(strace, {"-o", "/dev/null", "/bin/true"});
    if (probe.status != 0) {
        why = "strace cannot trace here (ptrace refused?): " + probe.err;
        return "";
    }
    return strace;
}

// The options apply to strace, and the traced program inherits them. strace's own log goes to
// /dev/null, and it ends with the program's exit status or by the same signal, so the result reads
// like a direct run.
ProcessResult RunInjected(const std::string &strace, const std::string &inject,
                          const std::string &program, const std::vector<std::string> &args,
                          const ProcessOptions &options) {
    std::vector<std::string> traced = {"-o", "/dev/null", "--inject=" + inject, program};
    traced.insert(traced.end(), args.begin(), args.end());
    ProcessOptions underTrace = options;
    underTrace.inChild = [inChild = options.inChild] {
        // LeakSanitizer cannot work under ptrace: it would fail the run.
        const char *asan = std::getenv("ASAN_OPTIONS");
        // Appended to the existing options, so that they stay in force.
        const std::string value =
            std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
            "detect_leaks=0";
        setenv("ASAN_OPTIONS", value.c_str(), 1);
        if (inChild) {
            inChild();
        }
    };
    return RunProcess(strace, traced, underTrace);
}

std::string InterruptedOutputProblems(const std::string &strace, const std::string &program,
                                      const std::string &programName,
                                      const std::vector<std::string> &args, const std::string &dir,
                                      const std::string &output, const std::string &keep,
                                      int when) {
    // strace counts matching calls: with when = 2 the second write is hit and the first goes
    // through.
    const std::string at = ":when=" + std::to_string(when);
    const struct {
        std::string inject;
        int status;
        bool old;
        std::string says; // what standard error holds ("" for a kill: nothing to say)
    } kCases[] = {
        {"write:error=ENOSPC" + at, 3, true,
         programName + ": cannot write " + output + ": No space left on device\n"},
        {"write:signal=SIGINT" + at, 130, true,
         programName + ": interrupted: " + output + " was not written"},
        {"write:signal=SIGKILL" + at, 128 + SIGKILL, true, ""},
        {"write:signal=SIGKILL" + at, 128 + SIGKILL, false, ""},
    };
    const std::string path = dir + "/" + output;
    const std::string oldBytes = "old " + output;
    ProcessOptions inDirectory;
    inDirectory.cwd = dir;
    std::ostringstream problems;
    for (const auto &c : kCases) {
        // Each case begins without the previous output, but other strays stay and show up in the
        // later cases too.
        unlink(path.c_str());
        if (c.old) {
            WriteFile(path, oldBytes);
        }
        const ProcessResult run = RunInjected(strace, c.inject, program, args, inDirectory);
        const std::string which = c.inject + (c.old ? ", old file" : ", no old file") + ": ";
        if (run.status != c.status) {
            problems << which << "status " << run.status << ", not " << c.status << ": " << run.err
                     << "\n";
        }
        if (!c.says.empty() && run.err.find(c.says) == std::string::npos) {
            problems << which << "standard error lacks \"" << c.says << "\": " << run.err << "\n";
        }
        std::vector<std::string> files = ListDir(dir);
        std::sort(files.begin(), files.end());
        // Only the kept file and, where there was one, the old output may remain; a leftover
        // temporary file breaks the equality.
        std::vector<std::string> expected = {keep};
        if (c.old) {
            expected.push_back(output);
        }
        std::sort(expected.begin(), expected.end());
        if (files != expected) {
            problems << which << "the folder holds";
            for (const std::string &f : files) {
                problems << " " << f;
            }
            problems << "\n";
        }
        if (c.old && ReadFile(path) != oldBytes) {
            problems << which << "the old " << output << " was not kept\n";
        }
    }
    return problems.str();
}

// With target a.png and tag tmp, a.png.tmp-123-aB3x9Z matches: the rest is 123-aB3x9Z, the dash is
// at 3 and the size is 3 + 7 = 10. At least one digit is required.
bool IsTaggedName(const std::string &name, const std::string &target, const std::string &tag) {
    // TARGET.TAG-, digits, '-', six letters or digits.
    const std::string prefix = target + "." + tag + "-";
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find_first_not_of("0123456789");
    const auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
    return dash != std::string::npos && dash > 0 && rest[dash] == '-' && rest.size() == dash + 7 &&
           std::all_of(rest.begin() + static_cast<long>(dash) + 1, rest.end(), alphanumeric);
}

bool SupportsUnnamedTemporaryFiles(const std::string &dir) {
    // O_TMPFILE creates a file without a name, which not every file system offers. Any failure
    // counts as no support, a missing folder included.
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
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
    // An empty file inserts nothing and sets the failbit of text, but str() still returns the
    // empty string.
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writes are buffered, so a full disk may show only at the flush. A failed open is caught here
    // as well.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool FileExists(const std::string &path) {
    struct stat st;
    // lstat makes a dangling symbolic link count as existing.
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
    // readdir promises no order; sorting lets callers compare lists directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace qrtest
