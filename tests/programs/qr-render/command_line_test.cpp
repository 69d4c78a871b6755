// The options of qr-render, parsed without running the program.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qrrender::CommandLine;

// A row that leaves an option out pins its default: format utf8, input "file.tmp", no output,
// margin 4, scale 8. Changing a default in the parser therefore breaks many rows at once.
TEST(CommandLine, AcceptsEverySpellingOfTheOptions) {
    const struct {
        // The program's name is not part of args, so the empty list stands for a call with no
        // arguments.
        std::vector<std::string> args;
        // The extension is matched whatever its case (CODE.SVG gives svg), and a path without one
        // keeps utf8.
        qr_picture_type format;
        // After "--" a leading dash no longer marks an option, so "-dash" is taken as the FILE.
        std::string input;
        // Empty when no -o was given; "-" is stored as typed, so the parser leaves its meaning to
        // the caller.
        std::string output;
        // 0 and 100 are the ends of the accepted range.
        int margin;
        int scale;
        bool invert;
    } kCases[] = {
        {{}, QR_PICTURE_UTF8, "file.tmp", "", 4, 8, false},
        {{"-f", "ascii", "other.bin"}, QR_PICTURE_ASCII, "other.bin", "", 4, 8, false},
        {{"--format=pbm", "-q0", "--scale", "1"}, QR_PICTURE_PBM, "file.tmp", "", 0, 1, false},
        {{"-fsvg", "--quiet-zone=100", "-s100", "-i"},
         QR_PICTURE_SVG,
         "file.tmp",
         "",
         100,
         100,
         true},
        {{"--invert", "--output", "x.png", "--", "-dash"},
         QR_PICTURE_PNG,
         "-dash",
         "x.png",
         4,
         8,
         true},
        // qr-encode's letters, -t and -m, beside -f and -q; grouped letters.
        {{"-tpng", "--margin=0", "--type", "pbm"}, QR_PICTURE_PBM, "file.tmp", "", 0, 8, false},
        {{"-im3", "-s2"}, QR_PICTURE_UTF8, "file.tmp", "", 3, 2, true},
        {{"-o", "CODE.SVG"}, QR_PICTURE_SVG, "file.tmp", "CODE.SVG", 4, 8, false},
        {{"-o", "-"}, QR_PICTURE_UTF8, "file.tmp", "-", 4, 8, false},
        // Without -f the extension of -o picks the format; -f wins over it.
        {{"-o", "code.svg"}, QR_PICTURE_SVG, "file.tmp", "code.svg", 4, 8, false},
        {{"-o", "code.pbm"}, QR_PICTURE_PBM, "file.tmp", "code.pbm", 4, 8, false},
        {{"-o", "code.txt"}, QR_PICTURE_ASCII, "file.tmp", "code.txt", 4, 8, false},
        {{"-o", "code"}, QR_PICTURE_UTF8, "file.tmp", "code", 4, 8, false},
        {{"-o", "code.png", "-f", "utf8"}, QR_PICTURE_UTF8, "file.tmp", "code.png", 4, 8, false},
        // The last of repeated options counts.
        {{"-s", "2", "-s", "3", "-f", "png", "-f", "svg"},
         QR_PICTURE_SVG,
         "file.tmp",
         "",
         4,
         3,
         false},
    };
    for (const auto &c : kCases) {
        // A new object for each row, so that no value of the row before can pass for a default.
        CommandLine parsed;
        // An empty string means success. A failure here ends the whole test, so the rows after it
        // are not tried.
        ASSERT_EQ(qrrender::ParseCommandLine(c.args, parsed), "")
            << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.action, CommandLine::Action::kRender);
        EXPECT_EQ(parsed.format, c.format) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.input, c.input);
        EXPECT_EQ(parsed.output, c.output);
        EXPECT_EQ(parsed.look.margin, c.margin);
        EXPECT_EQ(parsed.look.scale, c.scale);
        EXPECT_EQ(parsed.look.invert != 0, c.invert);
    }
}

TEST(CommandLine, HelpAndVersion) {
    CommandLine parsed;
    ASSERT_EQ(qrrender::ParseCommandLine({"-V"}, parsed), "");
    EXPECT_EQ(parsed.action, CommandLine::Action::kVersion);
    // The object still holds kVersion from the call above, so kHelp must come from this call. Only
    // this order is tried: it does not show whether help outranks version or the last option wins.
    ASSERT_EQ(qrrender::ParseCommandLine({"--version", "--help"}, parsed), "");
    EXPECT_EQ(parsed.action, CommandLine::Action::kHelp);
}

TEST(CommandLine, NamesWhatIsWrong) {
    const struct {
        // In a group each letter is judged in turn: "-iz" passes i and names '-z', while "-iq"
        // finds neither attached text nor a next argument for q. The text attached to a letter is
        // its whole value, so "-s4x" reports '4x'.
        std::vector<std::string> args;
        // The complete message, with the option spelled as the user typed it (-s or --scale).
        const char *problem;
    } kCases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-iz"}, "unknown option '-z'"},
        {{"-iq"}, "option '-q' needs a value"},
        {{"-f", "gif"}, "unknown type 'gif' (choose utf8, ascii, svg, png, pbm, pdf or eps)"},
        {{"--format=UTF8"}, "unknown type 'UTF8' (choose utf8, ascii, svg, png, pbm, pdf or eps)"},
        {{"-f"}, "option '-f' needs a value"},
        {{"--scale"}, "option '--scale' needs a value"},
        {{"-o", ""}, "option '-o' needs a path"},
        {{"--scale", "0"}, "option '--scale' takes a whole number from 1 to 100, not '0'"},
        {{"--scale=101"}, "option '--scale' takes a whole number from 1 to 100, not '101'"},
        {{"-s", "+3"}, "option '-s' takes a whole number from 1 to 100, not '+3'"},
        {{"-s4x"}, "option '-s' takes a whole number from 1 to 100, not '4x'"},
        {{"-q", "-1"}, "option '-q' takes a whole number from 0 to 100, not '-1'"},
        {{"--quiet-zone", "99999999999"},
         "option '--quiet-zone' takes a whole number from 0 to 100, not '99999999999'"},
        {{"--invert=yes"}, "option '--invert' takes no value"},
        {{"a.bin", "b.bin"}, "only one FILE may be given, not also 'b.bin'"},
    };
    for (const auto &c : kCases) {
        CommandLine parsed;
        // A marker that differs from the default and from every FILE in the table. It matters most
        // for "a.bin b.bin", where the first name is valid and the error comes only with the
        // second: a parser that stored a.bin at once would fail here.
        parsed.input = "untouched";
        EXPECT_EQ(qrrender::ParseCommandLine(c.args, parsed), c.problem);
        EXPECT_EQ(parsed.input, "untouched");
    }
}

} // namespace
