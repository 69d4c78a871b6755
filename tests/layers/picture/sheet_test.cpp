// Label sheets through the picture layer's C interface: the grid and paper
// parsers, the cell check, pages written as soon as they fill, the caption's
// WinAnsi string, a failed write, and a sheet with no symbol. The sheets'
// rendering, decoding and text are read back in
// tests/programs/qr-encode/sheet_test.cpp.
#include "qr_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Append(void *context, const void *data, size_t size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    return 0;
}

// Takes `room` bytes, then fails.
struct Limited {
    size_t room;
    std::string bytes;
};
int AppendLimited(void *context, const void *data, size_t size) {
    auto *limited = static_cast<Limited *>(context);
    if (limited->bytes.size() + size > limited->room) {
        return 1;
    }
    limited->bytes.append(static_cast<const char *>(data), size);
    return 0;
}

// A 21 x 21 symbol's bitmap with some dark modules.
const std::vector<unsigned char> kSymbol(56, 0xA5);

size_t Count(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Sheet, ParsesGridsAndPapers) {
    const struct {
        const char *text;
        int ok, columns, rows;
    } kGrids[] = {{"3x8", 1, 3, 8}, {"1X1", 1, 1, 1},   {"100x100", 1, 100, 100},
                  {"0x8", 0, 0, 0}, {"101x1", 0, 0, 0}, {"3x", 0, 0, 0},
                  {"x8", 0, 0, 0},  {"3x8x2", 0, 0, 0}, {"3 x8", 0, 0, 0},
                  {"", 0, 0, 0},    {"-3x8", 0, 0, 0}};
    for (const auto &c : kGrids) {
        int columns = 0, rows = 0;
        EXPECT_EQ(qr_sheet_parse_grid(c.text, &columns, &rows), c.ok) << c.text;
        if (c.ok != 0) {
            EXPECT_EQ(columns, c.columns) << c.text;
            EXPECT_EQ(rows, c.rows) << c.text;
        }
    }
    const struct {
        const char *text;
        int ok;
        double width, height;
    } kPapers[] = {{"a4", 1, 210, 297},
                   {"A4", 1, 210, 297},
                   {"letter", 1, 215.9, 279.4},
                   {"100mmx150mm", 1, 100, 150},
                   {"4inx6in", 1, 101.6, 152.4},
                   {"72ptx1in", 1, 25.4, 25.4},
                   {"a5", 0, 0, 0},
                   {"100mm", 0, 0, 0},
                   {"100x150", 0, 0, 0},
                   {"100mmx", 0, 0, 0}};
    for (const auto &c : kPapers) {
        double width = 0, height = 0;
        EXPECT_EQ(qr_sheet_parse_paper(c.text, &width, &height), c.ok) << c.text;
        if (c.ok != 0) {
            EXPECT_NEAR(width, c.width, 1e-9) << c.text;
            EXPECT_NEAR(height, c.height, 1e-9) << c.text;
        }
    }
}

TEST(Sheet, ChecksThatACellHoldsTheSymbolAndItsCaption) {
    qr_sheet_options sheet = qr_sheet_defaults();
    const qr_picture_options picture = qr_picture_defaults();
    char message[QR_PICTURE_MESSAGE_SIZE * 2];
    // 3 x 8 on A4: cells of 60 x 30.25 mm; version 1 is 14.5 mm with its quiet zone.
    EXPECT_EQ(qr_sheet_check(&sheet, &picture, 21, 21, message, sizeof message), QR_PICTURE_OK);
    // Version 10 (57 modules) is 32.5 mm: too tall.
    EXPECT_EQ(qr_sheet_check(&sheet, &picture, 57, 57, message, sizeof message),
              QR_PICTURE_ARGUMENT);
    EXPECT_NE(std::string(message).find("60mm x 30.25mm"), std::string::npos) << message;
    // Exactly the cell: 30.25 mm high holds 14.5 + a 15.75 mm caption band, not more.
    sheet.caption = 1;
    sheet.caption_pt = 15.75 * 72 / 25.4 / 1.25;
    EXPECT_EQ(qr_sheet_check(&sheet, &picture, 21, 21, message, sizeof message), QR_PICTURE_OK)
        << message;
    sheet.caption_pt *= 1.001;
    EXPECT_EQ(qr_sheet_check(&sheet, &picture, 21, 21, message, sizeof message),
              QR_PICTURE_ARGUMENT);
    EXPECT_NE(std::string(message).find("and its caption"), std::string::npos) << message;
    sheet = qr_sheet_defaults();
    sheet.margin_mm = 105;
    EXPECT_EQ(qr_sheet_check(&sheet, &picture, 21, 21, message, sizeof message),
              QR_PICTURE_ARGUMENT);
    std::string out;
    EXPECT_EQ(qr_sheet_begin(&sheet, &picture, Append, &out), nullptr);
    EXPECT_EQ(out, "");
}

// Each page is written when its last cell is filled, before the next symbol
// comes; a symbol too large leaves its cell empty and takes it.
TEST(Sheet, WritesEachPageAsItFills) {
    qr_sheet_options options = qr_sheet_defaults();
    options.columns = 2;
    options.rows = 2;
    options.paper_width_mm = 100; // cells of 37.5 mm: version 15 (42.5 mm) is too large
    options.paper_height_mm = 100;
    const qr_picture_options picture = qr_picture_defaults();
    std::string out;
    qr_sheet *sheet = qr_sheet_begin(&options, &picture, Append, &out);
    ASSERT_NE(sheet, nullptr);
    const std::vector<unsigned char> large(77 * 77 / 8 + 1, 0xFF);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Count(out, "/Type/Page/"), 0U);
        const int status = k == 1 ? qr_sheet_add(sheet, large.data(), 77, 77, nullptr)
                                  : qr_sheet_add(sheet, kSymbol.data(), 21, 21, nullptr);
        EXPECT_EQ(status, k == 1 ? QR_PICTURE_ARGUMENT : QR_PICTURE_OK) << k;
    }
    EXPECT_EQ(Count(out, "/Type/Page/"), 1U);
    EXPECT_EQ(Count(out, " cm\n"), 3U);                                    // three symbols drawn
    EXPECT_EQ(qr_sheet_add(sheet, nullptr, 0, 0, nullptr), QR_PICTURE_OK); // an empty cell
    EXPECT_EQ(qr_sheet_finish(sheet), QR_PICTURE_OK);
    EXPECT_EQ(Count(out, "/Type/Page/"), 2U);
    EXPECT_NE(out.find("/Type/Pages/Kids[6 0 R 9 0 R ]/Count 2"), std::string::npos) << out;
    EXPECT_EQ(out.compare(out.size() - 6, 6, "%%EOF\n"), 0);

    // No symbol at all: one empty page.
    out.clear();
    sheet = qr_sheet_begin(&options, &picture, Append, &out);
    EXPECT_EQ(qr_sheet_finish(sheet), QR_PICTURE_OK);
    EXPECT_NE(out.find("/Count 1>>"), std::string::npos) << out;
}

TEST(Sheet, CaptionsAreWinAnsiStrings) {
    qr_sheet_options options = qr_sheet_defaults();
    options.caption = 1;
    const qr_picture_options picture = qr_picture_defaults();
    const struct {
        const char *caption;
        std::string string;
    } kCases[] = {
        {"caf\xC3\xA9", "(caf\\351)"},
        {"5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D", "(5 \\200 \\226 \\223q\\224)"},
        {"a(b)c\\", "(a\\(b\\)c\\\\)"},
        {"\xE6\x97\xA5\tx\x01", "(? x?)"},
        {"\xFF\xC3(\xED\xA0\x80\xF0\x9F\x98\x80", "(??\\(???\?)"},
        // 60 mm is 21.26 em at 8 points: the ellipsis (1 em) and 24 'm' (0.833 em).
        {"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
         "(" + std::string(24, 'm') + "\\205)"},
    };
    for (const auto &c : kCases) {
        std::string out;
        qr_sheet *sheet = qr_sheet_begin(&options, &picture, Append, &out);
        ASSERT_EQ(qr_sheet_add(sheet, kSymbol.data(), 21, 21, c.caption), QR_PICTURE_OK);
        ASSERT_EQ(qr_sheet_finish(sheet), QR_PICTURE_OK);
        EXPECT_NE(out.find(std::string(" Td ") + c.string + " Tj ET\n"), std::string::npos)
            << c.string << "\n"
            << out.substr(out.find(" Td "), 80);
    }
}

TEST(Sheet, StopsAtTheFirstFailedWrite) {
    const qr_sheet_options options = qr_sheet_defaults();
    const qr_picture_options picture = qr_picture_defaults();
    Limited limited{2000, ""};
    qr_sheet *sheet = qr_sheet_begin(&options, &picture, AppendLimited, &limited);
    ASSERT_NE(sheet, nullptr);
    int status = QR_PICTURE_OK;
    int added = 0;
    while (status == QR_PICTURE_OK && added < 100) {
        status = qr_sheet_add(sheet, kSymbol.data(), 21, 21, "x");
        ++added;
    }
    EXPECT_EQ(status, QR_PICTURE_WRITE_FAILED);
    EXPECT_LT(added, 100);
    const size_t written = limited.bytes.size();
    EXPECT_EQ(qr_sheet_add(sheet, kSymbol.data(), 21, 21, "x"), QR_PICTURE_WRITE_FAILED);
    EXPECT_EQ(qr_sheet_finish(sheet), QR_PICTURE_WRITE_FAILED);
    EXPECT_EQ(limited.bytes.size(), written);
}

} // namespace
