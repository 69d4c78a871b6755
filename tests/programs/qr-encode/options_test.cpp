// The options of qr-encode, parsed without running the program.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qrencode::Options;

TEST(Options, AcceptsEverySpellingOfTheOptions) {
    const struct {
        std::vector<std::string> args;
        int level;
        bool boost;
        int minVersion;
        int mask;
        qr_picture_type type;
        std::string output;
        int margin;
        int scale;
        bool invert;
        bool eci;
        bool strip;
        bool textGiven;
        std::string text;
    } kCases[] = {
        {{}, 1, true, 1, -1, QR_PICTURE_UTF8, "", 4, 8, false, false, false, false, ""},
        {{"hello"}, 1, true, 1, -1, QR_PICTURE_UTF8, "", 4, 8, false, false, false, true, "hello"},
        {{"-"}, 1, true, 1, -1, QR_PICTURE_UTF8, "", 4, 8, false, false, false, false, ""},
        {{"-l", "H", "-v", "40", "--mask", "7", "x"},
         3,
         true,
         40,
         7,
         QR_PICTURE_UTF8,
         "",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"--level=q", "--symbol-version=1", "--mask=0", "--no-boost", "x"},
         2,
         false,
         1,
         0,
         QR_PICTURE_UTF8,
         "",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"-lL", "-v2", "-tascii", "-s1", "-m0", "x"},
         0,
         true,
         2,
         -1,
         QR_PICTURE_ASCII,
         "",
         0,
         1,
         false,
         false,
         false,
         true,
         "x"},
        {{"--type", "bitmap", "--scale", "100", "--margin", "100", "--invert", "--eci", "-n"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_BITMAP,
         "",
         100,
         100,
         true,
         true,
         true,
         false,
         ""},
        {{"--strip-newline", "--", "-n"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_UTF8,
         "",
         4,
         8,
         false,
         false,
         true,
         true,
         "-n"},
        {{"--", "-"}, 1, true, 1, -1, QR_PICTURE_UTF8, "", 4, 8, false, false, false, true, "-"},
        // Without -t the extension of -o picks the type; -t wins over it.
        {{"-o", "a.svg", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_SVG,
         "a.svg",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"--output=a.png", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_PNG,
         "a.png",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"-oa.pbm", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_PBM,
         "a.pbm",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"-o", "a.txt", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_ASCII,
         "a.txt",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"-o", "a", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_UTF8,
         "a",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        {{"-t", "svg", "-o", "a.png", "x"},
         1,
         true,
         1,
         -1,
         QR_PICTURE_SVG,
         "a.png",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
        // The last of repeated options counts.
        {{"-l", "L", "-l", "h", "-t", "png", "-t", "pbm", "x"},
         3,
         true,
         1,
         -1,
         QR_PICTURE_PBM,
         "",
         4,
         8,
         false,
         false,
         false,
         true,
         "x"},
    };
    for (const auto &c : kCases) {
        Options parsed;
        ASSERT_EQ(qrencode::ParseOptions(c.args, parsed), "") << ::testing::PrintToString(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(parsed.action, Options::Action::kEncode);
        EXPECT_EQ(parsed.level, c.level);
        EXPECT_EQ(parsed.boost, c.boost);
        EXPECT_EQ(parsed.minVersion, c.minVersion);
        EXPECT_EQ(parsed.mask, c.mask);
        EXPECT_EQ(parsed.type, c.type);
        EXPECT_EQ(parsed.output, c.output);
        EXPECT_EQ(parsed.look.margin, c.margin);
        EXPECT_EQ(parsed.look.scale, c.scale);
        EXPECT_EQ(parsed.look.invert != 0, c.invert);
        EXPECT_EQ(parsed.eci == qrencode::EciMode::kAlways, c.eci);
        EXPECT_EQ(parsed.stripNewline, c.strip);
        EXPECT_EQ(parsed.textGiven, c.textGiven);
        EXPECT_EQ(parsed.text, c.text);
    }
}

// --eci and --no-eci (the last one counts; neither: automatic), colours, and
// "-o -" for standard output, which no extension types.
TEST(Options, EciColoursAndStandardOutput) {
    using qrencode::EciMode;
    const struct {
        std::vector<std::string> args;
        EciMode eci;
        bool colours;
        unsigned long foreground;
        unsigned long background;
        qr_picture_type type;
        bool typeGiven;
    } kCases[] = {
        {{"x"}, EciMode::kAuto, false, 0x000000FF, 0xFFFFFFFF, QR_PICTURE_UTF8, false},
        {{"--eci", "x"}, EciMode::kAlways, false, 0x000000FF, 0xFFFFFFFF, QR_PICTURE_UTF8, false},
        {{"--no-eci", "x"}, EciMode::kNever, false, 0x000000FF, 0xFFFFFFFF, QR_PICTURE_UTF8, false},
        {{"--no-eci", "--eci", "-o", "-", "x"},
         EciMode::kAlways,
         false,
         0x000000FF,
         0xFFFFFFFF,
         QR_PICTURE_UTF8,
         false},
        {{"--foreground", "1a2B3c", "--background=FFEEDD80", "-o", "A.SVG", "x"},
         EciMode::kAuto,
         true,
         0x1A2B3CFF,
         0xFFEEDD80,
         QR_PICTURE_SVG,
         false},
        {{"-o", "code.Png", "x"},
         EciMode::kAuto,
         false,
         0x000000FF,
         0xFFFFFFFF,
         QR_PICTURE_PNG,
         false},
        {{"-i", "-o", "code.TXT", "-t", "pbm", "x"},
         EciMode::kAuto,
         false,
         0x000000FF,
         0xFFFFFFFF,
         QR_PICTURE_PBM,
         true},
    };
    for (const auto &c : kCases) {
        Options parsed;
        ASSERT_EQ(qrencode::ParseOptions(c.args, parsed), "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.eci, c.eci) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.coloursGiven, c.colours);
        EXPECT_EQ(parsed.look.foreground, c.foreground);
        EXPECT_EQ(parsed.look.background, c.background);
        EXPECT_EQ(parsed.type, c.type) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.typeGiven, c.typeGiven);
        EXPECT_EQ(parsed.look.invert, c.args[0] == "-i");
    }
}

TEST(Options, HelpWinsOverVersion) {
    const struct {
        std::vector<std::string> args;
        Options::Action action;
    } kCases[] = {
        {{"-h"}, Options::Action::kHelp},
        {{"--version"}, Options::Action::kVersion},
        {{"-V", "--help"}, Options::Action::kHelp},
        {{"--help", "-V", "text"}, Options::Action::kHelp},
    };
    for (const auto &c : kCases) {
        Options parsed;
        ASSERT_EQ(qrencode::ParseOptions(c.args, parsed), "");
        EXPECT_EQ(parsed.action, c.action) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, NamesTheProblemAndLeavesTheOptionsAlone) {
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } kCases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-l", "X"}, "option '-l' takes a level L, M, Q or H, not 'X'"},
        {{"--level=LM"}, "option '--level' takes a level L, M, Q or H, not 'LM'"},
        {{"-v", "0"},
         "option '-v' takes a version 1 to 40, M1 to M4 (Micro QR) or an rMQR size "
         "R7x43 to R17x139, not '0'"},
        {{"-v41"},
         "option '-v' takes a version 1 to 40, M1 to M4 (Micro QR) or an rMQR size "
         "R7x43 to R17x139, not '41'"},
        {{"--mask", "8"}, "option '--mask' takes a whole number from 0 to 7, not '8'"},
        {{"--mask=-1"}, "option '--mask' takes a whole number from 0 to 7, not '-1'"},
        {{"-t", "jpeg"},
         "unknown type 'jpeg' (choose utf8, ascii, svg, png, pbm, pdf, eps or bitmap)"},
        {{"-s", "0"}, "option '-s' takes a whole number from 1 to 100, not '0'"},
        {{"--scale= 3"}, "option '--scale' takes a whole number from 1 to 100, not ' 3'"},
        {{"-m", "101"}, "option '-m' takes a whole number from 0 to 100, not '101'"},
        {{"-o", ""}, "option '-o' needs a path"},
        {{"--eci=26"}, "option '--eci' takes no value"},
        {{"--foreground", "12345"},
         "option '--foreground' takes a colour RRGGBB or RRGGBBAA in hex, not '12345'"},
        {{"--background=#ffffff"},
         "option '--background' takes a colour RRGGBB or RRGGBBAA in hex, not '#ffffff'"},
        {{"--level"}, "option '--level' needs a value"},
        {{"one", "two"},
         "only one TEXT may be given, not also 'two' (quote a text that holds "
         "spaces)"},
        {{"-", "two"},
         "only one TEXT may be given, not also 'two' (quote a text that holds "
         "spaces)"},
    };
    for (const auto &c : kCases) {
        Options parsed;
        parsed.level = 3;
        EXPECT_EQ(qrencode::ParseOptions(c.args, parsed), c.problem)
            << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.level, 3);
    }
}

} // namespace
