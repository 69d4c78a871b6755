// sheet.cpp - label sheets: symbols in a grid of cells on PDF pages, each
// drawn by pdf's one path writer (PdfSymbol), a caption beneath it in
// Helvetica. Pages are written as they fill, so a sheet of any length holds
// only the page tree's list beside the page being written.
#include "picture_internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace qrpicture {

namespace {

// The caption's band beneath the symbol, in font sizes: Helvetica's
// ascender (0.718) and descender (0.207) with some air; its baseline
// `kBaseline` below the band's top.
constexpr double kCaptionBand = 1.25;
constexpr double kBaseline = 0.95;
// Helvetica's advance widths in thousandths of its size, for the WinAnsi
// codes 32 to 255 (Adobe's metrics, as Ghostscript's metric-compatible
// Nimbus Sans gives them); codes that WinAnsiEncoding leaves unused are never
// written.
constexpr unsigned short kHelveticaWidths[224] = {
    278,  278, 355, 556, 556,  889, 667, 191, 333, 333, 389, 584,  278, 333,  278,  278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 278, 278, 584, 584,  584, 556,  1015, 667,  667, 722,
    722,  667, 611, 778, 722,  278, 500, 667, 556, 833, 722, 778,  667, 778,  722,  667,  611, 722,
    667,  944, 667, 667, 611,  278, 278, 278, 469, 556, 333, 556,  556, 500,  556,  556,  278, 556,
    556,  222, 222, 500, 222,  833, 556, 556, 556, 556, 333, 500,  278, 556,  500,  722,  500, 500,
    500,  334, 260, 334, 584,  350, 556, 350, 222, 556, 333, 1000, 556, 556,  333,  1000, 667, 333,
    1000, 350, 611, 350, 350,  222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500,  333,  944, 350,
    500,  667, 278, 333, 556,  556, 556, 556, 260, 556, 333, 737,  370, 556,  584,  333,  737, 333,
    400,  584, 333, 333, 333,  556, 537, 278, 333, 333, 365, 556,  834, 834,  834,  611,  667, 667,
    667,  667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722,  722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556,  556,  556, 556,
    889,  500, 556, 556, 556,  556, 278, 278, 278, 278, 556, 556,  556, 556,  556,  556,  556, 584,
    611,  556, 556, 556, 556,  500, 556, 500,
};
constexpr unsigned char kEllipsis = 0x85; // WinAnsi's "..."

// Lengths that differ by less than this (a nanometre) are equal: a cell of
// exactly the symbol's size holds it.
constexpr double kTolerance = 1e-6;

// A page's layout in points, from the top-left corner of the page.
struct Grid {
    double pageWidth = 0;
    double pageHeight = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double margin = 0;
    double gap = 0;
    double caption = 0; // the caption's band, or 0
};

// "" and the grid, or the problem with the sheet's options themselves.
std::string GridOf(const qr_sheet_options &sheet, Grid &grid) {
    if (sheet.columns < 1 || sheet.columns > QR_SHEET_MAX_CELLS || sheet.rows < 1 ||
        sheet.rows > QR_SHEET_MAX_CELLS) {
        return "a sheet has 1 to " + std::to_string(QR_SHEET_MAX_CELLS) +
               " columns and rows of cells";
    }
    if (!(sheet.paper_width_mm > 0) || !(sheet.paper_height_mm > 0) ||
        sheet.paper_width_mm > QR_PICTURE_MAX_SIDE_MM ||
        sheet.paper_height_mm > QR_PICTURE_MAX_SIDE_MM) {
        return "a paper's sides are above 0 and at most " + Millimetres(QR_PICTURE_MAX_SIDE_MM);
    }
    if (!(sheet.margin_mm >= 0) || !(sheet.gap_mm >= 0)) {
        return "a sheet's margin and gap are 0 or more";
    }
    if (sheet.caption != 0 && !(sheet.caption_pt > 0 && sheet.caption_pt <= 100)) {
        return "a caption's size is above 0 and at most 100 points";
    }
    grid.pageWidth = sheet.paper_width_mm * kPointsPerMm;
    grid.pageHeight = sheet.paper_height_mm * kPointsPerMm;
    grid.margin = sheet.margin_mm * kPointsPerMm;
    grid.gap = sheet.gap_mm * kPointsPerMm;
    grid.cellWidth =
        (grid.pageWidth - 2 * grid.margin - (sheet.columns - 1) * grid.gap) / sheet.columns;
    grid.cellHeight =
        (grid.pageHeight - 2 * grid.margin - (sheet.rows - 1) * grid.gap) / sheet.rows;
    grid.caption = sheet.caption != 0 ? kCaptionBand * sheet.caption_pt : 0;
    if (grid.cellWidth <= 0 || grid.cellHeight <= 0) {
        return "the margins and gaps leave no room for " + std::to_string(sheet.columns) + 'x' +
               std::to_string(sheet.rows) + " cells on a page of " +
               Millimetres(sheet.paper_width_mm) + " x " + Millimetres(sheet.paper_height_mm);
    }
    return "";
}

// The symbol's module in points, and whether it fits a cell of `grid`.
std::string SymbolFits(const qr_sheet_options &sheet, const qr_picture_options &picture,
                       const Grid &grid, int width, int height, double &points) {
    double moduleMm = 0;
    int scale = 0;
    std::string problem;
    if (width <= 0 || height <= 0 || height > width) {
        return "a symbol's size is out of range";
    }
    if (ResolveSize(QR_PICTURE_PDF, width, picture, moduleMm, scale, problem) ==
        QR_PICTURE_ARGUMENT) {
        return problem;
    }
    points = moduleMm * kPointsPerMm;
    const double symbolWidth = (width + 2 * picture.margin) * points;
    const double symbolHeight = (height + 2 * picture.margin) * points;
    if (symbolWidth <= grid.cellWidth + kTolerance &&
        symbolHeight + grid.caption <= grid.cellHeight + kTolerance) {
        return "";
    }
    const double toMm = 1 / kPointsPerMm;
    return "the sheet's cells are " + Millimetres(grid.cellWidth * toMm) + " x " +
           Millimetres(grid.cellHeight * toMm) + " (" + std::to_string(sheet.columns) + 'x' +
           std::to_string(sheet.rows) + " on " + Millimetres(sheet.paper_width_mm) + " x " +
           Millimetres(sheet.paper_height_mm) + ", margins " + Millimetres(sheet.margin_mm) +
           ", gaps " + Millimetres(sheet.gap_mm) + "): too small for a symbol of " +
           Millimetres(symbolWidth * toMm) + " x " + Millimetres(symbolHeight * toMm) +
           (grid.caption > 0 ? " and its caption (" + Millimetres(grid.caption * toMm) + " high)"
                             : std::string()) +
           " (the symbol's quiet zone included)";
}

// The Windows-1252 byte of the code points that WinAnsiEncoding places in
// 0x80 to 0x9F, or 0.
unsigned char WinAnsiHigh(unsigned long c) {
    static const struct {
        unsigned short code;
        unsigned char byte;
    } kTable[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
        {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const auto &entry : kTable) {
        if (entry.code == c) {
            return entry.byte;
        }
    }
    return 0;
}

// The next UTF-8 character of `text` at `at` (advanced past it), or
// 0xFFFFFFFF for a byte that starts none (advanced by one).
unsigned long NextCharacter(const unsigned char *text, size_t length, size_t &at) {
    const unsigned char lead = text[at];
    const int extra = lead < 0x80                   ? 0
                      : lead >= 0xC2 && lead < 0xE0 ? 1
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                                                    : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) >= length + (extra == 0 ? 1 : 0)) {
        ++at;
        return 0xFFFFFFFFUL;
    }
    unsigned long c = extra == 0 ? lead : lead & (0x3FU >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[at + static_cast<size_t>(k)];
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFFFFFFUL;
        }
        c = (c << 6) | (next & 0x3FU);
    }
    static const unsigned long kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        ++at;
        return 0xFFFFFFFFUL;
    }
    at += static_cast<size_t>(extra) + 1;
    return c;
}

// The caption in WinAnsiEncoding: what the font cannot show becomes '?'
// (qr_picture.h).
std::string WinAnsi(const char *caption) {
    const auto *text = reinterpret_cast<const unsigned char *>(caption);
    const size_t length = std::strlen(caption);
    std::string out;
    for (size_t at = 0; at < length;) {
        const unsigned long c = NextCharacter(text, length, at);
        unsigned char byte = '?';
        if (c == '\t') {
            byte = ' ';
        } else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<unsigned char>(c);
        } else if (WinAnsiHigh(c) != 0) {
            byte = WinAnsiHigh(c);
        }
        out += static_cast<char>(byte);
    }
    return out;
}

// The width of WinAnsi `text` in thousandths of the font's size.
long TextWidth(const std::string &text) {
    long width = 0;
    for (const char c : text) {
        width += kHelveticaWidths[static_cast<unsigned char>(c) - 32];
    }
    return width;
}

// `text` cut to `room` thousandths of the size, ending in an ellipsis when
// it was cut.
std::string Fitted(std::string text, long room) {
    if (TextWidth(text) <= room) {
        return text;
    }
    long width = TextWidth(std::string(1, static_cast<char>(kEllipsis)));
    size_t keep = 0;
    while (keep < text.size() &&
           width + kHelveticaWidths[static_cast<unsigned char>(text[keep]) - 32] <= room) {
        width += kHelveticaWidths[static_cast<unsigned char>(text[keep]) - 32];
        ++keep;
    }
    text.resize(keep);
    return text + static_cast<char>(kEllipsis);
}

// A pdf string of WinAnsi `text`: delimiters escaped, bytes above 127 in
// octal so that the content stays ASCII.
std::string PdfString(const std::string &text) {
    std::string out = "(";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
        }
        if (byte >= 0x80) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
    return out + ')';
}

} // namespace

} // namespace qrpicture

struct qr_sheet {
    qr_sheet(const qr_sheet_options &sheetOptions, const qr_picture_options &pictureOptions,
             const qrpicture::Grid &layout, qr_picture_write_fn write, void *context)
        : options(sheetOptions), picture(pictureOptions), grid(layout), sink(write, context),
          out(sink) {}

    qr_sheet_options options;
    qr_picture_options picture;
    qrpicture::Grid grid;
    qrpicture::Sink sink;
    qrpicture::PdfWriter out;
    int cell = 0;     // the next cell of the open page
    int contents = 0; // the open page's content stream, or 0: no page open
    int pages = 0;
    std::string kids; // "N 0 R " for each page written
};

namespace {

// The objects every sheet has: the catalog, the page tree (written at the
// end, when its kids are known), the caption font.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;

void BeginPage(qr_sheet &sheet) {
    sheet.contents = sheet.out.BeginStream();
    sheet.cell = 0;
}

void EndPage(qr_sheet &sheet) {
    sheet.out.EndStream();
    const int page = sheet.out.Object(
        "<</Type/Page/Parent " + std::to_string(kPageTree) + " 0 R/MediaBox[0 0 " +
        qrpicture::PdfSide(sheet.grid.pageWidth) + ' ' + qrpicture::PdfSide(sheet.grid.pageHeight) +
        "]/Resources<</Font<</F1 3 0 R>>" + qrpicture::PdfGraphicsStates(sheet.picture) +
        ">>/Contents " + std::to_string(sheet.contents) + " 0 R>>");
    sheet.kids += std::to_string(page) + " 0 R ";
    ++sheet.pages;
    sheet.contents = 0;
}

// The symbol and its caption in the open page's next cell.
void DrawCell(qr_sheet &sheet, const unsigned char *bitmap, int width, int height, double points,
              const char *caption) {
    using namespace qrpicture;
    const Grid &grid = sheet.grid;
    const int column = sheet.cell % sheet.options.columns;
    const int row = sheet.cell / sheet.options.columns;
    const double cellLeft = grid.margin + column * (grid.cellWidth + grid.gap);
    const double cellTop = grid.pageHeight - grid.margin - row * (grid.cellHeight + grid.gap);
    const Canvas canvas(bitmap, width, height, sheet.picture.margin);
    const double symbolWidth = canvas.Columns() * points;
    const double symbolHeight = canvas.Rows() * points;
    // The symbol and its caption centred in the cell.
    const double left = cellLeft + (grid.cellWidth - symbolWidth) / 2;
    const double top = cellTop - (grid.cellHeight - symbolHeight - grid.caption) / 2;
    PdfSymbol(canvas, sheet.picture, points, PdfNumber(left), PdfNumber(top), sheet.out);
    if (caption == nullptr || sheet.options.caption == 0) {
        return;
    }
    // Centred beneath the symbol, cut to the cell's width.
    const double size = sheet.options.caption_pt;
    const std::string text =
        Fitted(WinAnsi(caption), static_cast<long>(std::floor(grid.cellWidth / size * 1000)));
    const double textWidth = static_cast<double>(TextWidth(text)) * size / 1000;
    const unsigned long ink =
        sheet.picture.invert != 0 ? sheet.picture.background : sheet.picture.foreground;
    sheet.out.Write(PdfColour(ink) + " rg BT /F1 " + PdfNumber(size) + " Tf " +
                    PdfNumber(cellLeft + (grid.cellWidth - textWidth) / 2) + ' ' +
                    PdfNumber(top - symbolHeight - kBaseline * size) + " Td " + PdfString(text) +
                    " Tj ET\n");
}

int Status(const qr_sheet &sheet) {
    return sheet.out.Failed() ? QR_PICTURE_WRITE_FAILED : QR_PICTURE_OK;
}

} // namespace

extern "C" qr_sheet_options qr_sheet_defaults(void) {
    qr_sheet_options options;
    options.columns = 3;
    options.rows = 8;
    options.paper_width_mm = 210;
    options.paper_height_mm = 297;
    options.margin_mm = 10;
    options.gap_mm = 5;
    options.caption = 0;
    options.caption_pt = 8;
    return options;
}

extern "C" int qr_sheet_parse_grid(const char *text, int *columns, int *rows) {
    if (text == nullptr) {
        return 0;
    }
    int values[2] = {0, 0};
    const char *at = text;
    for (int k = 0; k < 2; ++k) {
        const char *start = at;
        long value = 0;
        while (*at >= '0' && *at <= '9' && value <= QR_SHEET_MAX_CELLS) {
            value = value * 10 + (*at++ - '0');
        }
        if (at == start || value < 1 || value > QR_SHEET_MAX_CELLS ||
            (k == 0 ? *at != 'x' && *at != 'X' : *at != '\0')) {
            return 0;
        }
        values[k] = static_cast<int>(value);
        at += k == 0 ? 1 : 0;
    }
    *columns = values[0];
    *rows = values[1];
    return 1;
}

extern "C" int qr_sheet_parse_paper(const char *text, double *width_mm, double *height_mm) {
    if (text == nullptr) {
        return 0;
    }
    std::string name = text;
    for (char &c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (name == "a4") {
        *width_mm = 210;
        *height_mm = 297;
        return 1;
    }
    if (name == "letter") {
        *width_mm = 215.9;
        *height_mm = 279.4;
        return 1;
    }
    // No unit holds an 'x': the first one parts the two lengths.
    const size_t x = name.find('x');
    double width = 0;
    double height = 0;
    if (x == std::string::npos || qr_picture_parse_length(name.substr(0, x).c_str(), &width) == 0 ||
        qr_picture_parse_length(name.substr(x + 1).c_str(), &height) == 0) {
        return 0;
    }
    *width_mm = width;
    *height_mm = height;
    return 1;
}

extern "C" int qr_sheet_check(const qr_sheet_options *sheet, const qr_picture_options *picture,
                              int width, int height, char *message, size_t size) {
    if (sheet == nullptr || picture == nullptr) {
        return QR_PICTURE_ARGUMENT;
    }
    qrpicture::Grid grid;
    double points = 0;
    std::string problem = qrpicture::GridOf(*sheet, grid);
    if (problem.empty()) {
        problem = qrpicture::SymbolFits(*sheet, *picture, grid, width, height, points);
    }
    if (message != nullptr && size > 0) {
        std::snprintf(message, size, "%s", problem.c_str());
    }
    return problem.empty() ? QR_PICTURE_OK : QR_PICTURE_ARGUMENT;
}

extern "C" qr_sheet *qr_sheet_begin(const qr_sheet_options *options,
                                    const qr_picture_options *picture, qr_picture_write_fn write,
                                    void *context) {
    qrpicture::Grid grid;
    if (options == nullptr || picture == nullptr || write == nullptr ||
        !qrpicture::GridOf(*options, grid).empty()) {
        return nullptr;
    }
    qr_sheet *sheet = new (std::nothrow) qr_sheet(*options, *picture, grid, write, context);
    if (sheet == nullptr) {
        return nullptr;
    }
    sheet->out.Header();
    sheet->out.Object("<</Type/Catalog/Pages " + std::to_string(kPageTree) + " 0 R>>");
    sheet->out.Reserve();
    sheet->out.Object("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    return sheet;
}

extern "C" int qr_sheet_add(qr_sheet *sheet, const unsigned char *bitmap, int width, int height,
                            const char *caption) {
    if (sheet == nullptr) {
        return QR_PICTURE_ARGUMENT;
    }
    if (sheet->out.Failed()) {
        return QR_PICTURE_WRITE_FAILED;
    }
    double points = 0;
    const bool fits = bitmap != nullptr && qrpicture::SymbolFits(sheet->options, sheet->picture,
                                                                 sheet->grid, width, height, points)
                                               .empty();
    if (sheet->contents == 0) {
        BeginPage(*sheet);
    }
    if (fits) {
        DrawCell(*sheet, bitmap, width, height, points, caption);
    }
    // A page is written out as soon as it is full.
    if (++sheet->cell == sheet->options.columns * sheet->options.rows) {
        EndPage(*sheet);
    }
    if (bitmap != nullptr && !fits) {
        return QR_PICTURE_ARGUMENT;
    }
    return Status(*sheet);
}

extern "C" int qr_sheet_finish(qr_sheet *sheet) {
    if (sheet == nullptr) {
        return QR_PICTURE_ARGUMENT;
    }
    if (sheet->contents == 0 && sheet->pages == 0) {
        BeginPage(*sheet); // a PDF has a page at least
    }
    if (sheet->contents != 0) {
        EndPage(*sheet);
    }
    sheet->out.Object(kPageTree, "<</Type/Pages/Kids[" + sheet->kids + "]/Count " +
                                     std::to_string(sheet->pages) + ">>");
    sheet->out.Finish(kCatalog);
    const int status = Status(*sheet);
    delete sheet;
    return status;
}

extern "C" void qr_sheet_free(qr_sheet *sheet) {
    delete sheet;
}
