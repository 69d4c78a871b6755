// qr-encode --batch --sheet as a user runs it: 50 lines on 3 x 8 cells of A4
// make 3 pages (pdfinfo) that qpdf finds sound; every cell, cut out of
// Poppler's rendering at whole pixels a module, decodes to its line with zbar
// and zxing-cpp; the captions are text that pdftotext finds in line order
// (characters beyond WinAnsiEncoding as '?'); the sheet is the same for any
// -j; every refusal is one message, status 1 and nothing written; a failed
// write, SIGINT and SIGKILL at an exact write leave the old sheet or nothing.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using qrtest::ProcessResult;

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *tool :
             {"/usr/bin/pdftoppm", "/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/qpdf"}) {
            if (access(tool, X_OK) != 0) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
    }
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }
    std::set<std::string> Files() const {
        const std::vector<std::string> names = qrtest::ListDir(directory_.path());
        return std::set<std::string>(names.begin(), names.end());
    }
    ProcessResult Run(const std::string &program, const Args &args) {
        qrtest::ProcessOptions options;
        options.cwd = directory_.path();
        return qrtest::RunProcess(program, args, options);
    }
    ProcessResult Encode(const Args &args) {
        return Run(QR_ENCODE_PATH, args);
    }
    void WriteLines(const std::vector<std::string> &lines) {
        std::string joined;
        for (const std::string &line : lines) {
            joined += line + "\n";
        }
        qrtest::WriteFile(Path("lines.txt"), joined);
    }
    // The text that pdftotext reads in the content's order (-raw), every run
    // of white space one space: captions on one baseline share pdftotext's
    // line.
    std::string Text(const std::string &pdf) {
        const ProcessResult text = Run("/usr/bin/pdftotext", {"-raw", pdf, "-"});
        EXPECT_EQ(text.status, 0) << text.err;
        std::string words;
        for (const char c : text.out) {
            const bool space = c == ' ' || c == '\n' || c == '\f';
            if (!space) {
                words += c;
            } else if (!words.empty() && words.back() != ' ') {
                words += ' ';
            }
        }
        if (!words.empty() && words.back() == ' ') {
            words.pop_back();
        }
        return words;
    }

    qrtest::TempDir directory_;
};

// What zbar and zxing-cpp agree that a picture holds, or why not.
std::string Joined(const std::vector<std::string> &lines) {
    std::string joined;
    for (const std::string &line : lines) {
        joined += (joined.empty() ? "" : " ") + line;
    }
    return joined;
}

std::string DecodeCell(const rendertest::GreyImage &image) {
    const qrtest::Decoded decoded = rendertest::Decode(image);
    if (decoded.zbar.size() != 1 || decoded.zxingTexts.size() != 1) {
        return "<" + std::to_string(decoded.zbar.size()) + " and " +
               std::to_string(decoded.zxingTexts.size()) + " symbols>";
    }
    if (decoded.zbar[0] != decoded.zxing[0]) {
        return "<zbar read " + qrtest::Printable(decoded.zbar[0]) + ">";
    }
    return decoded.zxingTexts[0];
}

rendertest::GreyImage Crop(const rendertest::GreyImage &page, int left, int top, int width,
                           int height) {
    rendertest::GreyImage cell;
    cell.width = width;
    cell.height = height;
    for (int y = top; y < top + height; ++y) {
        const auto row = page.pixels.begin() + static_cast<long>(y) * page.width + left;
        cell.pixels.insert(cell.pixels.end(), row, row + width);
    }
    return cell;
}

// At 203.2 dpi a millimetre is 8 pixels and the default module (0.5 mm) 4:
// the default A4 sheet of 3 x 8 cells with 10 mm margins and 5 mm gaps has
// cells of 60 x 30.25 mm, 480 x 242 pixels, 40 apart.
constexpr int kPixelsPerMm = 8;
constexpr int kCellWidth = 480;
constexpr int kCellHeight = 242;
constexpr int kMargin = 10 * kPixelsPerMm;
constexpr int kGap = 5 * kPixelsPerMm;

TEST_F(Sheet, FiftyLinesOnThreeByEightA4MakeThreeDecodablePages) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 50; ++i) {
        lines.push_back("https://example.org/sku/" + std::to_string(i * 7919) +
                        (i % 5 == 0 ? " caf\xC3\xA9" : "") +
                        (i % 7 == 0 ? "?batch=" + std::string(60, 'x') : ""));
    }
    lines[9] = std::string(8000, '9'); // too long: reported, its cell stays empty
    WriteLines(lines);
    ProcessResult run = Encode(
        {"--batch", "-j", "4", "--sheet", "3x8", "--caption", "-o", "labels.pdf", "lines.txt"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("qr-encode: line 10: text too long"), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"labels.pdf", "lines.txt"}));

    const ProcessResult info = Run("/usr/bin/pdfinfo", {"labels.pdf"});
    EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
    const ProcessResult check = Run("/usr/bin/qpdf", {"--check", "labels.pdf"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(qrtest::ReadFile(Path("labels.pdf")).find("/Image"), std::string::npos);

    // The captions in line order; a wide one is cut to its cell with an
    // ellipsis (CaptionsAreTextInWinAnsiOrQuestionMarks checks where). A
    // caption here holds one space at most.
    const std::string text = Text("labels.pdf");
    size_t at = 0;
    for (size_t line = 1; line <= lines.size(); ++line) {
        const std::string &caption = lines[line - 1];
        if (line == 10) {
            continue;
        }
        const size_t end = std::min(text.find(' ', text.find(' ', at) + 1), text.size());
        const std::string found = text.substr(
            at, caption.find(' ') == std::string::npos ? text.find(' ', at) - at : end - at);
        const size_t cut = found.find("\xE2\x80\xA6");
        EXPECT_TRUE(found == caption || (cut != std::string::npos && cut + 3 == found.size() &&
                                         cut > 30 && caption.compare(0, cut, found, 0, cut) == 0))
            << "line " << line << ": " << found;
        at += found.size() + 1;
    }
    EXPECT_EQ(at, text.size() + 1) << text;

    ASSERT_EQ(Run("/usr/bin/pdftoppm", {"-r", "203.2", "-gray", "labels.pdf", "page"}).status, 0);
    for (size_t line = 1; line <= lines.size(); ++line) {
        const size_t cell = (line - 1) % 24;
        const std::string name = "page-" + std::to_string((line - 1) / 24 + 1) + ".pgm";
        const rendertest::GreyImage page =
            encodetest::Threshold(encodetest::ReadPgm(qrtest::ReadFile(Path(name))));
        ASSERT_EQ(page.width, 1680);
        ASSERT_EQ(page.height, 2376);
        const rendertest::GreyImage image = Crop(
            page, kMargin + static_cast<int>(cell % 3) * (kCellWidth + kGap),
            kMargin + static_cast<int>(cell / 3) * (kCellHeight + kGap), kCellWidth, kCellHeight);
        EXPECT_EQ(DecodeCell(image), line == 10 ? "<0 and 0 symbols>" : lines[line - 1])
            << "line " << line;
    }

    // In line order whatever -j is: one thread writes the same sheet.
    run =
        Encode({"--batch", "-j", "1", "--sheet", "3x8", "--caption", "-o", "one.pdf", "lines.txt"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(qrtest::ReadFile(Path("one.pdf")) == qrtest::ReadFile(Path("labels.pdf")));
}

// Captions: Windows-1252's characters kept (the euro sign, dashes, curly
// quotes, Latin-1), a tab as a space, others '?'; pdf's string delimiters
// escaped; with --names the name is the caption.
TEST_F(Sheet, CaptionsAreTextInWinAnsiOrQuestionMarks) {
    const std::string wide = "https://example.org/" + std::string(200, 'w');
    WriteLines({"Prix 5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D \xC3\x9F",
                "\xE6\x97\xA5\xE6\x9C\xAC tab\there", "a(b)c\\d)", wide});
    ProcessResult run =
        Encode({"--batch", "--sheet", "1x3", "--paper", "100mmx150mm", "--sheet-margin", "5mm",
                "--sheet-gap", "0", "--caption", "-o", "text.pdf", "lines.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = Text("text.pdf");
    const std::string kept = "Prix 5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D \xC3\x9F"
                             " ?? tab here a(b)c\\d) ";
    EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << text;
    // The wide caption cut to the cell's 90 mm (255 points, 31.9 em at 8
    // points): "https://example.org/" is 8.9 em, a 'w' 0.722, the ellipsis 1.
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(text.substr(kept.size()), wide.substr(0, 20 + 30) + ellipsis);
    const ProcessResult info = Run("/usr/bin/pdfinfo", {"text.pdf"});
    EXPECT_NE(info.out.find("283.465 x 425.197 pts"), std::string::npos) << info.out;

    WriteLines({"SKU-1\thttps://example.org/1", "SKU-2\thttps://example.org/2"});
    run = Encode({"--batch", "--names", "--sheet", "2x1", "--paper", "letter", "--caption", "-o",
                  "names.pdf", "lines.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text("names.pdf"), "SKU-1 SKU-2");
    // Without --caption, no text.
    run = Encode({"--batch", "--names", "--sheet", "2x1", "-o", "bare.pdf", "lines.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text("bare.pdf"), "");
}

TEST_F(Sheet, RefusalsWriteNothing) {
    WriteLines({"a", "b"});
    const struct {
        Args args;
        const char *says;
    } kCases[] = {
        {{"--sheet", "3x8", "-o", "x.pdf"}, "option '--sheet' needs --batch"},
        {{"--batch", "--sheet", "3x8", "-o", "x.png"}, "--sheet writes the pages of one PDF"},
        {{"--batch", "--sheet", "3x8", "-t", "svg", "-o", "x.pdf"}, "of one PDF"},
        {{"--batch", "--sheet", "3x8"}, "give -o NAME.pdf"},
        {{"--batch", "--sheet", "3x", "-o", "x.pdf"}, "takes COLSxROWS"},
        {{"--batch", "--sheet", "0x8", "-o", "x.pdf"}, "takes COLSxROWS"},
        {{"--batch", "--sheet", "3x8x2", "-o", "x.pdf"}, "takes COLSxROWS"},
        {{"--batch", "--sheet", "101x1", "-o", "x.pdf"}, "each 1 to 100"},
        {{"--batch", "--sheet", "3x8", "--paper", "a5", "-o", "x.pdf"}, "takes a4, letter or"},
        {{"--batch", "--sheet", "3x8", "--paper", "100mm", "-o", "x.pdf"}, "WIDTHxHEIGHT"},
        {{"--batch", "--sheet", "3x8", "--sheet-margin", "wide", "-o", "x.pdf"}, "a length"},
        {{"--batch", "--sheet", "30x30", "-o", "x.pdf"}, "too small for a symbol of 14.5mm"},
        {{"--batch", "--sheet", "3x8", "--sheet-gap", "30mm", "--caption", "-o", "x.pdf"},
         "and its caption"},
        {{"--batch", "--sheet", "3x8", "--symbol-width", "70mm", "-o", "x.pdf"},
         "too small for a symbol of 70mm"},
        {{"--batch", "--sheet", "3x8", "--sheet-margin", "200mm", "-o", "x.pdf"}, "leave no room"},
        {{"--batch", "--paper", "a4", "-o", "x#.pdf"}, "'--paper' needs --sheet"},
        {{"--batch", "--caption", "-o", "x#.pdf"}, "'--caption' needs --sheet"},
        {{"--batch", "--sheet", "3x8", "--skip-existing", "-o", "x.pdf"}, "cannot finish a sheet"},
    };
    for (const auto &c : kCases) {
        Args args = c.args;
        args.push_back("lines.txt");
        const ProcessResult run = Encode(args);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_EQ(run.err.compare(0, 11, "qr-encode: "), 0) << run.err;
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(first.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(Files(), std::set<std::string>{"lines.txt"}) << run.err;
    }
    // --check encodes and fits every line, and writes no sheet.
    const ProcessResult run =
        Encode({"--batch", "--check", "--sheet", "3x8", "-o", "x.pdf", "lines.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{"lines.txt"});
}

// A write that fails, SIGINT and SIGKILL at the sheet's second write (the
// first is whole by then), with an old sheet there or not.
TEST_F(Sheet, ASheetIsCompleteOrTheOldOneStays) {
    std::string why;
    const std::string strace = qrtest::UsableStrace(why);
    if (strace.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        lines.push_back("https://example.org/asset/" + std::to_string(100000 + i * 7919));
    }
    WriteLines(lines);
    const Args args = {"--batch", "-q",        "-j", "2",     "--sheet",
                       "3x8",     "--caption", "-o", "a.pdf", "lines.txt"};
    EXPECT_EQ(qrtest::InterruptedOutputProblems(strace, QR_ENCODE_PATH, "qr-encode", args,
                                                directory_.path(), "a.pdf", "lines.txt", 2),
              "");
    // Untouched, the same run replaces the old sheet whole: 300 lines, 13 pages.
    const ProcessResult run = Encode(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const ProcessResult info = Run("/usr/bin/pdfinfo", {"a.pdf"});
    EXPECT_NE(info.out.find("Pages:           13\n"), std::string::npos) << info.out;
    EXPECT_EQ(Text("a.pdf"), Joined(lines));
}

} // namespace
