// The qr program as a process: its exact output, the file it writes, and how
// it fails without ever damaging an existing "file.tmp".
#include "process.h"
#include "qr_encode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrtest {
namespace {

const std::string kProgram = QR_PROGRAM;
const std::string kOldContent = "old content of file.tmp\n";

struct Expected {
    std::string stdoutText;
    std::string fileBytes;
};

// What a successful run must print and write, built from an in-process
// EncodeData call and the program's output format.
Expected ExpectedRun(const std::string &text) {
    unsigned char bitmap[QR_OUTPUT_BYTES];
    StdoutCapture capture;
    const int width = EncodeData(LEVEL_H, 0, text.c_str(), 0, bitmap);
    Expected e;
    e.stdoutText = capture.Finish();
    EXPECT_GT(width, 0) << "cannot build the expectation for " << text;
    const int modules = width * width;
    const int bytes = (modules + 7) / 8;
    e.stdoutText += "square width=" + std::to_string(width);
    e.stdoutText += "\nwriting file " + std::to_string(bytes) + " bytes size \n";
    for (int k = 0; k < modules; ++k) {
        if (k % width == 0) {
            e.stdoutText += '\n';
        }
        e.stdoutText += (bitmap[k / 8] & (0x80 >> (k % 8))) != 0 ? '#' : ' ';
    }
    e.fileBytes.assign(reinterpret_cast<const char *>(bitmap), static_cast<size_t>(bytes));
    return e;
}

// Exactly one line, ending with a newline.
void ExpectOneLine(const std::string &err) {
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n') << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST(DriverTest, PrintsAndWritesTheSymbolOfKnownTexts) {
    const std::vector<std::string> texts = {
        "A",                              // version 1: 21 x 21, 56 bytes
        "HELLO WORLD",                    // version 2
        "https://example.com/qr?id=1234", // byte mode, version 3
        "\x93\x5F\x82\xA0\xE4\xAA",       // Kanji
        std::string(84, 'z'),             // version 8: 49 x 49, 301 bytes
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const Expected expected = ExpectedRun(text);
        TempDir dir;
        const ProcessResult r = RunProcess(kProgram, {text}, {dir.path(), "", nullptr});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected.stdoutText);
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"file.tmp"});
        EXPECT_EQ(ReadFile(dir.path() + "/file.tmp"), expected.fileBytes);
        struct stat st;
        ASSERT_EQ(stat((dir.path() + "/file.tmp").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~CurrentUmask());
    }
}

TEST(DriverTest, VersionOneAndVersionEightHaveTheAnnouncedShape) {
    const struct {
        std::string text;
        int width;
        int bytes;
    } cases[] = {{"1", 21, 56}, {std::string(84, 'q'), 49, 301}};
    for (const auto &c : cases) {
        TempDir dir;
        const ProcessResult r = RunProcess(kProgram, {c.text}, {dir.path(), "", nullptr});
        ASSERT_EQ(r.status, 0);
        const std::string head = "square width=" + std::to_string(c.width) + "\nwriting file " +
                                 std::to_string(c.bytes) + " bytes size \n";
        const size_t at = r.out.find(head);
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string picture = r.out.substr(at + head.size());
        // One newline before each of the W rows, none after the last.
        ASSERT_EQ(picture.size(), static_cast<size_t>(c.width * (c.width + 1)));
        for (int row = 0; row < c.width; ++row) {
            EXPECT_EQ(picture[static_cast<size_t>(row * (c.width + 1))], '\n');
        }
        EXPECT_EQ(picture.find_first_not_of("\n #"), std::string::npos);
        EXPECT_EQ(ReadFile(dir.path() + "/file.tmp").size(), static_cast<size_t>(c.bytes));
    }
}

TEST(DriverTest, ReplacesAnExistingFileAndIgnoresFurtherArguments) {
    const Expected expected = ExpectedRun("HELLO");
    TempDir dir;
    WriteFile(dir.path() + "/file.tmp", std::string(1000, 'x'));
    const ProcessResult r =
        RunProcess(kProgram, {"HELLO", "WORLD", "--level=L", ""}, {dir.path(), "", nullptr});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected.stdoutText);
    EXPECT_EQ(ReadFile(dir.path() + "/file.tmp"), expected.fileBytes);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"file.tmp"});
}

TEST(DriverTest, WithoutArgumentExitsWithOneAndTouchesNothing) {
    TempDir empty;
    const ProcessResult r = RunProcess(kProgram, {}, {empty.path(), "", nullptr});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(ListDir(empty.path()).empty());

    TempDir withFile;
    WriteFile(withFile.path() + "/file.tmp", kOldContent);
    EXPECT_EQ(RunProcess(kProgram, {}, {withFile.path(), "", nullptr}).status, 1);
    EXPECT_EQ(ReadFile(withFile.path() + "/file.tmp"), kOldContent);
}

// Runs qr in a directory that already holds file.tmp and checks that the old
// file survives unchanged and nothing else is left behind.
ProcessResult RunOverOldFile(const std::vector<std::string> &args, ProcessOptions options,
                             const std::string &dir) {
    WriteFile(dir + "/file.tmp", kOldContent);
    options.cwd = dir;
    const ProcessResult r = RunProcess(kProgram, args, options);
    EXPECT_EQ(ReadFile(dir + "/file.tmp"), kOldContent);
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{"file.tmp"});
    return r;
}

TEST(DriverTest, EncodingFailureNamesTheCauseAndExitsWithTwo) {
    {
        SCOPED_TRACE("empty text");
        TempDir dir;
        const ProcessResult r = RunOverOldFile({""}, {}, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ExpectOneLine(r.err);
        EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;
    }
    // 85 bytes is one more than version 8 holds at level H; 100000 bytes of
    // alternating classes make tens of thousands of segments.
    std::string alternating;
    while (alternating.size() < 100000) {
        alternating += "a1B";
    }
    alternating.resize(100000);
    for (const std::string &text : {std::string(85, 'z'), alternating}) {
        SCOPED_TRACE(text.size());
        TempDir dir;
        const ProcessResult r = RunOverOldFile({text}, {}, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ExpectOneLine(r.err);
        EXPECT_NE(r.err.find(std::to_string(text.size()) + " bytes"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("version 8"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("level H"), std::string::npos) << r.err;
    }
}

TEST(DriverTest, UnwritableDirectoryExitsWithThreeAndKeepsTheOldFile) {
    // Root ignores directory permissions, so as root the child gives up its
    // privileges first and runs as "nobody" in a directory owned by root.
    TempDir top;
    ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
    const std::string program = CopyExecutable(kProgram, top.path());
    const std::string work = top.path() + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    ProcessOptions options;
    if (geteuid() == 0) {
        options.inChild = DropRootToNobody;
    } else {
        ASSERT_EQ(chmod(work.c_str(), 0555), 0);
    }
    WriteFile(work + "/file.tmp", kOldContent);
    chmod((work + "/file.tmp").c_str(), 0644);
    options.cwd = work;
    const ProcessResult r = RunProcess(program, {"HELLO"}, options);
    ASSERT_NE(r.status, 125) << "cannot drop root privileges in the child";
    EXPECT_EQ(r.status, 3);
    ExpectOneLine(r.err);
    EXPECT_NE(r.err.find("file.tmp"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::strerror(EACCES)), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("square width"), std::string::npos) << "no picture after a failure";
    EXPECT_EQ(ReadFile(work + "/file.tmp"), kOldContent);
    EXPECT_EQ(ListDir(work), std::vector<std::string>{"file.tmp"});
}

TEST(DriverTest, FullDiskExitsWithThreeAndKeepsTheOldFile) {
    // A file size limit of 0, set as "ulimit -f 0" does (SIGXFSZ left at its
    // default action, which would kill the program), makes every write fail
    // as on a full disk once qr ignores the signal, without needing a mount.
    TempDir dir;
    ProcessOptions options;
    options.inChild = [] { UlimitFileSize(0); };
    const ProcessResult r = RunOverOldFile({"HELLO WORLD"}, options, dir.path());
    EXPECT_EQ(r.status, 3);
    ExpectOneLine(r.err);
    EXPECT_NE(r.err.find("file.tmp"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("square width"), std::string::npos) << "no picture after a failure";
}

TEST(DriverTest, FileLargerThanTheLimitExitsWithThreeAndKeepsTheOldFile) {
    // The limit cuts the write short after 20 of the 56 bytes.
    TempDir dir;
    ProcessOptions options;
    options.inChild = [] { UlimitFileSize(20); };
    const ProcessResult r = RunOverOldFile({"A"}, options, dir.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, std::string("qr: cannot write file.tmp: ") + std::strerror(EFBIG) + "\n");
}

// Standard output that cannot be written: a full device, and a pipe whose
// reader has gone while SIGPIPE is ignored (otherwise the signal ends qr, as
// it ends any program). The file is written all the same.
TEST(DriverTest, UnwritableStandardOutputExitsWithFour) {
    const Expected expected = ExpectedRun("HELLO WORLD");
    {
        SCOPED_TRACE("/dev/full");
        TempDir dir;
        ProcessOptions options;
        options.cwd = dir.path();
        options.stdoutPath = "/dev/full";
        const ProcessResult r = RunProcess(kProgram, {"HELLO WORLD"}, options);
        EXPECT_EQ(r.status, 4);
        ExpectOneLine(r.err);
        EXPECT_EQ(r.err, std::string("qr: cannot write to standard output: ") +
                             std::strerror(ENOSPC) + "\n");
        EXPECT_EQ(ReadFile(dir.path() + "/file.tmp"), expected.fileBytes);
    }
    {
        SCOPED_TRACE("closed pipe");
        TempDir dir;
        ProcessOptions options;
        options.cwd = dir.path();
        options.openStdout = [](int fds[2]) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                return -1;
            }
            close(pipeFds[0]); // the reader is gone before the first write
            fds[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
            fds[1] = pipeFds[1];
            return fds[0] < 0 ? -1 : 0;
        };
        options.inChild = [] { signal(SIGPIPE, SIG_IGN); };
        const ProcessResult r = RunProcess(kProgram, {"HELLO WORLD"}, options);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, std::string("qr: cannot write to standard output: ") +
                             std::strerror(EPIPE) + "\n");
        EXPECT_EQ(ReadFile(dir.path() + "/file.tmp"), expected.fileBytes);
    }
}

// Every status on one page, each exactly: a change that mixed two of them up
// fails here.
TEST(DriverTest, ExitStatusesAreExact) {
    TempDir dir;
    ProcessOptions options;
    options.cwd = dir.path();
    EXPECT_EQ(RunProcess(kProgram, {}, options).status, 1) << "no argument";
    EXPECT_EQ(RunProcess(kProgram, {""}, options).status, 2) << "empty text";
    EXPECT_EQ(RunProcess(kProgram, {std::string(85, 'z')}, options).status, 2) << "too long";
    ProcessOptions limited = options;
    limited.inChild = [] { UlimitFileSize(0); };
    EXPECT_EQ(RunProcess(kProgram, {"A"}, limited).status, 3) << "file.tmp not written";
    ProcessOptions full = options;
    full.stdoutPath = "/dev/full";
    EXPECT_EQ(RunProcess(kProgram, {"A"}, full).status, 4) << "standard output not written";
    EXPECT_EQ(RunProcess(kProgram, {"A"}, options).status, 0);
}

// Runs killed at random moments, with and without an old file.tmp: what holds
// at every moment. file.tmp is always the old or the complete new content,
// never a torn one. Where the file system makes unnamed temporary files, the
// new file has a name only once it is complete: a run that had no file.tmp to
// replace leaves no stray file at all, and a stray file from one that replaces
// it (only possible between linkat and rename: see the next test) is the
// complete new content under a temporary name that the next run recognises.
TEST(DriverTest, RunsKilledAtRandomMomentsLeaveNoStrayOrTornFile) {
    const Expected expected = ExpectedRun("HELLO WORLD");
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "replacing file.tmp" : "creating file.tmp");
        TempDir dir;
        const bool unnamed = SupportsUnnamedTemporaryFiles(dir.path());
        KillRuns plan = {kProgram, {"HELLO WORLD"}, dir.path(), "file.tmp", expected.fileBytes,
                         oldFile,  kOldContent,     {},         300,        oldFile ? 2u : 1u};
        const KillReport r = KillAtRandomMoments(plan);
        std::printf("%s: %d runs (median %ld us), %d killed, %d with a stray file\n",
                    oldFile ? "replacing" : "creating", r.runs, r.medianMicroseconds, r.killed,
                    r.leftovers);
        EXPECT_EQ(KillReportProblems(r, unnamed, oldFile, true), "");
    }
}

// The one moment at which a kill leaves a file behind, reached exactly: after
// the complete temporary file is linked to its name, before the rename. The
// old file.tmp is intact beside exactly one complete file under a temporary
// name, which the next run removes. Killed at the linkat that names a new
// file.tmp, a run leaves no file but a complete file.tmp, if any.
TEST(DriverTest, AKillBetweenLinkAndRenameLeavesOneTaggedFileTheNextRunRemoves) {
    std::string why;
    const std::string strace = UsableStrace(why);
    if (strace.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir dir;
    if (!SupportsUnnamedTemporaryFiles(dir.path())) {
        GTEST_SKIP() << "no O_TMPFILE on the file system of " << dir.path();
    }
    const Expected expected = ExpectedRun("HELLO WORLD");
    const std::string target = dir.path() + "/file.tmp";
    ProcessOptions options;
    options.cwd = dir.path();

    ProcessResult run =
        RunInjected(strace, "linkat:signal=SIGKILL:when=1", kProgram, {"HELLO WORLD"}, options);
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    const std::vector<std::string> created = ListDir(dir.path());
    EXPECT_TRUE(created.empty() || (created == std::vector<std::string>{"file.tmp"} &&
                                    ReadFile(target) == expected.fileBytes));

    WriteFile(target, kOldContent);
    run = RunInjected(strace, "rename:signal=SIGKILL:when=1", kProgram, {"HELLO WORLD"}, options);
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    EXPECT_EQ(ReadFile(target), kOldContent);
    const std::vector<std::string> names = ListDir(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "file.tmp");
    EXPECT_TRUE(IsTaggedName(names[1], "file.tmp")) << names[1];
    EXPECT_EQ(ReadFile(dir.path() + "/" + names[1]), expected.fileBytes);

    // A live writer's temporary file is left alone; the dead one's is not.
    const std::string live = "file.tmp.tmp-" + std::to_string(getpid()) + "-Abc123";
    WriteFile(dir.path() + "/" + live, "being written");
    run = RunProcess(kProgram, {"HELLO WORLD"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"file.tmp", live}));
    EXPECT_EQ(ReadFile(target), expected.fileBytes);
}

// The worst moment for a temporary file that has a name while it is written:
// each run is killed as soon as a name appears in its directory. With unnamed
// temporary files the first name is file.tmp itself, complete, when there was
// none; when file.tmp is replaced, it is the temporary name of the complete
// file, just before the rename, which the kill may or may not beat.
TEST(DriverTest, RunsKilledWhenANameAppearsLeaveOnlyCompleteFiles) {
    const Expected expected = ExpectedRun("HELLO WORLD");
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "replacing file.tmp" : "creating file.tmp");
        TempDir dir;
        if (!SupportsUnnamedTemporaryFiles(dir.path())) {
            GTEST_SKIP() << "no O_TMPFILE on the file system of " << dir.path();
        }
        KillRuns plan = {kProgram, {"HELLO WORLD"}, dir.path(), "file.tmp", expected.fileBytes,
                         oldFile,  kOldContent,     {},         40,         0};
        plan.killAtFirstName = true;
        EXPECT_EQ(KillReportProblems(KillAtRandomMoments(plan), true, oldFile, false), "");
    }
}

} // namespace
} // namespace qrtest
