// qr-render as a process: what a user sees on the terminal, in files and in
// the exit status, for good input and for every kind of bad input.
#include "bitmap.h"
#include "oracles.h"
#include "process.h"
#include "symbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;

// A fresh working directory per test, removed afterwards.
class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        bitmap_ = rendertest::EncodeBitmap(rendertest::SymbolCases()[2]);
    }

    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    void WriteFile(const std::string &name, const std::string &content) const {
        qrtest::WriteFile(Path(name), content);
    }

    std::string ReadFile(const std::string &name) const {
        return qrtest::ReadFile(Path(name));
    }

    std::set<std::string> Files() const {
        const std::vector<std::string> names = qrtest::ListDir(directory_.path());
        return std::set<std::string>(names.begin(), names.end());
    }

    ProcessResult Run(const std::vector<std::string> &args,
                      ProcessOptions options = ProcessOptions()) {
        options.cwd = directory_.path();
        return qrtest::RunProcess(QR_RENDER_PATH, args, options);
    }

    // The picture that `-f svg` (or `-o NAME.svg`) draws of bitmap_.
    std::string Svg() const {
        qrrender::Symbol symbol;
        EXPECT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
        return rendertest::RenderSvg(symbol, rendertest::Look());
    }

    // Runs a copy of qr-render that "nobody" can reach, as "nobody" when the
    // test runs as root (so that a program that replaced a device or
    // /dev/stdout could not do so), in a working directory that "nobody" can
    // read.
    ProcessResult RunUnprivileged(const std::vector<std::string> &args,
                                  ProcessOptions options = ProcessOptions()) {
        EXPECT_EQ(chmod(directory_.path().c_str(), 0755), 0);
        EXPECT_EQ(chmod(programDirectory_.path().c_str(), 0755), 0);
        const std::string program =
            qrtest::CopyExecutable(QR_RENDER_PATH, programDirectory_.path());
        options.cwd = directory_.path();
        const std::function<void()> inChild = options.inChild;
        options.inChild = [inChild] {
            qrtest::DropRootToNobody();
            if (inChild) {
                inChild();
            }
        };
        const ProcessResult run = qrtest::RunProcess(program, args, options);
        EXPECT_NE(run.status, 125) << "cannot give up root in the child";
        return run;
    }

    qrtest::TempDir directory_;
    qrtest::TempDir programDirectory_;
    std::string bitmap_; // version 3, as the encoder wrote it
};

// The inode and kind of what a path names, links not followed.
struct Node {
    ino_t inode = 0;
    mode_t type = 0;
    dev_t device = 0; // st_rdev of a device
    bool operator==(const Node &other) const {
        return inode == other.inode && type == other.type && device == other.device;
    }
};

void PrintTo(const Node &node, std::ostream *out) {
    *out << "inode " << node.inode << ", type " << std::oct << node.type << std::dec << ", device "
         << major(node.device) << ":" << minor(node.device);
}

Node NodeOf(const std::string &path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return Node();
    }
    return Node{info.st_ino, static_cast<mode_t>(info.st_mode & S_IFMT), info.st_rdev};
}

TEST_F(Program, DrawsFileTmpOnATerminalInUtf8) {
    WriteFile("file.tmp", bitmap_);
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    // A colour terminal, whatever the test's own (TERM=dumb, NO_COLOR).
    onTerminal.inChild = [] {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
    };
    const ProcessResult run = Run({}, onTerminal);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    qrrender::Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
    EXPECT_EQ(run.out, rendertest::RenderUtf8(symbol, rendertest::Look()));
}

TEST_F(Program, PassesTheOptionsToTheFormat) {
    WriteFile("code.bin", bitmap_);
    qrrender::Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
    rendertest::Look look;
    look.margin = 2;
    look.scale = 3;
    look.invert = true;

    const ProcessResult ascii = Run({"-f", "ascii", "-q", "2", "--invert", "code.bin"});
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_EQ(ascii.out, rendertest::RenderAscii(symbol, look));

    // An existing file is replaced; the format follows the extension and the
    // file gets the usual permissions of a new file, not mkstemp's 0600.
    WriteFile("code.svg", "old");
    const ProcessResult svg = Run({"--scale=3", "-q2", "-i", "-o", "code.svg", "code.bin"});
    EXPECT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(svg.out, "");
    EXPECT_EQ(ReadFile("code.svg"), rendertest::RenderSvg(symbol, look));
    struct stat info {};
    ASSERT_EQ(stat(Path("code.svg").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Files(), (std::set<std::string>{"code.bin", "code.svg"}));
}

TEST_F(Program, WritesImagesToATerminalOnlyThroughAFile) {
    WriteFile("file.tmp", bitmap_);
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    for (const char *format : {"png", "pbm"}) {
        const ProcessResult refused = Run({"-f", format}, onTerminal);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, std::string("qr-render: not writing ") + format +
                                   " data to a terminal; give -o PATH or redirect standard "
                                   "output\n");
    }
    const ProcessResult toFile = Run({"-o", "code.png"}, onTerminal);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile("code.png").compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);

    const ProcessResult piped = Run({"-f", "pbm"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.compare(0, 3, "P4\n"), 0);
}

// FILE "-" is standard input, so that qr-encode -t bitmap can feed a pipe.
TEST_F(Program, ReadsStandardInputForDash) {
    WriteFile("piped.bin", bitmap_);
    WriteFile("empty.bin", "");
    qrrender::Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
    const struct {
        const char *input;
        int status;
        std::string out;
        std::string err;
    } kCases[] = {
        {"piped.bin", 0, rendertest::RenderAscii(symbol, rendertest::Look()), ""},
        {"empty.bin", 2, "", "qr-render: standard input: is 0 bytes; a symbol of version 1 to"},
    };
    for (const auto &c : kCases) {
        ProcessOptions fromFile;
        const std::string input = Path(c.input);
        fromFile.inChild = [input] {
            const int fd = open(input.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
                _exit(125);
            }
        };
        const ProcessResult run = Run({"-f", "ascii", "-"}, fromFile);
        EXPECT_EQ(run.status, c.status) << c.input;
        EXPECT_EQ(run.out, c.out) << c.input;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << run.err;
    }
}

TEST_F(Program, HelpAndVersionGoToStandardOutput) {
    const ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: qr-render [OPTIONS] [FILE]\n", 0), 0U);
    for (const char *option : {"--type", "--format", "--output", "--scale", "--margin",
                               "--quiet-zone", "--invert", "--foreground", "--background", "--help",
                               "--version", "Exit status: 0 success, 1 bad options"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }

    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qr-render " QR_RENDER_VERSION "\n");
}

// Every bad input: one message on standard error, a non-zero status, nothing
// on standard output and no file created, not even a temporary one.
TEST_F(Program, RefusesBadInputAndWritesNothing) {
    const std::string usage = "Usage: qr-render [OPTIONS] [FILE]\n"
                              "Try 'qr-render --help' for more information.\n";
    const struct {
        const char *file;    // name of the input written before the run
        std::string content; // its bytes
        std::vector<std::string> args;
        int status;
        std::string err;
    } kCases[] = {
        {"file.tmp",
         std::string(55, '\0'),
         {},
         2,
         "qr-render: file.tmp: is 55 bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or "
         "3917 (W * W / 8 rounded up, for its width W = 4 * version + 17); Micro QR M1 to M4 "
         "has 16, 22, 29 or 37, rMQR R7x43 to R17x139 has 38 to 296 (W * H / 8)\n"},
        {"file.tmp", std::string(302, '\0'), {}, 2, "qr-render: file.tmp: is 302 bytes;"},
        {"file.tmp", "", {}, 2, "qr-render: file.tmp: is 0 bytes;"},
        {"big.bin",
         std::string(70000, '\0'),
         {"big.bin"},
         2,
         "qr-render: big.bin: is larger than 64 KiB; a symbol of version 1 to 40 has at most "
         "3917 bytes\n"},
        {"file.tmp",
         std::string(105, '\0') + '\x01',
         {},
         2,
         "qr-render: file.tmp: the 7 unused low bits of its last byte are not 0\n"},
        {"other.bin",
         std::string(300, '\0') + '\xff',
         {"other.bin"},
         2,
         "qr-render: other.bin: the 7 unused low bits of its last byte are not 0\n"},
        {nullptr,
         "",
         {},
         2,
         "qr-render: there is no file.tmp here: run qr TEXT first to make it, or give a FILE "
         "(qr-encode -t bitmap writes one)\n"},
        {nullptr,
         "",
         {"file.tmp"},
         2,
         "qr-render: file.tmp: cannot open: No such file or directory\n"},
        {nullptr, "", {"."}, 2, "qr-render: .: cannot read: Is a directory\n"},
        {"file.tmp", "valid", {"--bogus"}, 1, "qr-render: unknown option '--bogus'\n" + usage},
        {"file.tmp",
         "valid",
         {"-f", "jpeg"},
         1,
         "qr-render: unknown type 'jpeg' (choose utf8, ascii, svg, png, pbm, pdf or eps)\n" +
             usage},
        {"file.tmp",
         "valid",
         {"--scale", "0"},
         1,
         "qr-render: option '--scale' takes a whole number from 1 to 100, not '0'\n" + usage},
        {"file.tmp",
         "valid",
         {"--quiet-zone=-4"},
         1,
         "qr-render: option '--quiet-zone' takes a whole number from 0 to 100, not '-4'\n" + usage},
        {"file.tmp",
         "valid",
         {"a", "b"},
         1,
         "qr-render: only one FILE may be given, not also 'b'\n" + usage},
        {"file.tmp",
         "valid",
         {"--scale"},
         1,
         "qr-render: option '--scale' needs a value\n" + usage},
    };
    for (const auto &c : kCases) {
        std::set<std::string> before;
        if (c.file != nullptr) {
            WriteFile(c.file, c.content == "valid" ? bitmap_ : c.content);
            before.insert(c.file);
        }
        std::vector<std::string> args = c.args;
        if (c.args != std::vector<std::string>{"--scale"}) {
            args.insert(args.begin(), {"-o", "out.svg"});
        }
        const ProcessResult run = Run(args);
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1 - (c.status == 1 ? usage.size() : 0))
            << "one line of message";
        EXPECT_EQ(Files(), before);
        for (const std::string &name : before) {
            unlink(Path(name).c_str());
        }
    }
}

TEST_F(Program, ReportsFailedWritesAndKeepsTheOldFile) {
    WriteFile("file.tmp", bitmap_);

    ProcessOptions full;
    full.stdoutPath = "/dev/full";
    const ProcessResult toFullDevice = Run({}, full);
    EXPECT_EQ(toFullDevice.status, 3);
    EXPECT_EQ(toFullDevice.err,
              "qr-render: cannot write to standard output: No space left on device\n");

    const ProcessResult noDirectory = Run({"-o", "missing/code.svg"});
    EXPECT_EQ(noDirectory.status, 3);
    EXPECT_EQ(noDirectory.err,
              "qr-render: cannot write missing/code.svg: No such file or directory\n");

    // The file system refuses the write half way (a file size limit, set as
    // "ulimit -f" sets it, with SIGXFSZ at its default action, which would
    // kill a program that does not ignore it): the old picture survives whole
    // and the temporary file is gone.
    WriteFile("code.png", "the old picture");
    ProcessOptions limited;
    limited.inChild = [] { qrtest::UlimitFileSize(100); };
    const ProcessResult tooLarge = Run({"-o", "code.png", "--scale", "20"}, limited);
    EXPECT_EQ(tooLarge.status, 3);
    EXPECT_EQ(tooLarge.err, "qr-render: cannot write code.png: File too large\n");
    EXPECT_EQ(ReadFile("code.png"), "the old picture");
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "code.png"}));
}

TEST_F(Program, CreatesAMissingFileAndReplacesAnExistingOne) {
    WriteFile("file.tmp", bitmap_);
    const mode_t mask = umask(0);
    umask(mask);

    const ProcessResult created = Run({"-o", "new.svg"});
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.err, "");
    EXPECT_EQ(ReadFile("new.svg"), Svg());
    struct stat info {};
    ASSERT_EQ(stat(Path("new.svg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // Replaced by a new file, not rewritten in place: a second name of the
    // old file (as a reader that holds it open) still sees the old content.
    WriteFile("old.svg", "the old picture");
    ASSERT_EQ(link(Path("old.svg").c_str(), Path("old-link").c_str()), 0);
    const ProcessResult replaced = Run({"-o", "old.svg"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadFile("old.svg"), Svg());
    EXPECT_EQ(ReadFile("old-link"), "the old picture");
    ASSERT_EQ(stat(Path("old.svg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "new.svg", "old.svg", "old-link"}));
}

// A symbolic link is followed: the file it leads to is replaced, in its own
// directory, and the link stays as it was; a link to a missing file creates
// that file.
TEST_F(Program, WritesThroughASymbolicLinkAndKeepsTheLink) {
    WriteFile("file.tmp", bitmap_);
    ASSERT_EQ(mkdir(Path("pictures").c_str(), 0755), 0);
    WriteFile("pictures/code.svg", "the old picture");
    ASSERT_EQ(symlink("pictures/code.svg", Path("code.svg").c_str()), 0);
    ASSERT_EQ(symlink("code.svg", Path("chain.svg").c_str()), 0); // a link to the link
    ASSERT_EQ(symlink("pictures/new.svg", Path("new.svg").c_str()), 0);

    for (const char *link : {"code.svg", "chain.svg", "new.svg"}) {
        SCOPED_TRACE(link);
        const Node before = NodeOf(Path(link));
        const ProcessResult run = Run({"-o", link});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(NodeOf(Path(link)), before) << "the link itself was replaced";
    }
    char target[64] = {};
    ASSERT_GT(readlink(Path("code.svg").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "pictures/code.svg");
    EXPECT_EQ(ReadFile("pictures/code.svg"), Svg());
    EXPECT_EQ(ReadFile("pictures/new.svg"), Svg());
    EXPECT_EQ(Files(),
              (std::set<std::string>{"file.tmp", "pictures", "code.svg", "chain.svg", "new.svg"}));
    EXPECT_EQ(qrtest::ListDir(Path("pictures")), (std::vector<std::string>{"code.svg", "new.svg"}));

    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
    const ProcessResult loop = Run({"-o", "loop", "-f", "svg"});
    EXPECT_EQ(loop.status, 3);
    EXPECT_EQ(loop.err, "qr-render: cannot write loop: Too many levels of symbolic links\n");
}

// A FIFO is opened and written, not replaced by a regular file.
TEST_F(Program, WritesIntoAFifoWithoutReplacingIt) {
    WriteFile("file.tmp", bitmap_);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    const Node before = NodeOf(Path("pipe"));
    // Opened for reading first, so that qr-render's open does not wait; the
    // picture fits the pipe's buffer, so its writes do not wait either.
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ProcessResult run = Run({"-f", "svg", "-o", "pipe"});
    std::string received;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) {
        received.append(buffer, static_cast<size_t>(n));
    }
    close(reader);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(received, Svg());
    EXPECT_EQ(NodeOf(Path("pipe")), before);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "pipe"}));
}

// Devices are written in place. /dev/null and /dev/full themselves are
// written by an unprivileged run; as root, copies of them made with mknod
// are written with full privileges too.
TEST_F(Program, WritesToDevicesWithoutReplacingThem) {
    WriteFile("file.tmp", bitmap_);
    const Node null = NodeOf("/dev/null");
    const Node full = NodeOf("/dev/full");
    ASSERT_EQ(null.type, S_IFCHR);

    const ProcessResult toNull = RunUnprivileged({"-f", "svg", "-o", "/dev/null"});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_EQ(toNull.err, "");
    EXPECT_EQ(NodeOf("/dev/null"), null);

    const ProcessResult toFull = RunUnprivileged({"-f", "svg", "-o", "/dev/full"});
    EXPECT_EQ(toFull.status, 3);
    EXPECT_EQ(toFull.err, "qr-render: cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(NodeOf("/dev/full"), full);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp"}));

    if (geteuid() != 0) {
        return;
    }
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod: " << std::strerror(errno);
    }
    const Node copy = NodeOf(Path("null"));
    const ProcessResult asRoot = Run({"-f", "svg", "-o", "null"});
    EXPECT_EQ(asRoot.status, 0) << asRoot.err;
    EXPECT_EQ(NodeOf(Path("null")), copy);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "null"}));
}

// -o /dev/stdout writes to the standard output that the program was given
// (here a pipe that belongs to the user, as a shell's pipe would), and leaves
// /dev/stdout alone. As root the run is unprivileged, so that /dev/stdout
// could not be replaced whatever the program did.
TEST_F(Program, WritesToDevStdoutAsAnOrdinaryUser) {
    WriteFile("file.tmp", bitmap_);
    const Node stdoutLink = NodeOf("/dev/stdout");
    ProcessOptions options;
    options.openStdout = [](int fds[2]) {
        if (pipe(fds) != 0) {
            return -1;
        }
        if (geteuid() == 0 &&
            (fchown(fds[0], 65534, 65534) != 0 || fchown(fds[1], 65534, 65534) != 0)) {
            return -1;
        }
        return 0;
    };
    for (const char *path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(path);
        const ProcessResult run = RunUnprivileged({"-f", "svg", "-o", path}, options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, Svg());
    }
    EXPECT_EQ(NodeOf("/dev/stdout"), stdoutLink);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp"}));
}

// Runs killed at random moments, and at the moment a name appears in the
// directory, judged by what holds at every moment: code.svg is always the old
// or the complete new picture, and where the file system makes unnamed
// temporary files, no run that created code.svg leaves a stray file, and a
// stray file from a run that replaced it (only possible between linkat and
// rename: see the next test) holds the complete picture under a temporary
// name that the next run recognises.
TEST_F(Program, RunsKilledAtAnyMomentLeaveNoStrayOrTornFile) {
    WriteFile("file.tmp", bitmap_);
    const bool unnamed = qrtest::SupportsUnnamedTemporaryFiles(directory_.path());
    for (const bool atFirstName : {false, true}) {
        for (const bool oldFile : {false, true}) {
            SCOPED_TRACE(std::string(oldFile ? "replacing" : "creating") +
                         (atFirstName ? ", killed when a name appears" : ", killed at random"));
            if (atFirstName && !unnamed) {
                continue;
            }
            qrtest::KillRuns plan = {QR_RENDER_PATH,
                                     {"-o", "code.svg"},
                                     directory_.path(),
                                     "code.svg",
                                     Svg(),
                                     oldFile,
                                     "the old picture",
                                     {"file.tmp"},
                                     atFirstName ? 20 : 200,
                                     oldFile ? 4u : 3u};
            plan.killAtFirstName = atFirstName;
            const qrtest::KillReport r = qrtest::KillAtRandomMoments(plan);
            std::printf("%s: %d runs (median %ld us), %d killed, %d with a stray file\n",
                        oldFile ? "replacing" : "creating", r.runs, r.medianMicroseconds, r.killed,
                        r.leftovers);
            EXPECT_EQ(qrtest::KillReportProblems(r, unnamed, oldFile, !atFirstName), "");
        }
    }
}

// Killed exactly between linkat and rename: the old code.svg is intact
// beside one complete picture under a temporary name, which the next run
// that writes code.svg removes.
TEST_F(Program, AKillBetweenLinkAndRenameLeavesOneTaggedFileTheNextRunRemoves) {
    std::string why;
    const std::string strace = qrtest::UsableStrace(why);
    if (strace.empty()) {
        GTEST_SKIP() << why;
    }
    if (!qrtest::SupportsUnnamedTemporaryFiles(directory_.path())) {
        GTEST_SKIP() << "no O_TMPFILE on the file system of " << directory_.path();
    }
    WriteFile("file.tmp", bitmap_);
    WriteFile("code.svg", "the old picture");
    ProcessOptions options;
    options.cwd = directory_.path();
    const ProcessResult killed = qrtest::RunInjected(strace, "rename:signal=SIGKILL:when=1",
                                                     QR_RENDER_PATH, {"-o", "code.svg"}, options);
    EXPECT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    EXPECT_EQ(ReadFile("code.svg"), "the old picture");
    std::set<std::string> files = Files();
    ASSERT_EQ(files.size(), 3u);
    files.erase("file.tmp");
    files.erase("code.svg");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(qrtest::IsTaggedName(*files.begin(), "code.svg")) << *files.begin();
    EXPECT_EQ(ReadFile(*files.begin()), Svg());

    const ProcessResult next = Run({"-o", "code.svg"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"code.svg", "file.tmp"}));
    EXPECT_EQ(ReadFile("code.svg"), Svg());
}

// A file that the user may not write is refused, as cp would, unless --force
// is given: the rename would need only the directory's permission. Root may
// write every file and replaces it as before.
TEST_F(Program, AWriteProtectedFileIsReplacedOnlyWithForce) {
    WriteFile("file.tmp", bitmap_);
    ASSERT_EQ(mkdir(Path("out").c_str(), 0777), 0);
    ASSERT_EQ(chmod(Path("out").c_str(), 0777), 0);
    const bool root = geteuid() == 0;
    const struct {
        const char *what;
        bool unprivileged; // run as "nobody" (when the test runs as root)
        bool theirs;       // the old file belongs to the user who runs qr-render
        mode_t mode;
        bool force;
        int status;
    } kCases[] = {
        {"one's own mode-444 file", true, true, 0444, false, 3},
        {"one's own mode-444 file with --force", true, true, 0444, true, 0},
        {"root's mode-644 file, for nobody", true, false, 0644, false, 3},
        {"root's mode-644 file, for nobody with --force", true, false, 0644, true, 0},
        {"a mode-444 file, for root", false, true, 0444, false, 0},
    };
    const std::string file = Path("out/code.svg");
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        if (!root && (!c.theirs || !c.unprivileged)) {
            continue; // needs root to be someone else
        }
        unlink(file.c_str());
        WriteFile("out/code.svg", "the old picture");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (root && c.unprivileged && c.theirs) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        std::vector<std::string> args = {"-o", "out/code.svg", "file.tmp"};
        if (c.force) {
            args.push_back("--force");
        }
        EXPECT_EQ(chmod(Path("file.tmp").c_str(), 0644), 0);
        const ProcessResult run = c.unprivileged ? RunUnprivileged(args) : Run(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 3) {
            EXPECT_EQ(run.err, "qr-render: cannot replace out/code.svg: it is write-protected "
                               "(--force replaces it)\n");
            EXPECT_EQ(ReadFile("out/code.svg"), "the old picture");
        } else {
            EXPECT_EQ(ReadFile("out/code.svg"), Svg());
        }
        EXPECT_EQ(qrtest::ListDir(Path("out")), std::vector<std::string>{"code.svg"});
    }
}

} // namespace
