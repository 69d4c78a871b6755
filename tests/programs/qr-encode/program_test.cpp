// qr-encode as a user runs it: a text as the argument or through a pipe, each
// option, output to a terminal, files, a symlink and /dev/stdout, and every
// error with its message and exit status.
#include "pictures.h"
#include "process.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;

const std::string kUsage = "Usage: qr-encode [OPTIONS] [TEXT]\n"
                           "Try 'qr-encode --help' for more information.\n";

// A fresh working directory per test, removed afterwards.
class Program : public ::testing::Test {
  protected:
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    std::set<std::string> Files() const {
        const std::vector<std::string> names = qrtest::ListDir(directory_.path());
        return std::set<std::string>(names.begin(), names.end());
    }

    // Runs qr-encode in the directory; `input`, when given, is its standard
    // input (otherwise /dev/null).
    ProcessResult Run(const std::vector<std::string> &args, const std::string *input = nullptr,
                      ProcessOptions options = ProcessOptions()) {
        return qrtest::RunInDirectory(QR_ENCODE_PATH, directory_.path(), args, input, options);
    }

    qrtest::TempDir directory_;
};

// The text that zxing-cpp reads from a picture of the given type. zbar must
// read the same bytes, or, where an ECI names Shift JIS, which zbar converts,
// the same text.
std::string Decode(const std::string &type, const std::string &content) {
    const qrtest::Decoded decoded = rendertest::Decode(encodetest::ToImage(type, content));
    EXPECT_EQ(decoded.zbar.size(), 1U);
    EXPECT_EQ(decoded.zxingTexts.size(), 1U);
    if (decoded.zbar.size() != 1 || decoded.zxingTexts.size() != 1) {
        return "<no symbol>";
    }
    EXPECT_TRUE(decoded.zbar[0] == decoded.zxing[0] || decoded.zbar[0] == decoded.zxingTexts[0])
        << qrtest::Printable(decoded.zbar[0]);
    return decoded.zxingTexts[0];
}

TEST_F(Program, DrawsTheArgumentOnATerminal) {
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    for (const std::string text : {"https://example.org", "こんにちは"}) {
        const ProcessResult run = Run({text}, nullptr, onTerminal);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Decode("utf8", run.out), text);
    }
    EXPECT_EQ(Files(), std::set<std::string>{});
}

TEST_F(Program, ReadsAllOfStandardInput) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string text;
    } kCases[] = {
        {{}, "hello\n", "hello\n"}, // a trailing newline kept, as given
        {{"-"}, "two\nlines\n", "two\nlines\n"},
        {{"-n"}, "hello\n", "hello"},
        {{"--strip-newline", "-"}, "dos\r\n", "dos"},
        {{"-n"}, "only one\n\n", "only one\n"},
        {{"-n"}, "no newline", "no newline"},
        {{}, std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {{"-n"}, "日本語のテキスト\n", "日本語のテキスト"},
        {{}, std::string(3000, '7'), std::string(3000, '7')}, // beyond one pipe buffer read
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"-t", "png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = Run(args, &c.input);
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Decode("png", run.out), c.text);
    }
}

TEST_F(Program, RefusesInputThatCannotBeRead) {
    const std::string endless((1 << 20) + 1, 'x');
    const ProcessResult tooMuch = Run({"-o", "code.png"}, &endless);
    EXPECT_EQ(tooMuch.status, 2);
    EXPECT_EQ(tooMuch.err, "qr-encode: text too long: standard input holds more than 1048576 "
                           "bytes, and no symbol holds more than 7089\n");

    ProcessOptions fromDirectory;
    fromDirectory.inChild = [] {
        const int fd = open(".", O_RDONLY | O_DIRECTORY);
        if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
            _exit(125);
        }
    };
    const ProcessResult unreadable = Run({"-o", "code.png"}, nullptr, fromDirectory);
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "qr-encode: cannot read standard input: Is a directory\n");
    EXPECT_EQ(Files(), std::set<std::string>{});
}

TEST_F(Program, AnArgumentIsTakenWithoutReadingStandardInput) {
    const std::string input = "from the pipe";
    const ProcessResult run = Run({"-t", "svg", "from the argument"}, &input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Decode("svg", run.out), "from the argument");
}

// What each option does to the symbol, read from the packed bitmap by the
// strict symbol reader and by the decoders.
TEST_F(Program, OptionsReachTheSymbol) {
    const struct {
        std::vector<std::string> args;
        int width;
        int level; // -1: not checked
        int mask;  // -1: not checked
        std::string firstCodewords;
    } kCases[] = {
        // "hello" fits version 1 at H: the default M is raised that far.
        {{"hello"}, 21, 3, -1, ""},
        {{"--no-boost", "hello"}, 21, 1, -1, ""},
        {{"-l", "L", "--no-boost", "hello"}, 21, 0, -1, ""},
        {{"-l", "Q", "hello"}, 21, 3, -1, ""},
        {{"-v", "5", "hello"}, 37, 3, -1, ""},
        {{"-v", "40", "hello"}, 177, -1, -1, ""},
        {{"--mask", "0", "hello"}, 21, -1, 0, ""},
        {{"--mask", "5", "hello"}, 21, -1, 5, ""},
        {{"--mask", "7", "hello"}, 21, -1, 7, ""},
        // ECI mode 0111, assignment 26 (UTF-8), then byte mode 0100.
        {{"--eci", "hello"}, 21, -1, -1, "\x71\xA4"},
        // ECI 20 (Shift JIS), then Kanji mode 1000.
        {{"--eci", "こんにちは"}, 21, -1, -1, "\x71\x48"},
        // Kanji mode 1000 with 5 characters: 1000 00000101 ...
        {{"こんにちは"}, 21, -1, -1, "\x80\x50"},
        {{"--eci", "héllo"}, 21, -1, -1, "\x71\xA4"},
        // By default UTF-8 with a non-ASCII character gets ECI 26 (12 bits:
        // 0111 00011010); ASCII and --no-eci get none: byte mode 0100 and
        // the count of 6 (or 5) bytes.
        {{"héllo"}, 21, -1, -1, "\x71\xA4"},
        {{"--no-eci", "héllo"}, 21, -1, -1, "\x40\x66"},
        {{"--eci", "--no-eci", "héllo"}, 21, -1, -1, "\x40\x66"},
        {{"hello"}, 21, -1, -1, "\x40\x56"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"-t", "bitmap"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProcessResult run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const int width = encodetest::WidthOfBitmap(run.out.size());
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(Decode("bitmap", run.out), c.args.back());
        if (width > 49) {
            continue; // beyond the strict reader
        }
        const qrtest::SymbolReading reading =
            qrtest::ReadSymbol(reinterpret_cast<const unsigned char *>(run.out.data()), width);
        ASSERT_EQ(reading.problem, "");
        if (c.level >= 0) {
            EXPECT_EQ(reading.level, c.level);
        }
        if (c.mask >= 0) {
            EXPECT_EQ(reading.mask, c.mask);
        }
        if (!c.firstCodewords.empty()) {
            // Versions 1 to 5 at these levels hold one block: data comes first.
            ASSERT_GE(reading.codewords.size(), 2U);
            EXPECT_EQ(std::string(reading.codewords.begin(), reading.codewords.begin() + 2),
                      c.firstCodewords);
        }
    }
}

// 280 Japanese characters take 13 bits each in Kanji mode: 3,654 bits with
// the headers, 457 codewords, version 17 at level M (507 data codewords; 16
// has 453). A tilde keeps the text UTF-8, 24 bits a character, and the symbol
// grows.
TEST_F(Program, KanjiModeMakesJapaneseSymbolsSmaller) {
    std::string japanese;
    for (int i = 0; i < 20; ++i) {
        japanese += "日本語の文章を符号化します。";
    }
    const ProcessResult kanji = Run({"-t", "bitmap", "--no-boost", japanese});
    ASSERT_EQ(kanji.status, 0) << kanji.err;
    EXPECT_EQ(encodetest::WidthOfBitmap(kanji.out.size()), 4 * 17 + 17);
    EXPECT_EQ(Decode("bitmap", kanji.out), japanese);

    const ProcessResult utf8 = Run({"-t", "bitmap", "--no-boost", japanese + "~"});
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_GT(encodetest::WidthOfBitmap(utf8.out.size()), 4 * 21 + 17);
    EXPECT_EQ(Decode("bitmap", utf8.out), japanese + "~");
}

TEST_F(Program, MarginScaleAndInvertShapeTheImage) {
    const struct {
        std::vector<std::string> args;
        int side;        // pixels
        bool darkCorner; // the top-left pixel
    } kCases[] = {
        {{}, (21 + 8) * 8, false},
        {{"-s", "3", "-m", "2"}, (21 + 4) * 3, false},
        {{"--scale=1", "--margin=10"}, 21 + 20, false},
        {{"-m", "0"}, 21 * 8, true}, // the finder pattern's corner
        {{"--invert"}, (21 + 8) * 8, true},
    };
    for (const auto &c : kCases) {
        for (const char *type : {"png", "pbm", "svg"}) {
            std::vector<std::string> args = {"-t", type};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.push_back("hello");
            SCOPED_TRACE(::testing::PrintToString(args));
            const ProcessResult run = Run(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const rendertest::GreyImage image = encodetest::ToImage(type, run.out);
            EXPECT_EQ(image.width, c.side);
            EXPECT_EQ(image.height, c.side);
            ASSERT_FALSE(image.pixels.empty());
            EXPECT_EQ(image.pixels[0] == 0, c.darkCorner);
        }
    }
    // The text types: two characters per module in ascii, "##" for dark.
    const ProcessResult ascii = Run({"-t", "ascii", "-m", "1", "hello"});
    ASSERT_EQ(ascii.status, 0);
    EXPECT_EQ(ascii.out.substr(0, ascii.out.find('\n')), std::string(2 * 23, ' '));
    EXPECT_EQ(ascii.out.compare(2 * 23 + 1, 16, "  ##############"), 0);
    const ProcessResult inverted = Run({"-t", "ascii", "-m", "1", "--invert", "hello"});
    EXPECT_EQ(inverted.out.substr(0, inverted.out.find('\n')), std::string(2 * 23, '#'));
}

TEST_F(Program, HelpAndVersionGoToStandardOutput) {
    const ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: qr-encode [OPTIONS] [TEXT]\n", 0), 0U);
    for (const char *option :
         {"--level", "--no-boost", "--symbol-version", "--mask", "--type", "--output", "--scale",
          "--margin", "--invert", "--foreground", "--background", "--eci", "--no-eci",
          "--strip-newline", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const ProcessResult version = Run({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qr-encode " QR_ENCODE_VERSION "\n");
}

TEST_F(Program, WritesFilesInPlaceAndThroughSymlinks) {
    // The type follows the extension; an existing file is replaced and gets
    // the usual permissions of a new file.
    qrtest::WriteFile(Path("code.png"), "old");
    const ProcessResult png = Run({"-o", "code.png", "first"});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out, "");
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("code.png"))), "first");
    struct stat info {};
    ASSERT_EQ(stat(Path("code.png").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // A symlink is followed: the target gets the picture, the link stays.
    ASSERT_EQ(mkdir(Path("pictures").c_str(), 0777), 0);
    qrtest::WriteFile(Path("pictures/real.svg"), "old");
    ASSERT_EQ(symlink("pictures/real.svg", Path("link.svg").c_str()), 0);
    const ProcessResult link = Run({"-o", "link.svg", "through the link"});
    EXPECT_EQ(link.status, 0) << link.err;
    struct stat linkInfo {};
    ASSERT_EQ(lstat(Path("link.svg").c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(Decode("svg", qrtest::ReadFile(Path("pictures/real.svg"))), "through the link");
    EXPECT_EQ(qrtest::ListDir(Path("pictures")), std::vector<std::string>{"real.svg"});

    // /dev/stdout is written directly: the picture arrives on the pipe.
    const ProcessResult device = Run({"-o", "/dev/stdout", "-t", "pbm", "to the device"});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_EQ(Decode("pbm", device.out), "to the device");

    EXPECT_EQ(Files(), (std::set<std::string>{"code.png", "link.svg", "pictures"}));
}

TEST_F(Program, BinaryTypesAreNotWrittenToATerminal) {
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-t", "png", "x"},
                                                 {"-t", "pbm", "x"},
                                                 {"-t", "bitmap", "x"},
                                                 {"-t", "png", "-o", "/dev/stdout", "x"}}) {
        const ProcessResult run = Run(args, nullptr, onTerminal);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "qr-encode: not writing " + args[1] +
                               " data to a terminal; give -o PATH or redirect standard output\n");
    }
    const ProcessResult toFile = Run({"-o", "code.png", "x"}, nullptr, onTerminal);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(Files(), std::set<std::string>{"code.png"});
}

// Every error: one line on standard error (with the usage for bad options),
// the documented status, nothing on standard output and no file left behind.
TEST_F(Program, ErrorsEndInOneMessageAndTheirStatus) {
    const std::string m2332(2332, 'a');
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } kCases[] = {
        {{"--bogus", "x"}, 1, "qr-encode: unknown option '--bogus'\n" + kUsage},
        {{"-l", "Z", "x"},
         1,
         "qr-encode: option '-l' takes a level L, M, Q or H, not 'Z'\n" + kUsage},
        {{"-t", "gif", "x"},
         1,
         "qr-encode: unknown type 'gif' (choose utf8, ascii, svg, png, pbm, pdf, eps or bitmap)\n" +
             kUsage},
        {{"a", "b"},
         1,
         "qr-encode: only one TEXT may be given, not also 'b' (quote a text that holds "
         "spaces)\n" +
             kUsage},
        {{"-v"}, 1, "qr-encode: option '-v' needs a value\n" + kUsage},
        {{m2332},
         2,
         "qr-encode: text too long: 2332 bytes, and a version 40 symbol at level M holds at most "
         "2331 bytes (5596 digits); level L holds it (-l L)\n"},
        {{"-l", "H", std::string(1300, 'a')},
         2,
         "qr-encode: text too long: 1300 bytes, and a version 40 symbol at level H holds at most "
         "1273 bytes (3057 digits); level Q holds it (-l Q)\n"},
        {{"-l", "L", std::string(2954, 'a')},
         2,
         "qr-encode: text too long: 2954 bytes, and a version 40 symbol at level L holds at most "
         "2953 bytes (7089 digits)\n"},
        {{"-l", "L", std::string(7090, '1')},
         2,
         "qr-encode: text too long: 7090 bytes, and a version 40 symbol at level L holds at most "
         "2953 bytes (7089 digits)\n"},
        {{"--eci", "-l", "L", std::string(2953, 'a')},
         2,
         "qr-encode: text too long: 2953 bytes, and a version 40 symbol at level L holds at most "
         "2952 bytes (7085 digits)\n"},
        {{"-o", "missing/code.png", "x"},
         3,
         "qr-encode: cannot write missing/code.png: No such file or directory\n"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = c.args;
        if (c.status != 3) {
            args.insert(args.begin(), {"-o", "out.svg"});
        }
        SCOPED_TRACE(::testing::PrintToString(args).substr(0, 80));
        const ProcessResult run = Run(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Files(), std::set<std::string>{});
    }
    // The largest texts that fit, for contrast.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{std::string(2331, 'a')}, {"-l", "L", std::string(7089, '1')}}) {
        const ProcessResult run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// A text that is not plain ASCII is measured in characters as typed, however
// the symbol holds it, with how many of them fit: exactly that many do, one
// more does not.
TEST_F(Program, TooLongTextsAreMeasuredInCharactersAsTyped) {
    const auto repeat = [](const std::string &piece, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += piece;
        }
        return text;
    };
    const struct {
        std::string piece; // one character
        size_t count;
        const char *level;
        size_t fit;
        const char *lower;
    } kCases[] = {
        {"漢", 1436, "M", 1435, "L"}, // Kanji mode, 13 bits a character
        {"é", 1200, "M", 1165, "L"},  // UTF-8 with ECI 26
        {"Ж", 900, "H", 784, "Q"},    // Cyrillic exists in Shift JIS: Kanji mode
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.piece);
        const ProcessResult run = Run({"-o", "code.svg", "-l", c.level, repeat(c.piece, c.count)});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "qr-encode: text too long: " + std::to_string(c.count) +
                               " characters, and a version 40 symbol at level " + c.level +
                               " holds the first " + std::to_string(c.fit) + " of them; level " +
                               c.lower + " holds it (-l " + c.lower + ")\n");
        EXPECT_EQ(
            Run({"-o", "code.svg", "-l", c.level, "--no-boost", repeat(c.piece, c.fit)}).status, 0);
        EXPECT_EQ(
            Run({"-o", "code.svg", "-l", c.level, "--no-boost", repeat(c.piece, c.fit + 1)}).status,
            2);
    }
}

// Without TEXT, at a terminal, qr-encode says that it is reading and how to
// end; from a pipe or a file it says nothing.
TEST_F(Program, SaysWhenItReadsATerminal) {
    ProcessOptions fromTerminal;
    fromTerminal.inChild = [] {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 ||
            dup2(slave, STDIN_FILENO) < 0 || write(master, "typed\n\x04", 7) != 7) {
            _exit(125);
        }
        // The master stays open in the program, so the terminal lives on.
    };
    const ProcessResult run = Run({"-t", "svg"}, nullptr, fromTerminal);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "qr-encode: reading the text from the terminal; end it with Ctrl-D on a "
                       "line of its own (or give TEXT as an argument)\n");
    EXPECT_EQ(Decode("svg", run.out), "typed\n");
    const std::string piped = "piped";
    const ProcessResult quiet = Run({"-t", "svg"}, &piped);
    EXPECT_EQ(quiet.err, "");
}

TEST_F(Program, FailedWritesLeaveTheOldFileAndNoStrayFile) {
    ProcessOptions full;
    full.stdoutPath = "/dev/full";
    const ProcessResult toFullDevice = Run({"x"}, nullptr, full);
    EXPECT_EQ(toFullDevice.status, 3);
    EXPECT_EQ(toFullDevice.err,
              "qr-encode: cannot write to standard output: No space left on device\n");

    // The file system refuses the write half way.
    qrtest::WriteFile(Path("code.png"), "the old picture");
    ProcessOptions limited;
    limited.inChild = [] { qrtest::LimitFileSize(100); };
    const ProcessResult tooLarge = Run({"-o", "code.png", "-s", "20", "x"}, nullptr, limited);
    EXPECT_EQ(tooLarge.status, 3);
    EXPECT_EQ(tooLarge.err, "qr-encode: cannot write code.png: File too large\n");
    EXPECT_EQ(qrtest::ReadFile(Path("code.png")), "the old picture");
    EXPECT_EQ(Files(), std::set<std::string>{"code.png"});

    // A directory in the way.
    ASSERT_EQ(mkdir(Path("dir.svg").c_str(), 0777), 0);
    const ProcessResult directory = Run({"-o", "dir.svg", "x"});
    EXPECT_EQ(directory.status, 3);
    EXPECT_EQ(directory.err.rfind("qr-encode: cannot write dir.svg", 0), 0U) << directory.err;
    EXPECT_EQ(directory.err.find('\n'), directory.err.size() - 1);
    EXPECT_EQ(Files(), (std::set<std::string>{"code.png", "dir.svg"}));
}

} // namespace
