// The rules that qr-render and qr-encode share, shown on both programs alike:
// where the output goes (terminals, inherited descriptors, "-", file names
// in any case, files whose name says nothing), what a replaced file keeps,
// exit statuses, colours, and memory at the largest scale.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;
using Args = std::vector<std::string>;

const char kText[] = "conventions";

// One of the two programs: qr-render draws file.tmp, which each test
// directory holds; qr-encode is given the text.
struct Tool {
    const char *name;
    const char *path;
    bool render;
};

const Tool kTools[] = {{"qr-render", QR_RENDER_PATH, true}, {"qr-encode", QR_ENCODE_PATH, false}};

void PrintTo(const Tool &tool, std::ostream *out) {
    *out << tool.name;
}

class BothPrograms : public ::testing::TestWithParam<Tool> {
  protected:
    void SetUp() override {
        // file.tmp as qr writes it, here made by qr-encode.
        const ProcessResult bitmap = qrtest::RunProcess(QR_ENCODE_PATH, {"-t", "bitmap", kText});
        ASSERT_EQ(bitmap.status, 0) << bitmap.err;
        qrtest::WriteFile(Path("file.tmp"), bitmap.out);
        ASSERT_EQ(chmod(directory_.path().c_str(), 0755), 0);
    }

    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    std::set<std::string> Files() const {
        const std::vector<std::string> names = qrtest::ListDir(directory_.path());
        return std::set<std::string>(names.begin(), names.end());
    }

    // The program's arguments: `args`, then the text for qr-encode.
    Args WithInput(const Args &args) const {
        Args all = args;
        if (!GetParam().render) {
            all.push_back(kText);
        }
        return all;
    }

    ProcessResult Run(const Args &args, ProcessOptions options = ProcessOptions()) {
        options.cwd = directory_.path();
        return qrtest::RunProcess(GetParam().path, WithInput(args), options);
    }

    // As "nobody" when the test runs as root, from a copy that "nobody" can
    // reach.
    ProcessResult RunUnprivileged(const Args &args, ProcessOptions options) {
        EXPECT_EQ(chmod(programDirectory_.path().c_str(), 0755), 0);
        const std::string program =
            qrtest::CopyExecutable(GetParam().path, programDirectory_.path());
        options.cwd = directory_.path();
        options.inChild = [] { qrtest::DropRootToNobody(); };
        const ProcessResult run = qrtest::RunProcess(program, WithInput(args), options);
        EXPECT_NE(run.status, 125) << "cannot give up root in the child";
        return run;
    }

    std::string Prefix() const {
        return std::string(GetParam().name) + ": ";
    }

    qrtest::TempDir directory_;
    qrtest::TempDir programDirectory_;
};

// The text both decoders read from a picture of type `type`.
void ExpectReads(const std::string &type, const std::string &content, const std::string &what) {
    const qrtest::Decoded decoded = rendertest::Decode(encodetest::ToImage(type, content));
    EXPECT_EQ(decoded.zbar, std::vector<std::string>{kText}) << what << " (zbar)";
    EXPECT_EQ(decoded.zxing, std::vector<std::string>{kText}) << what << " (zxing-cpp)";
}

// A terminal other than the test's own: binary data must not reach it
// whether it is named directly, through a link, or is standard output.
TEST_P(BothPrograms, OneRuleForTerminals) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string terminal = ttyname(slave);
    ASSERT_EQ(symlink(terminal.c_str(), Path("screen").c_str()), 0);
    ProcessOptions onTerminal;
    onTerminal.openStdout = rendertest::OpenRawTerminal;
    for (const char *type : {"png", "pbm", "pdf"}) {
        for (const Args &args : {Args{"-t", type, "-o", terminal}, Args{"-t", type, "-o", "screen"},
                                 Args{"-t", type}, Args{"-t", type, "-o", "-"}}) {
            SCOPED_TRACE(::testing::PrintToString(args));
            const ProcessResult run = Run(args, onTerminal);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, Prefix() + "not writing " + type +
                                   " data to a terminal; give -o PATH or redirect standard "
                                   "output\n");
        }
    }
    // Text is welcome there, a png's data URI too; the terminal gets them whole.
    const ProcessResult uri = Run({"-t", "png", "--data-uri", "-o", "screen"});
    EXPECT_EQ(uri.status, 0) << uri.err;
    const ProcessResult text = Run({"-t", "ascii", "-o", "screen"});
    EXPECT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
    std::string shown;
    char buffer[65536];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) {
        shown.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_NE(shown.find("##"), std::string::npos);
    EXPECT_EQ(shown.rfind("data:image/png;base64,iVBORw0KGgo", 0), 0);
    close(master);
    close(slave);
    EXPECT_EQ(Files(), (std::set<std::string>{"file.tmp", "screen"}));
}

// Standard output that belongs to another user, as a pipe that root opened
// for a program run with sudo -u: the process cannot reopen it through /proc,
// so every name of it must write to the inherited descriptor.
TEST_P(BothPrograms, NamesOfStandardOutputWriteToTheInheritedDescriptor) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    for (const char *path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "-"}) {
        SCOPED_TRACE(path);
        const ProcessResult run = RunUnprivileged({"-t", "svg", "-o", path}, ProcessOptions());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExpectReads("svg", run.out, path);
    }
    EXPECT_EQ(Files(), std::set<std::string>{"file.tmp"});
}

// Extensions in any case choose the type; a file whose extension is unknown
// or missing needs -t, and nothing is written without it. Devices and
// standard output keep the terminal picture.
TEST_P(BothPrograms, FileNamesChooseTheTypeOrNeedTypeOption) {
    const struct {
        const char *name;
        const char *type; // what is read back, or nullptr: refused
    } kCases[] = {
        {"CODE.PNG", "png"},       {"code.Svg", "svg"},   {"picture.PbM", "pbm"},
        {"notes.TXT", "ascii"},    {"code.jpg", nullptr}, {"code", nullptr},
        {"dir.png/code", nullptr}, {".png", "png"},
    };
    ASSERT_EQ(mkdir(Path("dir.png").c_str(), 0755), 0);
    std::set<std::string> expected = Files();
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = Run({"-o", c.name});
        EXPECT_EQ(run.out, "");
        if (c.type == nullptr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err,
                      Prefix() + "cannot tell the type of '" + c.name +
                          "' from its name (known extensions: .svg, .png, .pbm, .pdf, .eps, .txt "
                          "(ascii)); give -t TYPE\n");
            EXPECT_EQ(Files(), expected) << "nothing written";
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        expected.insert(c.name);
        ExpectReads(c.type, qrtest::ReadFile(Path(c.name)), c.name);
    }
    // An existing file that says nothing is refused too and stays as it was;
    // with -t it is written.
    qrtest::WriteFile(Path("existing"), "old");
    const ProcessResult refused = Run({"-o", "existing"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(qrtest::ReadFile(Path("existing")), "old");
    const ProcessResult typed = Run({"-o", "code.jpg", "-t", "png"});
    EXPECT_EQ(typed.status, 0) << typed.err;
    ExpectReads("png", qrtest::ReadFile(Path("code.jpg")), "code.jpg with -t png");
    // A device or a FIFO without an extension: the terminal picture, as
    // before.
    const ProcessResult device = Run({"-o", "/dev/null"});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_EQ(device.err, "");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ProcessResult piped = Run({"-o", "pipe"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    std::string content;
    char buffer[65536];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<size_t>(n));
    }
    close(reader);
    ExpectReads("utf8", content, "utf8 through a FIFO");
}

// "-o -" is standard output and creates no file named "-".
TEST_P(BothPrograms, DashIsStandardOutput) {
    for (const char *type : {"svg", "png", "ascii"}) {
        const ProcessResult run = Run({"-o", "-", "-t", type});
        EXPECT_EQ(run.status, 0) << run.err;
        ExpectReads(type, run.out, type);
    }
    const ProcessResult untyped = Run({"-o", "-"});
    EXPECT_EQ(untyped.status, 0) << untyped.err;
    ExpectReads("utf8", untyped.out, "utf8 by default");
    EXPECT_EQ(Files(), std::set<std::string>{"file.tmp"});
}

// A replaced file keeps its permission bits and, as root, its owner; a hard
// link to the old file keeps the old content (the file is replaced whole).
TEST_P(BothPrograms, ReplacedFilesKeepTheirModeAndOwner) {
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        SCOPED_TRACE(mode);
        qrtest::WriteFile(Path("code.svg"), "old");
        ASSERT_EQ(chmod(Path("code.svg").c_str(), mode), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(Path("code.svg").c_str(), 65534, 65534), 0);
        }
        unlink(Path("other-name").c_str());
        ASSERT_EQ(link(Path("code.svg").c_str(), Path("other-name").c_str()), 0);
        const ProcessResult run = Run({"-o", "code.svg"});
        EXPECT_EQ(run.status, 0) << run.err;
        struct stat info {};
        ASSERT_EQ(stat(Path("code.svg").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        if (geteuid() == 0) {
            EXPECT_EQ(info.st_uid, 65534U);
            EXPECT_EQ(info.st_gid, 65534U);
        }
        EXPECT_EQ(qrtest::ReadFile(Path("other-name")), "old");
        ExpectReads("svg", qrtest::ReadFile(Path("code.svg")), "replaced");
    }
}

// The same kind of failure ends in the same status in both programs.
TEST_P(BothPrograms, SameStatusesForTheSameFailures) {
    EXPECT_EQ(Run({"--bogus"}).status, 1);
    EXPECT_EQ(Run({"-s", "0"}).status, 1);
    EXPECT_EQ(Run({"-t", "gif"}).status, 1);
    EXPECT_EQ(Run({"-o", "missing/code.svg"}).status, 3);
    ProcessOptions full;
    full.stdoutPath = "/dev/full";
    EXPECT_EQ(Run({"-t", "svg"}, full).status, 3);
    // Input that cannot be used: a bitmap of no symbol's size, a text too
    // long for any symbol.
    qrtest::WriteFile(Path("file.tmp"), "not a symbol");
    const ProcessResult input =
        GetParam().render
            ? Run({"-o", "code.svg"})
            : qrtest::RunProcess(GetParam().path, {"-o", Path("code.svg"), std::string(8000, '9')});
    EXPECT_EQ(input.status, 2) << input.err;
    EXPECT_EQ(Files(), std::set<std::string>{"file.tmp"});
}

// --foreground and --background colour svg and png; both decoders read the
// result. A pair below 3:1 contrast is warned about and still written.
TEST_P(BothPrograms, ColoursForSvgAndPng) {
    const struct {
        const char *foreground;
        const char *background;
        bool warned;
    } kCases[] = {
        {"1E3A8A", "FFF7E0", false},
        {"000000", "ffffff00", false}, // transparent background, read over white
        {"7a0019e6", "ffffff", false}, // a translucent foreground
        {"777777", "888888", true},
    };
    for (const auto &c : kCases) {
        for (const char *type : {"svg", "png"}) {
            SCOPED_TRACE(std::string(type) + " " + c.foreground + " on " + c.background);
            const ProcessResult run =
                Run({"-t", type, "--foreground", c.foreground, "--background", c.background});
            EXPECT_EQ(run.status, 0) << run.err;
            if (c.warned) {
                EXPECT_EQ(run.err.rfind(Prefix() + "warning: the colours' contrast ratio is 1.", 0),
                          0U)
                    << run.err;
                EXPECT_NE(run.err.find("below 3:1"), std::string::npos);
                EXPECT_FALSE(run.out.empty());
                continue;
            }
            EXPECT_EQ(run.err, "");
            ExpectReads(type, run.out, "coloured");
            if (std::string(type) == "png") {
                EXPECT_EQ(run.out[25], 3) << "colour type: palette";
            } else {
                std::string colour = std::string("#") + c.foreground;
                colour.resize(7);
                for (char &ch : colour) {
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
                EXPECT_NE(run.out.find("fill=\"" + colour + "\""), std::string::npos) << colour;
            }
        }
    }
    // Colours do not apply to the other types, and must be colours.
    const ProcessResult pbm = Run({"-t", "pbm", "--foreground", "102030", "-o", "x.pbm"});
    EXPECT_EQ(pbm.status, 1);
    EXPECT_EQ(pbm.err,
              Prefix() + "--foreground and --background apply to svg, png, pdf and eps, not pbm\n");
    EXPECT_EQ(Run({"-t", "svg", "--background", "fff"}).status, 1);
    EXPECT_EQ(Files(), std::set<std::string>{"file.tmp"});
}

// An option that the type would ignore is refused (status 1) before anything
// is read or written: the scale of a text picture, and the margin and the
// inversion of qr-encode's packed bitmap, which holds the modules alone.
TEST_P(BothPrograms, OptionsThatTheTypeWouldIgnoreAreRefused) {
    const std::string scale = "-s, --scale applies to svg, png and pbm, not ";
    const std::string bitmap = " applies to pictures, not to bitmap (the packed modules alone)";
    const struct {
        Args args;
        std::string message;
        bool encodeOnly; // qr-render writes no bitmap
    } kCases[] = {
        {{"-s", "2"}, scale + "utf8 (text is drawn in character cells)", false},
        {{"-t", "ascii", "--scale=3"}, scale + "ascii (text is drawn in character cells)", false},
        {{"-s", "3", "-o", "code.txt"}, scale + "ascii (text is drawn in character cells)", false},
        {{"-t", "bitmap", "-s", "1"}, scale + "bitmap (the packed modules alone)", true},
        {{"-t", "bitmap", "-m", "0", "-o", "code.bin"}, "-m, --margin" + bitmap, true},
        {{"-t", "bitmap", "--invert"}, "-i, --invert" + bitmap, true},
        {{"--batch", "-t", "bitmap", "-i", "-o", "#.bin"}, "-i, --invert" + bitmap, true},
    };
    for (const auto &c : kCases) {
        if (c.encodeOnly && GetParam().render) {
            continue;
        }
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProcessResult run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), Prefix() + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Files(), std::set<std::string>{"file.tmp"});
}

// NO_COLOR (any value but the empty one) and TERM=dumb ask for no colour
// escapes: the terminal picture is then drawn in the terminal's own colours,
// for a light background, and reads there; -i draws it for a dark one.
TEST_P(BothPrograms, NoColourEscapesUnderNoColorOrADumbTerminal) {
    const struct {
        const char *name;
        const char *value; // nullptr: unset
        bool escapes;
    } kCases[] = {
        {"NO_COLOR", "1", false}, {"NO_COLOR", "", true},           {"NO_COLOR", nullptr, true},
        {"TERM", "dumb", false},  {"TERM", "xterm-256color", true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.name) + "=" + (c.value != nullptr ? c.value : "(unset)"));
        ProcessOptions options;
        options.inChild = [&c] {
            unsetenv("NO_COLOR");
            setenv("TERM", "xterm", 1);
            if (c.value != nullptr) {
                setenv(c.name, c.value, 1);
            } else {
                unsetenv(c.name);
            }
        };
        const ProcessResult run = Run({}, options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find('\x1b') == std::string::npos, !c.escapes);
        ExpectReads("utf8", run.out, "utf8");
        if (!c.escapes) {
            // Inverted, the light modules are drawn: each cell's halves
            // swap, a full block for a space, an upper half for a lower.
            const ProcessResult inverted = Run({"-i"}, options);
            EXPECT_EQ(inverted.status, 0) << inverted.err;
            const std::string kSwapped[][2] = {{" ", "\u2588"},
                                               {"\u2588", " "},
                                               {"\u2580", "\u2584"},
                                               {"\u2584", "\u2580"},
                                               {"\n", "\n"}};
            std::string swapped;
            for (size_t i = 0; i < run.out.size();) {
                const auto cell = std::find_if(
                    std::begin(kSwapped), std::end(kSwapped), [&](const std::string(&pair)[2]) {
                        return run.out.compare(i, pair[0].size(), pair[0]) == 0;
                    });
                ASSERT_NE(cell, std::end(kSwapped)) << "unexpected byte " << i;
                swapped += (*cell)[1];
                i += (*cell)[0].size();
            }
            EXPECT_EQ(inverted.out, swapped);
        }
    }
}

// Peak memory of one run, from the kernel's account of the child alone.
long PeakKilobytes(const std::string &program, const Args &args, const std::string &cwd) {
    std::vector<char *> argv;
    std::vector<std::string> storage = {program};
    storage.insert(storage.end(), args.begin(), args.end());
    for (std::string &arg : storage) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(125);
        }
        execv(program.c_str(), argv.data());
        _exit(126);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << program << " failed: status " << status;
        return -1;
    }
    return usage.ru_maxrss;
}

// At the largest version, scale and margin (37,700 pixels a side) the
// pictures are made row by row: the peak stays far below what one image
// would need (177 MB as one byte per pixel).
TEST_P(BothPrograms, MemoryStaysSmallAtTheLargestScale) {
#ifdef QR_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory hides the programs' own";
#endif
    if (GetParam().render) {
        const ProcessResult bitmap =
            qrtest::RunProcess(QR_ENCODE_PATH, {"-t", "bitmap", "-v", "40", kText});
        qrtest::WriteFile(Path("file.tmp"), bitmap.out);
    }
    // Each type once at full size; png costs its compression time, so
    // qr-render, which shares the renderer, draws pbm and svg.
    const std::vector<const char *> types = GetParam().render
                                                ? std::vector<const char *>{"pbm", "svg"}
                                                : std::vector<const char *>{"svg", "png", "pbm"};
    for (const char *type : types) {
        Args args = {"-t", type, "-s", "100", "-m", "100", "-o", "/dev/null"};
        if (!GetParam().render) {
            args.insert(args.end(), {"-v", "40", kText});
        }
        const long peak = PeakKilobytes(GetParam().path, args, directory_.path());
        EXPECT_GT(peak, 0) << type;
        EXPECT_LT(peak, 32 * 1024) << type << ": peak " << peak << " KB";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BothPrograms, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool> &info) {
                             return info.param.render ? std::string("QrRender")
                                                      : std::string("QrEncode");
                         });

} // namespace
