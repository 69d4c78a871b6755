// WriteFileSafely on every kind of destination, through both kinds of
// temporary file, and its failures: each leaves the old file as it was and no
// temporary file behind. Runs that must change their limits or their user run
// in a forked child. The programs' own tests (driver, render) cover the same
// behaviour end to end, and kill runs at random moments.
#include "process.h"
#include "safe_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ListDir;
using qrtest::ReadFile;
using qrtest::TempDir;
using qrtools::TemporaryFile;
using qrtools::WriteFileSafely;
using Names = std::vector<std::string>;

const std::string kNew = "the new content\n";
const std::string kOld = "the old content, which is longer\n";

std::string Write(const std::string &path, const std::string &bytes,
                  TemporaryFile temporary = TemporaryFile::kUnnamedWherePossible) {
    return WriteFileSafely(path, bytes.data(), bytes.size(), temporary);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

struct stat Lstat(const std::string &path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
    return info;
}

// Runs `body` in a forked child and returns the string it returned, or
// "killed by signal N" when it did not live to return.
std::string InChild(const std::function<std::string()> &body) {
    int channel[2];
    if (pipe(channel) != 0) {
        return "pipe failed";
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const std::string result = body();
        const ssize_t ignored = write(channel[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : result;
}

// Every test that replaces a file runs with both kinds of temporary file.
class Replacing : public ::testing::TestWithParam<TemporaryFile> {
  protected:
    std::string Path(const std::string &name) const {
        return dir_.path() + "/" + name;
    }
    std::string WriteTo(const std::string &name, const std::string &bytes) const {
        return Write(Path(name), bytes, GetParam());
    }
    TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(SafeOutput, Replacing,
                         ::testing::Values(TemporaryFile::kUnnamedWherePossible,
                                           TemporaryFile::kNamed),
                         [](const ::testing::TestParamInfo<TemporaryFile> &info) {
                             return info.param == TemporaryFile::kNamed ? "Named" : "Unnamed";
                         });

TEST_P(Replacing, CreatesAMissingFileWithTheModeOfANewFile) {
    EXPECT_EQ(WriteTo("out.svg", kNew), "");
    EXPECT_EQ(ReadFile(Path("out.svg")), kNew);
    EXPECT_EQ(Lstat(Path("out.svg")).st_mode & 07777, NewFileMode());
    EXPECT_EQ(WriteTo("empty", ""), "");
    EXPECT_EQ(ReadFile(Path("empty")), "");
    EXPECT_EQ(ListDir(dir_.path()), (Names{"empty", "out.svg"}));
}

// A new file takes the old one's place: another name of the old file (as a
// reader that has it open) keeps the old content whole. The new file keeps
// the old one's permission bits, and its owner and group where permitted.
TEST_P(Replacing, ReplacesARegularFileWithANewOne) {
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        unlink(Path("old").c_str());
        qrtest::WriteFile(Path("out.svg"), kOld);
        ASSERT_EQ(chmod(Path("out.svg").c_str(), mode), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(Path("out.svg").c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(link(Path("out.svg").c_str(), Path("old").c_str()), 0);
        EXPECT_EQ(WriteTo("out.svg", kNew), "");
        EXPECT_EQ(ReadFile(Path("out.svg")), kNew);
        EXPECT_EQ(ReadFile(Path("old")), kOld);
        EXPECT_EQ(Lstat(Path("out.svg")).st_mode & 07777, mode);
        EXPECT_NE(Lstat(Path("out.svg")).st_ino, Lstat(Path("old")).st_ino);
        if (geteuid() == 0) {
            EXPECT_EQ(Lstat(Path("out.svg")).st_uid, 65534U);
            EXPECT_EQ(Lstat(Path("out.svg")).st_gid, 65534U);
        }
        EXPECT_EQ(ListDir(dir_.path()), (Names{"old", "out.svg"}));
        chmod(Path("out.svg").c_str(), 0644);
    }
}

// Bytes given in many pieces, more than the output gathers before writing,
// arrive whole and in order; a SafeOutput dropped before Finish leaves the
// old file and no other.
TEST_P(Replacing, WritesInPiecesAndDropsAnUnfinishedOutput) {
    std::string expected;
    {
        qrtools::SafeOutput output;
        ASSERT_EQ(output.Resolve(Path("out.pbm")), "");
        EXPECT_TRUE(output.IsFile());
        EXPECT_FALSE(output.IsTerminal());
        ASSERT_EQ(output.Begin(GetParam()), "");
        for (int i = 0; i < 40000; ++i) {
            const std::string piece =
                std::to_string(i) + (i % 7 == 0 ? std::string(70000, 'x') : ",");
            expected += piece;
            output.Write(piece.data(), piece.size());
        }
        EXPECT_EQ(output.Finish(), "");
    }
    EXPECT_EQ(ReadFile(Path("out.pbm")), expected);
    {
        qrtools::SafeOutput output;
        ASSERT_EQ(output.Resolve(Path("out.pbm")), "");
        ASSERT_EQ(output.Begin(GetParam()), "");
        output.Write(kNew.data(), kNew.size());
    }
    EXPECT_EQ(ReadFile(Path("out.pbm")), expected);
    EXPECT_EQ(ListDir(dir_.path()), Names{"out.pbm"});
}

TEST_P(Replacing, NameAtTheLengthLimitGetsATemporaryNameThatFits) {
    const std::string name(255, 'n');
    qrtest::WriteFile(Path(name), kOld);
    EXPECT_EQ(WriteTo(name, kNew), "");
    EXPECT_EQ(ReadFile(Path(name)), kNew);
    EXPECT_EQ(ListDir(dir_.path()), Names{name});
}

// Links are followed, relative ones from the link's own directory, chains to
// the end; the file at the end is replaced beside itself, and the links stay.
TEST_P(Replacing, FollowsSymbolicLinksAndKeepsThem) {
    ASSERT_EQ(mkdir(Path("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("b").c_str(), 0755), 0);
    qrtest::WriteFile(Path("b/real"), kOld);
    ASSERT_EQ(symlink("../b/real", Path("a/relative").c_str()), 0);
    ASSERT_EQ(symlink("a/relative", Path("chain").c_str()), 0);
    ASSERT_EQ(symlink(Path("b/made").c_str(), Path("absolute-to-missing").c_str()), 0);

    EXPECT_EQ(WriteTo("chain", kNew), "");
    EXPECT_EQ(ReadFile(Path("b/real")), kNew);
    EXPECT_EQ(WriteTo("absolute-to-missing", kOld), "");
    EXPECT_EQ(ReadFile(Path("b/made")), kOld);
    EXPECT_EQ(Lstat(Path("b/made")).st_mode & 07777, NewFileMode());

    EXPECT_TRUE(S_ISLNK(Lstat(Path("chain")).st_mode));
    EXPECT_TRUE(S_ISLNK(Lstat(Path("a/relative")).st_mode));
    EXPECT_TRUE(S_ISLNK(Lstat(Path("absolute-to-missing")).st_mode));
    EXPECT_EQ(ListDir(dir_.path()), (Names{"a", "absolute-to-missing", "b", "chain"}));
    EXPECT_EQ(ListDir(Path("a")), Names{"relative"});
    EXPECT_EQ(ListDir(Path("b")), (Names{"made", "real"}));
}

TEST_P(Replacing, ReportsWhatCannotBeWrittenAndChangesNothing) {
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
    ASSERT_EQ(symlink("missing/file", Path("dangling").c_str()), 0);
    ASSERT_EQ(mkdir(Path("directory").c_str(), 0755), 0);
    qrtest::WriteFile(Path("file"), kOld);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {Path("loop"), ELOOP},
        {Path("dangling"), ENOENT},
        {Path("missing/out.svg"), ENOENT},
        {Path("directory"), EISDIR},
        {Path("file/out.svg"), ENOTDIR},
        {"", ENOENT},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Write(c.path, kNew, GetParam()),
                  "cannot write " + c.path + ": " + std::strerror(c.error));
    }
    EXPECT_EQ(ReadFile(Path("file")), kOld);
    EXPECT_EQ(ListDir(dir_.path()), (Names{"dangling", "directory", "file", "loop"}));
    EXPECT_EQ(ListDir(Path("directory")), Names{});
}

// A write past the file size limit fails with EFBIG once IgnoreFileSizeSignal
// has run; whatever got written is removed and the old file stays whole.
TEST_P(Replacing, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    qrtest::WriteFile(Path("out.svg"), kOld);
    const std::string big(1000, 'x');
    const std::string path = Path("out.svg");
    const TemporaryFile temporary = GetParam();
    const auto limitedWrite = [&](bool ignoreSignal) {
        return InChild([&] {
            signal(SIGXFSZ, SIG_DFL);
            if (ignoreSignal) {
                qrtools::IgnoreFileSizeSignal();
            }
            const rlimit limit = {100, 100};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return std::string("setrlimit failed");
            }
            return Write(path, big, temporary);
        });
    };
    EXPECT_EQ(limitedWrite(true), "cannot write " + path + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(ListDir(dir_.path()), Names{"out.svg"});

    // Without it the signal ends the process halfway, as it did the programs.
    EXPECT_EQ(limitedWrite(false), "killed by signal " + std::to_string(SIGXFSZ));
    EXPECT_EQ(ReadFile(path), kOld);
}

TEST_P(Replacing, UnwritableDirectoryIsReportedAndKeepsTheOldFile) {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    qrtest::WriteFile(Path("out.svg"), kOld);
    ASSERT_EQ(chmod(Path("out.svg").c_str(), 0666), 0);
    const std::string path = Path("out.svg");
    const TemporaryFile temporary = GetParam();
    const std::string result = InChild([&] {
        if (geteuid() == 0) {
            qrtest::DropRootToNobody(); // root would ignore the permissions
        } else if (chmod(dir_.path().c_str(), 0555) != 0) {
            return std::string("chmod failed");
        }
        return Write(path, kNew, temporary);
    });
    chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(result, "cannot write " + path + ": " + std::strerror(EACCES));
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(ListDir(dir_.path()), Names{"out.svg"});
}

// Where the file system makes unnamed temporary files, the default kind uses
// them: no name but the target's ever appears in the directory.
TEST(SafeOutput, UnnamedTemporaryFileNeverShowsInTheDirectory) {
    TempDir dir;
    if (!qrtest::SupportsUnnamedTemporaryFiles(dir.path())) {
        GTEST_SKIP() << "no O_TMPFILE on the file system of " << dir.path();
    }
    // A run under a file size limit fails after its first 100 bytes; a named
    // temporary file would have been created (and removed) by then. The
    // directory's modification time tells whether any entry came and went.
    const std::string path = dir.path() + "/out.svg";
    const struct stat before = Lstat(dir.path());
    usleep(20000); // beyond the clock tick that stamps file times
    const std::string big(1000, 'x');
    const std::string result = InChild([&] {
        qrtools::IgnoreFileSizeSignal();
        const rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        return Write(path, big);
    });
    EXPECT_EQ(result, "cannot write " + path + ": " + std::strerror(EFBIG));
    const struct stat after = Lstat(dir.path());
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The same write through a named temporary file shows.
    usleep(20000);
    EXPECT_EQ(InChild([&] {
                  qrtools::IgnoreFileSizeSignal();
                  const rlimit limit = {100, 100};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  return Write(path, big, TemporaryFile::kNamed);
              }),
              "cannot write " + path + ": " + std::strerror(EFBIG));
    const struct stat named = Lstat(dir.path());
    EXPECT_TRUE(named.st_mtim.tv_sec != after.st_mtim.tv_sec ||
                named.st_mtim.tv_nsec != after.st_mtim.tv_nsec);
    EXPECT_EQ(ListDir(dir.path()), Names{});
}

// A FIFO is written, not replaced.
TEST(SafeOutput, WritesIntoAFifo) {
    TempDir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ino_t inode = Lstat(fifo).st_ino;
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Write(fifo, kNew), "");
    char buffer[256];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), kNew);
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
    EXPECT_EQ(Lstat(fifo).st_ino, inode);
    EXPECT_EQ(ListDir(dir.path()), Names{"fifo"});
}

// Devices are written, not replaced. As root the test makes its own device
// nodes, so that a fault could not replace the system's; other users cannot
// replace /dev/null or /dev/full anyway.
TEST(SafeOutput, WritesIntoDevices) {
    TempDir dir;
    std::string null = "/dev/null";
    std::string full = "/dev/full";
    if (geteuid() == 0) {
        null = dir.path() + "/null";
        full = dir.path() + "/full";
        if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "mknod: " << std::strerror(errno);
        }
    }
    const ino_t nullInode = Lstat(null).st_ino;
    EXPECT_EQ(Write(null, kNew), "");
    EXPECT_EQ(Write(full, kNew), "cannot write " + full + ": " + std::strerror(ENOSPC));
    EXPECT_TRUE(S_ISCHR(Lstat(null).st_mode));
    EXPECT_TRUE(S_ISCHR(Lstat(full).st_mode));
    EXPECT_EQ(Lstat(null).st_ino, nullInode);
    if (geteuid() == 0) {
        EXPECT_EQ(ListDir(dir.path()), (Names{"full", "null"}));
    }
}

// /dev/stdout and /dev/fd/N lead through /proc to an open file description,
// which is written: a pipe, and a regular file (appended to, as by its
// owner's descriptor, and not replaced).
TEST(SafeOutput, WritesToDescriptorLinks) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const std::string piped = InChild([&] {
        dup2(pipeFds[1], STDOUT_FILENO);
        return Write("/dev/stdout", kNew);
    });
    close(pipeFds[1]);
    char buffer[256];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    close(pipeFds[0]);
    EXPECT_EQ(piped, "");
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), kNew);

    TempDir dir;
    const std::string file = dir.path() + "/log";
    qrtest::WriteFile(file, kOld);
    const ino_t inode = Lstat(file).st_ino;
    const std::string appended = InChild([&] {
        const int fd = open(file.c_str(), O_WRONLY | O_APPEND);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, 5);
        const std::string first = Write("/dev/stdout", kNew);
        return first.empty() ? Write("/dev/fd/5", kNew) : first;
    });
    EXPECT_EQ(appended, "");
    EXPECT_EQ(ReadFile(file), kOld + kNew + kNew);
    EXPECT_EQ(Lstat(file).st_ino, inode);
    EXPECT_EQ(ListDir(dir.path()), Names{"log"});
    EXPECT_TRUE(S_ISLNK(Lstat("/dev/stdout").st_mode));
}

// Another process's descriptor link is opened, not replaced; a regular file
// behind it is appended to, as that process would write it.
TEST(SafeOutput, AppendsThroughAnotherProcesssDescriptor) {
    TempDir dir;
    const std::string file = dir.path() + "/log";
    qrtest::WriteFile(file, kOld);
    const int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const pid_t holder = fork();
    if (holder == 0) {
        pause();
        _exit(0);
    }
    const std::string link = "/proc/" + std::to_string(holder) + "/fd/" + std::to_string(fd);
    EXPECT_EQ(Write(link, kNew), "");
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(fd);
    EXPECT_EQ(ReadFile(file), kOld + kNew);
    EXPECT_EQ(ListDir(dir.path()), Names{"log"});
}

// The inherited descriptor itself is written, never reopened: a pipe that
// belongs to another user (as under sudo -u), which the process could not
// open through /proc, takes the bytes for every spelling of its number; a
// number that is not open is a clear failure.
TEST(SafeOutput, WritesToAnInheritedDescriptorItCouldNotReopen) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a root-owned pipe to another user";
    }
    for (const std::string path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "-"}) {
        SCOPED_TRACE(path);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const std::string result = InChild([&] {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            qrtest::DropRootToNobody();
            qrtools::SafeOutput output;
            if (path == "-") {
                output.ResolveStandardOutput();
            } else if (const std::string problem = output.Resolve(path); !problem.empty()) {
                return problem;
            }
            if (output.IsFile() || output.IsTerminal()) {
                return std::string("taken for a file or a terminal");
            }
            const std::string problem = output.Begin();
            if (!problem.empty()) {
                return problem;
            }
            output.Write(kNew.data(), kNew.size());
            return output.Finish();
        });
        close(pipeFds[1]);
        char buffer[256];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        close(pipeFds[0]);
        EXPECT_EQ(result, "");
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), kNew);
    }
    EXPECT_EQ(InChild([] { return Write("/dev/fd/9", kNew); }),
              "cannot write /dev/fd/9: " + std::string(std::strerror(EBADF)));
}

} // namespace
