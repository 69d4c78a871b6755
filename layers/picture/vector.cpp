// vector.cpp - pdf and eps: the symbol at its physical size, the dark
// modules one path of rectangles in whole module coordinates under one
// scale transform, so that neighbouring modules share their edges exactly
// and no hairline gap opens between them. Both are written row by row; pdf
// counts the bytes as they go for its cross-reference table.
#include "picture_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace qrpicture {

namespace {

// `value` with up to `places` decimals, no trailing zeros.
std::string Decimal(double value, int places) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    return number == "-0" ? "0" : number;
}

void AppendNumber(std::string &text, int value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

// The page or box is written to 6 decimals (a millionth of a point, 0.35 nm)
// and the module's transform to 9, so they agree within a billionth of a
// point over a whole side: a rasteriser finds the modules where the page
// puts them.
constexpr int kBoxPlaces = 6;
constexpr int kModulePlaces = 9;

// A side of the page or box: cut to kBoxPlaces decimals, never rounded up,
// since renderers that count pixels round the page's size up (pdftoppm
// draws 62.0000004 pixels as 63). The tolerance keeps a side that is exact
// in decimals (7.2 points a module) whole.
std::string Side(double points) {
    return Decimal(std::floor(points * 1e6 + 1e-6) / 1e6, kBoxPlaces);
}

// "r g b" of 0xRRGGBB, each 0 to 1.
std::string Rgb(unsigned long rgb) {
    return Decimal(static_cast<double>((rgb >> 16) & 0xFF) / 255.0, 4) + ' ' +
           Decimal(static_cast<double>((rgb >> 8) & 0xFF) / 255.0, 4) + ' ' +
           Decimal(static_cast<double>(rgb & 0xFF) / 255.0, 4);
}

// The two colours as the picture paints them: light and dark after invert,
// as 0xRRGGBBAA.
struct Paint {
    unsigned long light;
    unsigned long dark;
};

Paint PaintOf(const qr_picture_options &options) {
    const bool invert = options.invert != 0;
    return Paint{invert ? options.foreground : options.background,
                 invert ? options.background : options.foreground};
}

// The rectangles of one symbol row, each "x y w 1 re" (pdf) or "x y w R"
// (eps), in module coordinates from the top-left corner of the quiet zone.
void RowRectangles(const Canvas &canvas, int y, const char *operation, std::string &text) {
    text.clear();
    ForEachDarkRun(canvas, y, [&](int x, int run) {
        AppendNumber(text, x + canvas.Margin());
        text += ' ';
        AppendNumber(text, y + canvas.Margin());
        text += ' ';
        AppendNumber(text, run);
        text += operation;
    });
}

std::string Offset(size_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%010zu 00000 n \n", offset);
    return text;
}

// With a translucent colour, each fill sets its opacity by a graphics
// state, /L for the light and /D for the dark: an opacity once set stays
// for the fills after it.
bool Translucent(const Paint &paint) {
    return (paint.light & 0xFF) != 0xFF || (paint.dark & 0xFF) != 0xFF;
}

std::string Fill(const Paint &paint, char name, unsigned long colour) {
    return (Translucent(paint) ? std::string("/") + name + " gs " : std::string()) +
           Rgb(colour >> 8) + " rg\n";
}

} // namespace

std::string PdfNumber(double points) {
    return Decimal(points, kBoxPlaces);
}

std::string PdfSide(double points) {
    return Side(points);
}

std::string PdfColour(unsigned long rgba) {
    return Rgb(rgba >> 8);
}

int PdfWriter::Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

int PdfWriter::Object(const std::string &body) {
    return Object(Reserve(), body);
}

int PdfWriter::Object(int number, const std::string &body) {
    offsets_[static_cast<size_t>(number) - 1] = count_;
    Write(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    return number;
}

int PdfWriter::BeginStream() {
    const int number = Reserve();
    offsets_[static_cast<size_t>(number) - 1] = count_;
    Write(std::to_string(number) + " 0 obj\n<</Length " + std::to_string(number + 1) +
          " 0 R>>\nstream\n");
    streamStart_ = count_;
    return number;
}

void PdfWriter::EndStream() {
    const size_t length = count_ - streamStart_;
    Write("endstream\nendobj\n");
    Object(std::to_string(length));
}

void PdfWriter::Finish(int root) {
    const size_t xref = count_;
    std::string table =
        "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets_) {
        table += Offset(offset);
    }
    Write(table + "trailer\n<</Size " + std::to_string(offsets_.size() + 1) + "/Root " +
          std::to_string(root) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

std::string PdfGraphicsStates(const qr_picture_options &options) {
    const Paint paint = PaintOf(options);
    if (!Translucent(paint)) {
        return "";
    }
    std::string states;
    for (const auto &state : {std::make_pair('L', paint.light), std::make_pair('D', paint.dark)}) {
        states += std::string("/") + state.first + "<</ca " +
                  Decimal(static_cast<double>(state.second & 0xFF) / 255.0, 4) + ">>";
    }
    return "/ExtGState<<" + states + ">>";
}

void PdfSymbol(const Canvas &canvas, const qr_picture_options &options, double points,
               const std::string &left, const std::string &top, PdfWriter &out) {
    const Paint paint = PaintOf(options);
    // The page's y axis points up: the transform turns module rows downwards.
    out.Write("q\n" + Decimal(points, kModulePlaces) + " 0 0 -" + Decimal(points, kModulePlaces) +
              ' ' + left + ' ' + top + " cm\n");
    if ((paint.light & 0xFF) != 0) {
        out.Write(Fill(paint, 'L', paint.light) + "0 0 " + std::to_string(canvas.Columns()) + ' ' +
                  std::to_string(canvas.Rows()) + " re f\n");
    }
    if (AnyDark(canvas) && (paint.dark & 0xFF) != 0) {
        out.Write(Fill(paint, 'D', paint.dark));
        std::string row;
        for (int y = 0; y < canvas.SymbolHeight() && !out.Failed(); ++y) {
            RowRectangles(canvas, y, " 1 re\n", row);
            out.Write(row);
        }
        out.Write("f\n");
    }
    out.Write("Q\n");
}

// pdf 1.4: catalog, pages, the one page (its MediaBox the symbol with its
// quiet zone), the content stream and its length as an object after it, so
// that the stream is written as it is made. A translucent colour is painted
// through an ExtGState's /ca; a background of alpha 0 is not painted.
void DrawPdf(const Canvas &canvas, const qr_picture_options &options, double moduleMm, Sink &sink) {
    PdfWriter out(sink);
    const double points = moduleMm * kPointsPerMm;
    const std::string width = Side(canvas.Columns() * points);
    const std::string height = Side(canvas.Rows() * points);
    out.Header();
    const int root = out.Object("<</Type/Catalog/Pages 2 0 R>>");
    out.Object("<</Type/Pages/Kids[3 0 R]/Count 1>>");
    out.Object("<</Type/Page/Parent 2 0 R/MediaBox[0 0 " + width + ' ' + height + "]/Resources<<" +
               PdfGraphicsStates(options) + ">>/Contents 4 0 R>>");
    out.BeginStream();
    PdfSymbol(canvas, options, points, "0", height, out);
    out.EndStream();
    out.Finish(root);
}

void PdfWriter::Header() {
    // A comment of bytes above 127 tells transfer programs the file is binary.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// eps (EPSF 3.0, PostScript level 1): %%BoundingBox in whole points rounded
// up, %%HiResBoundingBox exact. PostScript has no alpha: a background of
// alpha 0 is not painted, other translucent colours are laid over white as
// a page shows them.
void DrawEps(const Canvas &canvas, const qr_picture_options &options, double moduleMm, Sink &sink) {
    const double points = moduleMm * kPointsPerMm;
    const double width = canvas.Columns() * points;
    const double height = canvas.Rows() * points;
    const Paint paint = PaintOf(options);
    const unsigned long page = Over(paint.light, 0xFFFFFF);
    // Whole points up; the tolerance keeps an exact whole number whole.
    const auto up = [](double value) {
        return std::to_string(static_cast<long>(std::ceil(value - 1e-6)));
    };
    sink.Write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + up(width) + ' ' + up(height) +
               "\n%%HiResBoundingBox: 0 0 " + Side(width) + ' ' + Side(height) +
               "\n%%LanguageLevel: 1\n%%Pages: 1\n%%EndComments\n");
    // R: x y w -> the closed rectangle of a run, one module high.
    sink.Write("save\n/R { 3 1 roll moveto dup 0 rlineto 0 1 rlineto neg 0 rlineto closepath } "
               "bind def\n0 " +
               Side(height) + " translate " + Decimal(points, kModulePlaces) + ' ' +
               Decimal(-points, kModulePlaces) + " scale\n");
    if ((paint.light & 0xFF) != 0) {
        const std::string columns = std::to_string(canvas.Columns());
        const std::string rows = std::to_string(canvas.Rows());
        sink.Write(Rgb(page) + " setrgbcolor newpath 0 0 moveto " + columns + " 0 lineto " +
                   columns + ' ' + rows + " lineto 0 " + rows + " lineto closepath fill\n");
    }
    std::string row;
    if (AnyDark(canvas) && (paint.dark & 0xFF) != 0) {
        sink.Write(Rgb(Over(paint.dark, page)) + " setrgbcolor newpath\n");
        for (int y = 0; y < canvas.SymbolHeight() && !sink.Failed(); ++y) {
            RowRectangles(canvas, y, " R\n", row);
            sink.Write(row);
        }
        sink.Write("fill\n");
    }
    sink.Write("restore\nshowpage\n%%EOF\n");
}

} // namespace qrpicture
