// qr-render as a process: what a user sees on the terminal, in files and in
// the exit status, for good input and for every kind of bad input.
#include "oracles.h"
#include "process.h"
#include "render.h"
#include "symbols.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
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

    qrtest::TempDir directory_;
    std::string bitmap_; // version 3, as the encoder wrote it
};

TEST_F(Program, DrawsFileTmpOnATerminalInUtf8) {
    WriteFile("file.tmp", bitmap_);
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    const ProcessResult run = Run({}, onTerminal);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    qrrender::Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
    EXPECT_EQ(run.out, qrrender::RenderUtf8(symbol, qrrender::Look()));
}

TEST_F(Program, PassesTheOptionsToTheFormat) {
    WriteFile("code.bin", bitmap_);
    qrrender::Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bitmap_, symbol), "");
    qrrender::Look look;
    look.quietZone = 2;
    look.scale = 3;
    look.invert = true;

    const ProcessResult ascii = Run({"-f", "ascii", "-q", "2", "--invert", "code.bin"});
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_EQ(ascii.out, qrrender::RenderAscii(symbol, look));

    // An existing file is replaced; the format follows the extension and the
    // file gets the usual permissions of a new file, not mkstemp's 0600.
    WriteFile("code.svg", "old");
    const ProcessResult svg = Run({"--scale=3", "-q2", "-i", "-o", "code.svg", "code.bin"});
    EXPECT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(svg.out, "");
    EXPECT_EQ(ReadFile("code.svg"), qrrender::RenderSvg(symbol, look));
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
        {"piped.bin", 0, qrrender::RenderAscii(symbol, qrrender::Look()), ""},
        {"empty.bin", 1, "", "qr-render: standard input: is 0 bytes; a symbol of version 1 to"},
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
    EXPECT_NE(help.out.find("--quiet-zone"), std::string::npos);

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
         1,
         "qr-render: file.tmp: is 55 bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or "
         "3917 (W * W / 8 rounded up, for its width W = 4 * version + 17)\n"},
        {"file.tmp", std::string(302, '\0'), {}, 1, "qr-render: file.tmp: is 302 bytes;"},
        {"file.tmp", "", {}, 1, "qr-render: file.tmp: is 0 bytes;"},
        {"big.bin",
         std::string(70000, '\0'),
         {"big.bin"},
         1,
         "qr-render: big.bin: is larger than 64 KiB; a symbol of version 1 to 40 has at most "
         "3917 bytes\n"},
        {"file.tmp",
         std::string(105, '\0') + '\x01',
         {},
         1,
         "qr-render: file.tmp: the 7 unused low bits of its last byte are not 0\n"},
        {"other.bin",
         std::string(300, '\0') + '\xff',
         {"other.bin"},
         1,
         "qr-render: other.bin: the 7 unused low bits of its last byte are not 0\n"},
        {nullptr, "", {}, 1, "qr-render: file.tmp: cannot open: No such file or directory\n"},
        {nullptr, "", {"."}, 1, "qr-render: .: cannot read: Is a directory\n"},
        {"file.tmp", "valid", {"--bogus"}, 2, "qr-render: unknown option '--bogus'\n" + usage},
        {"file.tmp",
         "valid",
         {"-f", "jpeg"},
         2,
         "qr-render: unknown format 'jpeg' (choose utf8, ascii, svg, png or pbm)\n" + usage},
        {"file.tmp",
         "valid",
         {"--scale", "0"},
         2,
         "qr-render: option '--scale' takes a whole number from 1 to 100, not '0'\n" + usage},
        {"file.tmp",
         "valid",
         {"--quiet-zone=-4"},
         2,
         "qr-render: option '--quiet-zone' takes a whole number from 0 to 100, not '-4'\n" + usage},
        {"file.tmp",
         "valid",
         {"a", "b"},
         2,
         "qr-render: only one FILE may be given, not also 'b'\n" + usage},
        {"file.tmp",
         "valid",
         {"--scale"},
         2,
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
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1 - (c.status == 2 ? usage.size() : 0))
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
    EXPECT_EQ(toFullDevice.status, 1);
    EXPECT_EQ(toFullDevice.err,
              "qr-render: cannot write to standard output: No space left on device\n");

    const ProcessResult noDirectory = Run({"-o", "missing/code.svg"});
    EXPECT_EQ(noDirectory.status, 1);
    EXPECT_EQ(noDirectory.err,
              "qr-render: cannot write missing/code.svg: No such file or directory\n");

    // The file system refuses the write half way: the old picture survives
    // whole and the temporary file is gone.
    WriteFile("code.png", "the old picture");
    ProcessOptions limited;
    limited.inChild = [] { qrtest::LimitFileSize(100); };
    const ProcessResult tooLarge = Run({"-o", "code.png", "--scale", "20"}, limited);
    EXPECT_EQ(tooLarge.status, 1);
    EXPECT_EQ(tooLarge.err, "qr-render: cannot write code.png: File too large\n");
    EXPECT_EQ(ReadFile("code.png"), "the old picture");
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "code.png"}));
}

} // namespace
