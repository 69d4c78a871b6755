// qr-encode --batch as a user runs it: a thousand seeded mixed lines round
// trip through zbar and zxing-cpp from PNG, SVG and text files; the output is
// the same for any number of threads, for pieces of the input and for the
// single-symbol command; failures (lines too long, missing, read-only and
// full directories, SIGINT, SIGTERM, SIGKILL) leave only complete files and
// the right status; the progress bar shows on a terminal (tmux) and not in a
// pipe; a million lines stay within 64 MB.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;

// Seeded lines of every kind that labels carry, with about one in fifty too
// long for version 40 at level M.
std::vector<std::string> MixedLines(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<std::string> japanese = {"こんにちは", "東京都千代田区", "日本語のテキスト",
                                               "カタカナ", "品番"};
    const std::vector<std::string> emoji = {"\xF0\x9F\x8E\x89", "\xF0\x9F\x91\x8D",
                                            "\xF0\x9F\x93\xA6", "\xE2\x9C\x85"};
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        std::string line;
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
            line = "https://example.org/item/" + std::to_string(random() % 1000000) +
                   "?ref=" + std::to_string(random());
            break;
        case 3:
        case 4:
            line = std::to_string(random()) + std::to_string(random() % 1000);
            break;
        case 5:
        case 6:
            line = japanese[pick(japanese.size())] + " " + std::to_string(pick(100));
            break;
        case 7:
            line = "Lot " + std::to_string(pick(999)) + " " + emoji[pick(emoji.size())];
            break;
        case 8:
            line = ""; // an empty text, as qr-encode '' encodes it
            break;
        case 9:
            line = "-dash first, then text with spaces";
            break;
        case 10:
            line = pick(10) == 0 ? std::string(2400 + pick(100), 'x') // too long at M
                                 : "ASSET-" + std::to_string(pick(100000));
            break;
        default:
            line = pick(10) == 0 ? std::string(800, 'z') + japanese[0] + std::string(1800, 'k')
                                 : "INV/" + std::to_string(random());
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

bool TooLong(const std::string &line) {
    return line.size() > 2331; // a version 40 byte segment at level M
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string Numbered(const std::string &pattern, size_t number) {
    const size_t start = pattern.find('#');
    const size_t end = pattern.find_first_not_of('#', start);
    std::string digits = std::to_string(number);
    if (digits.size() < end - start) {
        digits.insert(0, end - start - digits.size(), '0');
    }
    return pattern.substr(0, start) + digits + pattern.substr(end);
}

// Every file of a directory tree (one level of subdirectories) by name.
std::map<std::string, std::string> Tree(const std::string &dir) {
    std::map<std::string, std::string> tree;
    for (const std::string &name : qrtest::ListDir(dir)) {
        const std::string path = dir + "/" + name;
        struct stat info {};
        stat(path.c_str(), &info);
        if (S_ISDIR(info.st_mode)) {
            for (const auto &entry : Tree(path)) {
                tree[name + "/" + entry.first] = entry.second;
            }
        } else {
            tree[name] = qrtest::ReadFile(path);
        }
    }
    return tree;
}

// The text that zxing-cpp reads, which zbar must read too (as bytes, or as
// text where an ECI names Shift JIS).
std::string Decode(const std::string &type, const std::string &content) {
    const qrtest::Decoded decoded = rendertest::Decode(encodetest::ToImage(type, content));
    if (decoded.zbar.size() != 1 || decoded.zxingTexts.size() != 1) {
        return "<no single symbol>";
    }
    if (decoded.zbar[0] != decoded.zxing[0] && decoded.zbar[0] != decoded.zxingTexts[0]) {
        return "<zbar read " + qrtest::Printable(decoded.zbar[0]) + ">";
    }
    return decoded.zxingTexts[0];
}

class Batch : public ::testing::Test {
  protected:
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    // Runs qr-encode in the directory, with `input` as its standard input
    // when given.
    ProcessResult Run(const std::vector<std::string> &args, const std::string *input = nullptr,
                      ProcessOptions options = ProcessOptions()) {
        return qrtest::RunInDirectory(QR_ENCODE_PATH, directory_.path(), args, input, options);
    }

    void MakeDirectory(const std::string &name) {
        ASSERT_EQ(mkdir(Path(name).c_str(), 0755), 0) << name;
    }

    qrtest::TempDir directory_;
};

TEST_F(Batch, AThousandMixedLinesReadBackAsTyped) {
    const std::vector<std::string> lines = MixedLines(19, 1000);
    qrtest::WriteFile(Path("lines.txt"), Joined(lines));
    std::string expectedErrors;
    size_t tooLong = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (TooLong(lines[i])) {
            ++tooLong;
            expectedErrors += "line " + std::to_string(i + 1) + ": text too long";
        }
    }
    ASSERT_GE(tooLong, 5U);
    const struct {
        const char *type;
        const char *pattern;
        size_t sampleEvery; // 1: every file is decoded
    } kTypes[] = {
        {"png", "png/item-####.png", 1},
        {"ascii", "text/item-####.txt", 1},
        // rsvg-convert takes 40 ms a picture: one file in ten is read back.
        {"svg", "svg/item-####.svg", 10},
    };
    for (const auto &type : kTypes) {
        SCOPED_TRACE(type.type);
        MakeDirectory(std::string(type.pattern).substr(0, std::string(type.pattern).find('/')));
        const ProcessResult run = Run({"--batch", "-o", type.pattern, "lines.txt"});
        EXPECT_EQ(run.status, 2);
        // One message per line too long, naming it, in line order.
        std::string named;
        size_t at = 0;
        for (size_t next; (next = run.err.find('\n', at)) != std::string::npos; at = next + 1) {
            const std::string message = run.err.substr(at, next - at);
            ASSERT_EQ(message.rfind("qr-encode: line ", 0), 0U) << message;
            const size_t colon = message.find(':', 16);
            named +=
                message.substr(11, colon - 11) +
                (message.compare(colon, 15, ": text too long") == 0 ? ": text too long" : message);
        }
        EXPECT_EQ(named, expectedErrors);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string path = Path(Numbered(type.pattern, i + 1));
            if (TooLong(lines[i])) {
                EXPECT_FALSE(qrtest::FileExists(path)) << path;
                continue;
            }
            ASSERT_TRUE(qrtest::FileExists(path)) << path;
            if (i % type.sampleEvery == 0) {
                EXPECT_EQ(Decode(type.type, qrtest::ReadFile(path)), lines[i])
                    << "line " << i + 1 << " in " << path;
            }
        }
    }
}

// The same files whatever the number of threads, for pieces of the input
// numbered as in the whole, and as the single-symbol command writes them.
TEST_F(Batch, TheSameFilesForAnyThreadsPiecesAndTheSingleCommand) {
    std::vector<std::string> lines = MixedLines(7, 300);
    qrtest::WriteFile(Path("lines.txt"), Joined(lines));
    const std::vector<std::string> look = {"-l", "Q", "-s", "3", "-m", "2", "--mask", "5"};
    std::map<std::string, std::string> first;
    for (const char *jobs : {"1", "2", "8"}) {
        const std::string out = std::string("j") + jobs;
        MakeDirectory(out);
        for (const char *type : {"png", "svg"}) {
            std::vector<std::string> args = {"--batch",          "-j",       jobs, "-o",
                                             out + "/#." + type, "lines.txt"};
            args.insert(args.begin(), look.begin(), look.end());
            const ProcessResult run = Run(args);
            EXPECT_EQ(run.status, 2) << run.err;
        }
        const std::map<std::string, std::string> tree = Tree(Path(out));
        EXPECT_GT(tree.size(), 500U);
        if (first.empty()) {
            first = tree;
        } else {
            EXPECT_TRUE(tree == first) << "-j " << jobs << " differs from -j 1";
        }
    }
    // Three pieces, as three machines would run them.
    MakeDirectory("pieces");
    for (const auto &piece :
         std::vector<std::vector<std::string>>{{"--first", "1", "--count", "120"},
                                               {"--first", "121", "--count", "120"},
                                               {"--first", "241"}}) {
        for (const char *type : {"png", "svg"}) {
            std::vector<std::string> args = {"--batch", "-o", std::string("pieces/#.") + type,
                                             "lines.txt"};
            args.insert(args.begin(), look.begin(), look.end());
            args.insert(args.begin(), piece.begin(), piece.end());
            Run(args);
        }
    }
    EXPECT_TRUE(Tree(Path("pieces")) == first) << "the union of the pieces differs";
    // The single-symbol command, for a sample of the lines.
    for (size_t i = 0; i < lines.size(); i += 25) {
        if (TooLong(lines[i])) {
            continue;
        }
        for (const char *type : {"png", "svg"}) {
            std::vector<std::string> args = look;
            args.insert(args.end(), {"-o", std::string("single.") + type, "--", lines[i]});
            const ProcessResult run = Run(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(qrtest::ReadFile(Path(std::string("single.") + type)),
                      first[std::to_string(i + 1) + "." + type])
                << "line " << i + 1 << " (" << type << ")";
        }
    }
}

// Threads that each set and restored the umask to read it once left it at 0
// now and then, and later files 0666.
TEST_F(Batch, NewFilesTakeTheUmaskOnEveryThread) {
    std::string lines;
    for (int i = 0; i < 3000; ++i) {
        lines += std::to_string(i) + "\n";
    }
    MakeDirectory("out");
    ProcessOptions options;
    options.inChild = [] { umask(027); };
    const ProcessResult run = Run({"--batch", "-j", "8", "-o", "out/#.svg"}, &lines, options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<unsigned, int> modes;
    for (const std::string &name : qrtest::ListDir(Path("out"))) {
        struct stat info {};
        ASSERT_EQ(stat(Path("out/" + name).c_str(), &info), 0);
        ++modes[info.st_mode & 07777];
    }
    EXPECT_EQ(modes, (std::map<unsigned, int>{{0640, 3000}}));
}

TEST_F(Batch, RecordsNamesAndOptions) {
    const std::string input = "first\r\nsecond\n\nfourth";
    MakeDirectory("out");
    // CRLF and LF end lines; an empty line is an empty text; the last line
    // needs no newline; the first run of '#' is the number, padded.
    ProcessResult run = Run({"--batch", "-t", "ascii", "-o", "out/a-###-#.txt"}, &input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> expected = {"first", "second", "", "fourth"};
    std::set<std::string> names;
    for (size_t i = 0; i < expected.size(); ++i) {
        names.insert(Numbered("a-###-#.txt", i + 1));
        EXPECT_EQ(Decode("ascii", qrtest::ReadFile(Path("out/" + Numbered("a-###-#.txt", i + 1)))),
                  expected[i]);
    }
    const std::vector<std::string> listed = qrtest::ListDir(Path("out"));
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), names);
    // An existing file is replaced; the others stay.
    const std::string changed = "changed\n";
    run = Run({"--batch", "-t", "ascii", "-o", "out/a-###-#.txt"}, &changed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Decode("ascii", qrtest::ReadFile(Path("out/a-001-#.txt"))), "changed");
    EXPECT_EQ(Decode("ascii", qrtest::ReadFile(Path("out/a-002-#.txt"))), "second");
    EXPECT_EQ(qrtest::ListDir(Path("out")).size(), names.size());

    // Only LF and CRLF end a line: a CR elsewhere, at the very end too, is
    // the text's.
    const std::string carriageReturns = "a\rb\r\nlast\r";
    MakeDirectory("cr");
    run = Run({"--batch", "-o", "cr/#.png"}, &carriageReturns);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(qrtest::ListDir(Path("cr")), (std::vector<std::string>{"1.png", "2.png"}));
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("cr/1.png"))), "a\rb");
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("cr/2.png"))), "last\r");

    // NUL-separated records keep their newlines; a number longer than the
    // run of '#' is written whole.
    const std::string records("one\nline\0two\r\n\0", 15);
    MakeDirectory("nul");
    run = Run({"--batch", "-0", "--first", "2", "-o", "nul/#.png"}, &records);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(qrtest::ListDir(Path("nul")), std::vector<std::string>{"2.png"});
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("nul/2.png"))), "two\r\n");

    const std::string many = Joined(std::vector<std::string>(12, "x"));
    MakeDirectory("wide");
    run = Run({"--batch", "--first", "9", "--count", "3", "-o", "wide/#.svg"}, &many);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(qrtest::ListDir(Path("wide")),
              (std::vector<std::string>{"10.svg", "11.svg", "9.svg"}));
}

TEST_F(Batch, UsageProblemsWriteNothing) {
    const std::string input = "a\nb\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } kCases[] = {
        {{"--batch", "-o", "code.png"},
         "TEMPLATE 'code.png' holds no '#' for the line number (for example -o "
         "'codes/item-#####.png')"},
        {{"--batch"},
         "--batch needs -o TEMPLATE, a file name in which '#' stands for the line number"},
        {{"--batch", "-o", "-"},
         "--batch needs -o TEMPLATE, a file name in which '#' stands for the line number"},
        {{"--batch", "-o", "code-#.gif"},
         "cannot tell the type from the name 'code-#.gif': give -t TYPE or one of the "
         "extensions .svg, .png, .pbm, .pdf, .eps, .txt (ascii)"},
        {{"-j", "2", "hello"}, "option '--jobs' needs --batch"},
        {{"--first", "2", "-o", "x.png", "hello"}, "option '--first' needs --batch"},
        {{"--batch", "-j", "0", "-o", "#.png"},
         "option '-j' takes a whole number from 1 to 256, not '0'"},
        {{"--batch", "--count", "0", "-o", "#.png"},
         "option '--count' takes a whole number of 1 or more, not '0'"},
        {{"--batch", "-o", "#.pbm", "--foreground", "ff0000"},
         "--foreground and --background apply to svg, png, pdf and eps, not pbm"},
        {{"--batch", "--structured", "-o", "#.png"},
         "--batch and --structured exclude each other: --batch writes one symbol a line"},
        {{"--batch", "--check", "--skip-existing"},
         "--check and --skip-existing exclude each other: --check writes no file"},
        {{"--skip-existing", "-o", "x.png", "hello"}, "option '--skip-existing' needs --batch"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProcessResult run = Run(c.args, &input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "qr-encode: " + c.message);
    }
    EXPECT_EQ(qrtest::ListDir(directory_.path()), std::vector<std::string>{});
}

// Every option applies to each line as to one symbol: GS1's bracketed form is
// parsed per line, a malformed line reported; Micro QR's non-ASCII lines go
// without ECI. Each file equals the single command's, and each of its
// messages (a refusal, a GS1 warning) comes after "line N: ".
TEST_F(Batch, EachLineIsPreparedAsTheSingleCommandPreparesIt) {
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    } kCases[] = {
        {{"--gs1"},
         {"(01)09501101530003(17)270101(10)AB-123", "(01)123", "(10)ABC(21)XYZ-9",
          "01095011015300031727010110AB-123", "(01)09501101530003"}},
        {{"--micro", "-l", "L"}, {"h\xC3\xA9llo", "こんにちは", "PCB-0042", std::string(40, 'x')}},
        {{"--rmqr"}, {"Gr\xC3\xBC\xC3\x9F Gott", "品番 42"}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string input = Joined(c.lines);
        const std::string out = "out" + c.options[0];
        MakeDirectory(out);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--batch", "-o", out + "/#.png"});
        const ProcessResult batch = Run(args, &input);
        std::string expectedErrors;
        bool refused = false;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            args = c.options;
            args.insert(args.end(), {"-o", "single.png", "--", c.lines[i]});
            const ProcessResult single = Run(args);
            const std::string path = Path(out + "/" + std::to_string(i + 1) + ".png");
            const std::string prefix = "qr-encode: ";
            std::stringstream messages(single.err);
            for (std::string message; std::getline(messages, message);) {
                ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
                expectedErrors += prefix + "line " + std::to_string(i + 1) + ": " +
                                  message.substr(prefix.size()) + "\n";
            }
            if (single.status != 0) {
                ASSERT_EQ(single.status, 2) << single.err;
                refused = true;
                EXPECT_FALSE(qrtest::FileExists(path)) << path;
                continue;
            }
            ASSERT_TRUE(qrtest::FileExists(path)) << path << "\n" << batch.err;
            EXPECT_TRUE(qrtest::ReadFile(path) == qrtest::ReadFile(Path("single.png")))
                << "line " << i + 1 << " differs from the single command's symbol";
        }
        EXPECT_EQ(batch.err, expectedErrors);
        EXPECT_EQ(batch.status, refused ? 2 : 0);
    }
}

// The split (docs/programs.md, "In bulk") of one job across machines, with GNU parallel on this
// machine standing in for the cluster: the union of the pieces is the single
// run.
TEST_F(Batch, ASplitWithGnuParallelEqualsTheSingleRun) {
    if (access("/usr/bin/parallel", X_OK) != 0) {
        GTEST_SKIP() << "GNU parallel is not installed";
    }
    std::string lines;
    for (int i = 0; i < 1000; ++i) {
        lines += "https://example.org/part/" + std::to_string(i * 104729) + "\n";
    }
    qrtest::WriteFile(Path("urls.txt"), lines);
    MakeDirectory("single");
    MakeDirectory("pieces");
    ASSERT_EQ(Run({"--batch", "-q", "-o", "single/####.png", "urls.txt"}).status, 0);
    const std::string split = std::string("seq 0 3 | parallel --will-cite -j 4 '") +
                              QR_ENCODE_PATH +
                              " --batch -q -j 1 --first $(({} * 250 + 1)) --count 250"
                              " -o \"pieces/####.png\" urls.txt'";
    ProcessOptions inDirectory;
    inDirectory.cwd = directory_.path();
    const ProcessResult pieces = qrtest::RunProcess("/bin/sh", {"-c", split}, inDirectory);
    ASSERT_EQ(pieces.status, 0) << pieces.err;
    const std::map<std::string, std::string> single = Tree(Path("single"));
    EXPECT_EQ(single.size(), 1000U);
    EXPECT_TRUE(Tree(Path("pieces")) == single) << "the union of the pieces differs";
}

// The files written before an output failed stay, complete; nothing else
// does. `reference` holds the complete files by name.
void ExpectOnlyCompleteFiles(const std::string &dir,
                             const std::map<std::string, std::string> &reference) {
    for (const auto &entry : Tree(dir)) {
        const auto expected = reference.find(entry.first);
        ASSERT_NE(expected, reference.end()) << "stray file " << entry.first;
        EXPECT_EQ(entry.second, expected->second) << "incomplete file " << entry.first;
    }
}

TEST_F(Batch, AnOutputThatCannotBeWrittenStopsTheRun) {
    const std::string input = Joined(MixedLines(3, 400));
    MakeDirectory("reference");
    ASSERT_EQ(Run({"--batch", "-q", "-o", "reference/#.png"}, &input).status, 2);
    const std::map<std::string, std::string> reference = Tree(Path("reference"));

    // A missing directory is not created.
    ProcessResult run = Run({"--batch", "-o", "missing/#.png"}, &input);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("qr-encode: cannot write missing/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": No such file or directory\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nqr-encode: stopped at line 1: the lines before it are written"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(qrtest::FileExists(Path("missing")));

    // A read-only directory, for a user other than root.
    MakeDirectory("readonly");
    const std::string program = qrtest::CopyExecutable(QR_ENCODE_PATH, directory_.path());
    ASSERT_EQ(chmod(directory_.path().c_str(), 0755), 0);
    qrtest::WriteFile(Path("input.txt"), input);
    ProcessOptions asNobody;
    asNobody.cwd = directory_.path();
    asNobody.inChild = qrtest::DropRootToNobody;
    run = qrtest::RunProcess(program, {"--batch", "-o", "readonly/#.png", "input.txt"}, asNobody);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("qr-encode: cannot write readonly/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": Permission denied\n"), std::string::npos) << run.err;
    EXPECT_EQ(qrtest::ListDir(Path("readonly")), std::vector<std::string>{});

    // A full file system: a small tmpfs (needs the right to mount).
    MakeDirectory("full");
    if (mount("tmpfs", Path("full").c_str(), "tmpfs", 0, "size=48k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    run = Run({"--batch", "-j", "3", "-o", "full/#.png"}, &input);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(": No space left on device\n"), std::string::npos) << run.err;
    const std::map<std::string, std::string> written = Tree(Path("full"));
    EXPECT_GT(written.size(), 0U);
    EXPECT_LT(written.size(), reference.size());
    ExpectOnlyCompleteFiles(Path("full"), reference);
    EXPECT_EQ(umount(Path("full").c_str()), 0);
}

// Starts qr-encode in `cwd` with standard input from `inputFd` and standard
// error to a file; returns its process id.
pid_t Start(const std::string &cwd, const std::vector<std::string> &args, int inputFd) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open((cwd + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(inputFd, 0) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(125);
        }
        std::vector<char *> argv = {const_cast<char *>(QR_ENCODE_PATH)};
        for (const std::string &arg : args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(QR_ENCODE_PATH, argv.data());
        _exit(126);
    }
    return pid;
}

// The same with standard input from the file at `inputPath`.
pid_t Start(const std::string &cwd, const std::vector<std::string> &args,
            const std::string &inputPath) {
    const int in = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t pid = in < 0 ? -1 : Start(cwd, args, in);
    if (in >= 0) {
        close(in);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A signal at a random moment of the writing: the input comes through a pipe
// that stays open, so no run can finish before its signal, however the load
// stretches or shrinks it; whenever the signal falls, every file is complete.
TEST_F(Batch, SignalsLeaveOnlyCompleteFiles) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1500; ++i) {
        lines.push_back("https://example.org/asset/" + std::to_string(i * 7919));
    }
    const std::string input = Joined(lines);
    qrtest::WriteFile(Path("lines.txt"), input);
    MakeDirectory("reference");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"--batch", "-o", "reference/#.png", "lines.txt"}).status, 0);
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    const std::map<std::string, std::string> reference = Tree(Path("reference"));
    ASSERT_EQ(reference.size(), lines.size());

    std::mt19937 random(43);
    for (int round = 0; round < 9; ++round) {
        const int signal = round % 3 == 0 ? SIGINT : round % 3 == 1 ? SIGTERM : SIGKILL;
        SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
        const std::string out = "run" + std::to_string(round);
        MakeDirectory(out);
        int pipeFds[2];
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        ASSERT_LE(input.size(), static_cast<size_t>(fcntl(pipeFds[1], F_GETPIPE_SZ)));
        ASSERT_EQ(write(pipeFds[1], input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
        const pid_t pid =
            Start(directory_.path(), {"--batch", "-o", out + "/#.png", "-"}, pipeFds[0]);
        close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (full + 1)));
        kill(pid, signal);
        const int status = Wait(pid);
        close(pipeFds[1]);
        EXPECT_EQ(status, 128 + signal) << qrtest::ReadFile(Path(".stderr"));
        ExpectOnlyCompleteFiles(Path(out), reference);
    }
}

// Ctrl-C at an exact moment: strace delivers SIGINT as the batch makes its
// second read of the input (of 64 KiB each), when the threads have written
// most of the first read's lines, in whatever order they finished. The run
// names the lowest line not done; the same command with --skip-existing
// finishes the set, trusting the non-empty files and redoing an empty one
// (a power loss before the sync).
TEST_F(Batch, AnInterruptedRunNamesItsLowestLineAndSkipExistingFinishesIt) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0 ||
        qrtest::RunProcess(strace, {"-qq", "-o", "/dev/null", "/bin/true"}).status != 0) {
        GTEST_SKIP() << "strace is not installed or cannot trace here";
    }
    // 500 lines of 160 bytes: about 400 in the first read.
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
        const std::string url = "https://example.org/asset/" + std::to_string(100000 + i * 7919);
        lines.push_back(
            url + "?lot=" + std::string(160 - url.size() - 5, static_cast<char>('a' + i % 26)));
    }
    const std::string input = Joined(lines);
    ASSERT_GT(input.size(), 65536U);
    qrtest::WriteFile(Path("lines.txt"), input);
    MakeDirectory("reference");
    ASSERT_EQ(Run({"--batch", "-o", "reference/#.png", "lines.txt"}).status, 0);
    const std::map<std::string, std::string> reference = Tree(Path("reference"));
    ASSERT_EQ(reference.size(), lines.size());

    MakeDirectory("out");
    const std::vector<std::string> command = {QR_ENCODE_PATH, "--batch",   "--progress", "-j", "2",
                                              "-o",           "out/#.png", "lines.txt"};
    std::vector<std::string> traced = {"-qq",
                                       "-o",
                                       "/dev/null",
                                       "-P",
                                       Path("lines.txt"),
                                       "-e",
                                       "trace=read",
                                       "-e",
                                       "inject=read:signal=SIGINT:when=2"};
    traced.insert(traced.end(), command.begin(), command.end());
    ProcessOptions inDirectory;
    inDirectory.cwd = directory_.path();
    // LeakSanitizer cannot work under ptrace; the untraced runs keep it.
    inDirectory.inChild = [] {
        const char *given = getenv("ASAN_OPTIONS");
        const std::string options = std::string(given != nullptr ? given : "") + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    };
    ProcessResult run = qrtest::RunProcess(strace, traced, inDirectory);
    ASSERT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find(" symbols in "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(", interrupted\n"), std::string::npos) << run.err;
    const std::string said = "qr-encode: interrupted at line ";
    const size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    const size_t lowest = std::stoul(run.err.substr(at + said.size()));
    EXPECT_NE(run.err.find(": the lines before it are written (or reported above), some after it "
                           "may be too; run the same command with --skip-existing to finish\n",
                           at),
              std::string::npos)
        << run.err;
    // Lines wholly in the first read are taken; none of the second read.
    const size_t firstRead =
        static_cast<size_t>(std::count(input.begin(), input.begin() + 65536, '\n'));
    ASSERT_GT(lowest, 2U);
    ASSERT_LE(lowest, firstRead + 1);
    ExpectOnlyCompleteFiles(Path("out"), reference);
    for (size_t line = 1; line <= lines.size(); ++line) {
        const bool exists = qrtest::FileExists(Path("out/" + std::to_string(line) + ".png"));
        if (line < lowest) {
            ASSERT_TRUE(exists) << "line " << line << " lies below the one named";
        } else if (line == lowest || line > firstRead + 1) {
            ASSERT_FALSE(exists) << "line " << line;
        }
    }

    // A power loss before the sync: a file renamed into place but empty. And
    // a file that exists is trusted, as the manual says.
    qrtest::WriteFile(Path("out/1.png"), "");
    qrtest::WriteFile(Path("out/2.png"), "trusted");
    std::vector<std::string> resume(command.begin() + 1, command.end());
    resume.push_back("--skip-existing");
    run = Run(resume);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(" existing skipped\n"), std::string::npos) << run.err;
    std::map<std::string, std::string> expected = reference;
    expected["2.png"] = "trusted";
    EXPECT_TRUE(Tree(Path("out")) == expected) << "the resumed run differs from a whole one";
}

// Runs `command` in a tmux session of 100 x 10 and returns the screens seen
// while it ran and after it ended.
std::vector<std::string> WatchInTmux(const std::string &command, const std::string &session) {
    // The tmux server outlives the command that starts it: it must not hold
    // the pipes that RunProcess reads to their end.
    ProcessOptions detached;
    detached.inChild = [] {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) {
            _exit(125);
        }
        for (int fd = 3; fd < 1024; ++fd) {
            close(fd);
        }
    };
    qrtest::RunProcess("/usr/bin/tmux",
                       {"new-session", "-d", "-s", session, "-x", "100", "-y", "10",
                        command + "; echo DONE; sleep 30"},
                       detached);
    // Until the command ends: the cap (a minute) only keeps a broken run from
    // hanging the suite.
    std::vector<std::string> screens;
    for (int i = 0; i < 1200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screens.push_back(
            qrtest::RunProcess("/usr/bin/tmux", {"capture-pane", "-p", "-t", session}).out);
        if (screens.back().find("DONE") != std::string::npos) {
            break;
        }
    }
    qrtest::RunProcess("/usr/bin/tmux", {"kill-session", "-t", session});
    return screens;
}

TEST_F(Batch, ProgressOnATerminalOnly) {
    if (access("/usr/bin/tmux", X_OK) != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    // A slow producer: 20 lines over two seconds.
    const std::string command = "cd " + directory_.path() +
                                " && for i in $(seq 20); do echo line-$i; sleep 0.1; done | " +
                                QR_ENCODE_PATH + " --batch --count 20 -o '#.svg'";
    const std::vector<std::string> screens =
        WatchInTmux(command, "qr_batch_" + std::to_string(getpid()));
    ASSERT_FALSE(screens.empty());
    bool barSeen = false;
    for (const std::string &screen : screens) {
        barSeen = barSeen || (screen.find("[#") != std::string::npos &&
                              screen.find(" symbols  ") != std::string::npos &&
                              screen.find(" left") != std::string::npos);
    }
    EXPECT_TRUE(barSeen) << screens[screens.size() / 2];
    const std::string &last = screens.back();
    EXPECT_NE(last.find("DONE"), std::string::npos) << last;
    EXPECT_NE(last.find("20 symbols in "), std::string::npos) << last;
    EXPECT_EQ(last.find("[#"), std::string::npos) << "the bar was not cleared:\n" << last;

    // In a pipe: nothing; --progress forces the bar and summary; -q silences
    // all but errors.
    const std::string input = "a\nb\n" + std::string(2400, 'x') + "\n";
    ProcessResult run = Run({"--batch", "-o", "p#.svg"}, &input);
    EXPECT_EQ(run.err, "qr-encode: line 3: text too long: 2400 bytes, and a version 40 symbol at "
                       "level M holds at most 2331 bytes (5596 digits); level L holds it (-l L)\n");
    run = Run({"--batch", "--progress", "-o", "p#.svg"}, &input);
    EXPECT_NE(run.err.find("qr-encode: line 3: text too long"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 symbols in "), std::string::npos) << run.err;
    run = Run({"--batch", "-q", "--progress", "-o", "p#.svg"}, &input);
    EXPECT_EQ(run.err.find("symbols"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 3: text too long"), std::string::npos) << run.err;
}

#ifndef QR_SANITIZED
TEST_F(Batch, AMillionLinesWithinSixtyFourMegabytes) {
    std::string input;
    for (int i = 1; i <= 1000000; ++i) {
        input += std::to_string(i * 37) + "\n";
    }
    qrtest::WriteFile(Path("million.txt"), input);
    input.clear();
    input.shrink_to_fit();
    // --check encodes every line and writes nothing: the memory of the run
    // without a million files on the disk.
    const pid_t pid =
        Start(directory_.path(), {"--batch", "--check", "-j", "4"}, Path("million.txt"));
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qrtest::ReadFile(Path(".stderr"));
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak KB";
    std::printf("1,000,000 lines: peak resident memory %ld KB\n", usage.ru_maxrss);
}
#endif

} // namespace
