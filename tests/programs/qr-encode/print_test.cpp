// The outputs for print and the web: pdf and eps rendered by Ghostscript and
// Poppler at a resolution where a module is whole pixels are exactly the
// symbol's pixels (qr-encode's own pbm) and decode to the text; the page and
// bounding box are the symbol at its physical size; png records its dpi;
// a raster size that rounds far is reported; every refusal is one message,
// status 1 and nothing written; data URIs hold the picture itself.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using qrtest::ProcessResult;

bool Installed(const char *program) {
    return qrtest::RunProcess("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

class Print : public ::testing::Test {
  protected:
    ProcessResult Encode(const Args &args) {
        qrtest::ProcessOptions options;
        options.cwd = directory_.path();
        return qrtest::RunProcess(QR_ENCODE_PATH, args, options);
    }
    ProcessResult Run(const std::string &program, const Args &args) {
        qrtest::ProcessOptions options;
        options.cwd = directory_.path();
        return qrtest::RunProcess(program, args, options);
    }
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (DIR *dir = opendir(directory_.path().c_str())) {
            while (const dirent *entry = readdir(dir)) {
                if (entry->d_name[0] != '.') {
                    names.push_back(entry->d_name);
                }
            }
            closedir(dir);
        }
        return names;
    }

    qrtest::TempDir directory_;
};

using encodetest::ReadPgm;
using encodetest::Threshold;

struct Symbol {
    const char *name;
    Args args;
    const char *text;
    bool decodes; // by zbar and zxing-cpp: QR Code, dark on light, with its quiet zone
};

const Symbol kSymbols[] = {
    {"Qr", {}, "HELLO WORLD", true},
    {"Version7", {"-v", "7", "-l", "H"}, "https://example.org/print", true},
    {"Micro", {"--micro"}, "12345", false}, // zbar and libzxing read QR Code only
    {"Rmqr", {"--rmqr"}, "rMQR-23941", false},
    {"Inverted", {"-i"}, "INVERTED", false},
    {"Margin1", {"-m", "1"}, "MARGIN", false},
};

// The default 0.5 mm a module at 101.6 dpi is 2 pixels.
const char *const kTwoPixelsDpi = "101.6";

TEST_F(Print, PdfAndEpsRenderToExactlyTheSymbol) {
    if (!Installed("/usr/bin/gs") || !Installed("/usr/bin/pdftoppm")) {
        GTEST_SKIP() << "needs ghostscript and poppler-utils";
    }
    for (const Symbol &symbol : kSymbols) {
        SCOPED_TRACE(symbol.name);
        Args plain = symbol.args;
        plain.push_back(symbol.text);
        const auto with = [&](Args args) {
            args.insert(args.end(), plain.begin(), plain.end());
            return args;
        };
        ASSERT_EQ(Encode(with({"-o", "code.pdf"})).status, 0);
        ASSERT_EQ(Encode(with({"-o", "code.eps"})).status, 0);
        ASSERT_EQ(Encode(with({"-o", "code.pbm", "-s", "2"})).status, 0);
        const rendertest::GreyImage expected =
            rendertest::ReadPbm(qrtest::ReadFile(Path("code.pbm")));
        const Args gs = {"-q",        "-dSAFER",         "-dBATCH",
                         "-dNOPAUSE", "-sDEVICE=pbmraw", std::string("-r") + kTwoPixelsDpi};
        Args pdfByGs = gs;
        pdfByGs.insert(pdfByGs.end(), {"-sOutputFile=gs-pdf.pbm", "code.pdf"});
        Args epsByGs = gs;
        epsByGs.insert(epsByGs.end(), {"-dEPSCrop", "-sOutputFile=gs-eps.pbm", "code.eps"});
        ASSERT_EQ(Run("/usr/bin/gs", pdfByGs).status, 0);
        ASSERT_EQ(Run("/usr/bin/gs", epsByGs).status, 0);
        ASSERT_EQ(Run("/usr/bin/pdftoppm",
                      {"-gray", "-singlefile", "-r", kTwoPixelsDpi, "code.pdf", "poppler"})
                      .status,
                  0);
        const struct {
            const char *renderer;
            rendertest::GreyImage image;
        } kRendered[] = {
            {"gs pdf", rendertest::ReadPbm(qrtest::ReadFile(Path("gs-pdf.pbm")))},
            {"gs eps", rendertest::ReadPbm(qrtest::ReadFile(Path("gs-eps.pbm")))},
            {"pdftoppm", Threshold(ReadPgm(qrtest::ReadFile(Path("poppler.pgm"))))},
        };
        for (const auto &rendered : kRendered) {
            SCOPED_TRACE(rendered.renderer);
            EXPECT_EQ(rendered.image.width, expected.width);
            EXPECT_EQ(rendered.image.height, expected.height);
            EXPECT_TRUE(rendered.image.pixels == expected.pixels);
            if (symbol.decodes) {
                const qrtest::Decoded found = rendertest::Decode(rendered.image);
                EXPECT_EQ(found.zbar, std::vector<std::string>{symbol.text});
                EXPECT_EQ(found.zxing, std::vector<std::string>{symbol.text});
            }
        }
    }
}

// Translucent colours: pdf paints each with its own opacity (Ghostscript
// and Poppler composite them over a white page), eps lays them over white;
// a background of opacity 0 is not painted.
TEST_F(Print, TranslucentColoursAsAPageShowsThem) {
    if (!Installed("/usr/bin/gs") || !Installed("/usr/bin/pdftoppm")) {
        GTEST_SKIP() << "needs ghostscript and poppler-utils";
    }
    const struct {
        const char *foreground;
        const char *background;
        int dark; // the grey of dark and light modules on a white page
        int light;
    } kCases[] = {
        {"000000", "ffffff80", 0, 255},    // the dark fill keeps its own opacity
        {"00000080", "ffffff", 128, 255},  // 50% black over white
        {"000000", "00000000", 0, 255},    // no background painted
        {"00000080", "00000080", 64, 128}, // 50% black over 50% black over white
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.foreground) + " " + c.background);
        for (const char *name : {"alpha.pdf", "alpha.eps"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(Encode({"-o", name, "--foreground", c.foreground, "--background",
                              c.background, "-m", "0", "ALPHA"})
                          .status,
                      0);
            Args gs = {"-q",
                       "-dSAFER",
                       "-dBATCH",
                       "-dNOPAUSE",
                       "-sDEVICE=pgmraw",
                       std::string("-r") + kTwoPixelsDpi,
                       "-sOutputFile=alpha.pgm"};
            if (std::string(name) == "alpha.eps") {
                gs.push_back("-dEPSCrop");
            }
            gs.push_back(name);
            ASSERT_EQ(Run("/usr/bin/gs", gs).status, 0);
            const rendertest::GreyImage image = ReadPgm(qrtest::ReadFile(Path("alpha.pgm")));
            ASSERT_GT(image.pixels.size(), 0U);
            // The top-left module is a finder's corner (dark), the one at
            // (1, 1) light.
            const size_t light = 2 * static_cast<size_t>(image.width) + 2;
            EXPECT_NEAR(image.pixels[0], c.dark, 2);
            EXPECT_NEAR(image.pixels[light], c.light, 2);
        }
    }
}

// The numbers after `key` in `text` (as "/MediaBox[0 0 W H]" or
// "%%BoundingBox: 0 0 W H").
std::vector<double> NumbersAfter(const std::string &text, const std::string &key) {
    std::vector<double> numbers;
    size_t pos = text.find(key);
    if (pos == std::string::npos) {
        ADD_FAILURE() << "no " << key;
        return numbers;
    }
    const char *cursor = text.c_str() + pos + key.size();
    for (int k = 0; k < 4; ++k) {
        char *end = nullptr;
        numbers.push_back(std::strtod(cursor, &end));
        cursor = end;
    }
    return numbers;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

TEST_F(Print, PageAndBoxAreTheSymbolAtItsSize) {
    const struct {
        Args args;
        double widthMm; // with the quiet zone
        double heightMm;
    } kCases[] = {
        {{"HELLO"}, 29 * 0.5, 29 * 0.5}, // 0.5 mm a module by default
        {{"--module-size", "0.02in", "HELLO"}, 29 * 0.508, 29 * 0.508},
        {{"--module-size", "1.5pt", "HELLO"}, 29 * 1.5 / kPointsPerMm, 29 * 1.5 / kPointsPerMm},
        {{"--symbol-width", "20mm", "HELLO"}, 20, 20},
        {{"--module-size", "0.33mm", "-m", "0", "HELLO"}, 21 * 0.33, 21 * 0.33},
        // rMQR: the width is the long side; R7x43 with its quiet zone is 47 x 11.
        {{"--rmqr", "-v", "R7x43", "--symbol-width", "30mm", "RMQR"}, 30, 30.0 * 11 / 47},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.args.back() + " " + c.args[0]);
        Args pdf = {"-o", "size.pdf"};
        pdf.insert(pdf.end(), c.args.begin(), c.args.end());
        Args eps = {"-o", "size.eps"};
        eps.insert(eps.end(), c.args.begin(), c.args.end());
        Args svg = {"-o", "size.svg"};
        svg.insert(svg.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(Encode(pdf).status, 0);
        ASSERT_EQ(Encode(eps).status, 0);
        const bool defaultSize = c.args.size() == 1;
        if (!defaultSize) {
            ASSERT_EQ(Encode(svg).status, 0);
        }
        const double width = c.widthMm * kPointsPerMm;
        const double height = c.heightMm * kPointsPerMm;
        const std::string page = qrtest::ReadFile(Path("size.pdf"));
        const std::vector<double> box = NumbersAfter(page, "/MediaBox[");
        EXPECT_EQ(box[0], 0);
        EXPECT_EQ(box[1], 0);
        EXPECT_NEAR(box[2], width, 1e-6);
        EXPECT_NEAR(box[3], height, 1e-6);
        // One path, no image.
        EXPECT_EQ(page.find("/Image"), std::string::npos);
        EXPECT_EQ(page.find("/XObject"), std::string::npos);
        const std::string figure = qrtest::ReadFile(Path("size.eps"));
        const std::vector<double> whole = NumbersAfter(figure, "%%BoundingBox:");
        const std::vector<double> exact = NumbersAfter(figure, "%%HiResBoundingBox:");
        EXPECT_NEAR(exact[2], width, 1e-6);
        EXPECT_NEAR(exact[3], height, 1e-6);
        EXPECT_EQ(whole[2], std::ceil(width));
        EXPECT_EQ(whole[3], std::ceil(height));
        if (!defaultSize) {
            const std::string drawing = qrtest::ReadFile(Path("size.svg"));
            const size_t at = drawing.find(" width=\"");
            ASSERT_NE(at, std::string::npos);
            const double svgWidth = std::strtod(drawing.c_str() + at + 8, nullptr);
            EXPECT_NEAR(svgWidth, c.widthMm, 1e-6);
            EXPECT_NE(drawing.find("mm\" height=\""), std::string::npos);
        }
    }
}

TEST_F(Print, PdfStructureIsValid) {
    if (!Installed("/usr/bin/qpdf")) {
        GTEST_SKIP() << "needs qpdf";
    }
    for (const Args &args : {Args{"HELLO"}, Args{"-v", "40", "-l", "L", "VERSION 40"},
                             Args{"--foreground", "1a2b3c80", "--background", "f0e0d000", "X"},
                             Args{"-i", "--background", "ffff0080", "Y"}}) {
        SCOPED_TRACE(args.back());
        Args pdf = {"-o", "check.pdf"};
        pdf.insert(pdf.end(), args.begin(), args.end());
        ASSERT_EQ(Encode(pdf).status, 0);
        const ProcessResult check = Run("/usr/bin/qpdf", {"--check", "check.pdf"});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    }
}

// The IHDR width and the pHYs chunk of a PNG (0 when it has none).
void PngFacts(const std::string &png, unsigned &width, unsigned &perMetreX, unsigned &perMetreY,
              int &unit) {
    width = perMetreX = perMetreY = 0;
    unit = -1;
    const auto word = [&](size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    for (size_t at = 8; at + 8 <= png.size();) {
        const unsigned length = word(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = word(at + 8);
        } else if (type == "pHYs") {
            perMetreX = word(at + 8);
            perMetreY = word(at + 12);
            unit = png[at + 16];
        }
        at += 12 + length;
    }
}

TEST_F(Print, RasterSizesAndTheirResolution) {
    const struct {
        Args args;
        unsigned width;      // pixels, with the quiet zone
        unsigned perMetre;   // pHYs, 0: none
        const char *warning; // "" or the whole standard error
    } kCases[] = {
        {{"-s", "4"}, 29 * 4, 0, ""},
        {{"--dpi", "300", "-s", "4"}, 29 * 4, 11811, ""},
        {{"--module-size", "0.5mm", "--dpi", "300"}, 29 * 6, 11811, ""}, // 5.91 pixels
        // 2 cm at 300 dpi: 8.15 pixels a module, drawn as 8 (19.65 mm, 1.8% less).
        {{"--symbol-width", "20mm", "--dpi", "300"}, 29 * 8, 11811, ""},
        {{"--module-size", "0.1mm", "--dpi", "300"},
         29,
         11811,
         "qr-encode: warning: a module of 0.1mm at 300 dpi is 1.18 pixels, drawn as 1 "
         "(0.0846667mm, 15.3% smaller); exact at this dpi: --module-size 0.0846667mm\n"},
        {{"--symbol-width", "1in", "--dpi", "72"},
         29 * 2,
         2835,
         "qr-encode: warning: a symbol 25.4mm wide at 72 dpi is 2.48 pixels a module, drawn as 2 "
         "(20.4611mm, 19.4% smaller); exact at this dpi: --symbol-width 20.4611mm\n"},
        {{"--module-size", "0.05mm", "--dpi", "300"},
         29,
         11811,
         "qr-encode: warning: a module of 0.05mm at 300 dpi is 0.591 pixels, drawn as 1 "
         "(0.0846667mm, 69.3% larger); exact at this dpi: --module-size 0.0846667mm\n"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Args args = {"-o", "raster.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("HELLO");
        const ProcessResult run = Encode(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.warning);
        unsigned width = 0;
        unsigned x = 0;
        unsigned y = 0;
        int unit = -1;
        PngFacts(qrtest::ReadFile(Path("raster.png")), width, x, y, unit);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(x, c.perMetre);
        EXPECT_EQ(y, c.perMetre);
        EXPECT_EQ(unit, c.perMetre > 0 ? 1 : -1); // 1: metres
        if (c.perMetre > 0) {
            const std::string dpi = c.args[c.args[0] == "--dpi" ? 1 : 3];
            EXPECT_EQ(std::lround(c.perMetre * 0.0254), std::atol(dpi.c_str()));
        }
        // pbm at the same size has the same pixels a module.
        if (c.args[0] != "--dpi" && c.args[0] != "-s") {
            args[1] = "raster.pbm";
            ASSERT_EQ(Encode(args).status, 0);
            EXPECT_EQ(static_cast<unsigned>(
                          rendertest::ReadPbm(qrtest::ReadFile(Path("raster.pbm"))).width),
                      c.width);
        }
    }
}

TEST_F(Print, RefusalsAreOneMessageAndWriteNothing) {
    const struct {
        Args args;
        const char *message;
    } kCases[] = {
        {{"-t", "utf8", "--module-size", "1mm"},
         "--module-size applies to svg, png, pbm, pdf and eps, not utf8 (text is drawn in "
         "character cells)"},
        {{"-o", "x.txt", "--symbol-width", "20mm"},
         "--symbol-width applies to svg, png, pbm, pdf and eps, not ascii (text is drawn in "
         "character cells)"},
        {{"-t", "bitmap", "-o", "x.bin", "--module-size", "1mm"},
         "--module-size applies to svg, png, pbm, pdf and eps, not bitmap (the packed modules "
         "alone)"},
        {{"-o", "x.png", "-s", "4", "--module-size", "1mm", "--dpi", "300"},
         "-s, --scale and --module-size are two ways to give one size: give one"},
        {{"-o", "x.pdf", "--module-size", "1mm", "--symbol-width", "20mm"},
         "--module-size and --symbol-width are two ways to give one size: give one"},
        {{"-o", "x.pdf", "-s", "4"},
         "-s, --scale applies to svg, png and pbm, not pdf (give its size with --module-size or "
         "--symbol-width)"},
        {{"-o", "x.pdf", "--module-size", "0mm"},
         "option '--module-size' takes a length above 0 in mm, in or pt (as 0.5mm), not '0mm'"},
        {{"-o", "x.pdf", "--module-size=-1mm"},
         "option '--module-size' takes a length above 0 in mm, in or pt (as 0.5mm), not '-1mm'"},
        {{"-o", "x.pdf", "--symbol-width", "2cm"},
         "option '--symbol-width' takes a length above 0 in mm, in or pt (as 0.5mm), not '2cm'"},
        {{"-o", "x.pdf", "--symbol-width", "10000mm"},
         "a symbol 10000mm wide is out of range: a module from 0.01mm, the whole symbol up to "
         "5080mm (200in) wide"},
        {{"-o", "x.eps", "--module-size", "0.005mm"},
         "a module of 0.005mm is out of range: a module from 0.01mm, the whole symbol up to "
         "5080mm (200in) wide"},
        {{"-o", "x.png", "--dpi", "0"},
         "option '--dpi' takes a whole number from 1 to 100000, not '0'"},
        {{"-o", "x.png", "--module-size", "1mm"},
         "--module-size for png needs --dpi N, the printer's pixels per inch"},
        {{"-o", "x.pbm", "--dpi", "300"},
         "--dpi applies to png, and to pbm with --module-size or --symbol-width, not pbm alone "
         "(pbm records no resolution)"},
        {{"-o", "x.pdf", "--dpi", "300"},
         "--dpi applies to png, and to pbm with --module-size or --symbol-width, not pdf"},
        {{"-o", "x.png", "--module-size", "0.02mm", "--dpi", "300"},
         "a module of 0.02mm at 300 dpi is 0.236 pixels; a module takes 1 to 100 (from "
         "0.0846667mm at this dpi)"},
        {{"-o", "x.png", "--module-size", "1in", "--dpi", "1200"},
         "a module of 25.4mm at 1200 dpi is 1.2e+03 pixels; a module takes 1 to 100 (from "
         "0.0211667mm at this dpi)"},
        {{"-o", "x.pdf", "--data-uri"}, "--data-uri applies to svg and png, not pdf"},
        {{"-o", "x.png", "--svg-inline"}, "--svg-inline applies to svg, not png"},
        {{"-o", "x.svg", "--svg-inline", "--module-size", "1mm"},
         "--svg-inline writes a viewBox alone: no -s, --module-size or --symbol-width"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.message);
        Args args = c.args;
        args.push_back("HELLO");
        const ProcessResult run = Encode(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
                  std::string("qr-encode: ") + c.message + "\n");
        EXPECT_EQ(Names(), std::vector<std::string>{});
        EXPECT_EQ(run.out, "");
    }
}

std::string FromBase64(const std::string &text) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const size_t value = kAlphabet.find(c);
        EXPECT_NE(value, std::string::npos) << c;
        group = (group << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::string FromPercent(const std::string &text) {
    std::string bytes;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '%') {
            bytes += static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            // What a URI and a quoted HTML attribute both hold as it is.
            EXPECT_EQ(std::string("\"'<>#& \n\t{}|\\^`[]").find(text[k]), std::string::npos)
                << text[k];
            bytes += text[k];
        }
    }
    return bytes;
}

TEST_F(Print, DataUrisHoldThePicture) {
    for (const char *type : {"png", "svg"}) {
        SCOPED_TRACE(type);
        for (const Args &look : {Args{}, Args{"--foreground", "1a2b3c80"}, Args{"-s", "3"}}) {
            Args plain = {"-t", type};
            plain.insert(plain.end(), look.begin(), look.end());
            plain.push_back("https://example.org/?a=1&b=<2>#top");
            Args uri = plain;
            uri.push_back("--data-uri");
            const ProcessResult picture = Encode(plain);
            const ProcessResult written = Encode(uri);
            ASSERT_EQ(written.status, 0) << written.err;
            const std::string prefix =
                std::string(type) == "png" ? "data:image/png;base64," : "data:image/svg+xml,";
            ASSERT_EQ(written.out.compare(0, prefix.size(), prefix), 0);
            ASSERT_EQ(written.out.back(), '\n');
            const std::string body =
                written.out.substr(prefix.size(), written.out.size() - prefix.size() - 1);
            EXPECT_EQ(std::string(type) == "png" ? FromBase64(body) : FromPercent(body),
                      picture.out);
        }
    }
    // A data URI is text: a terminal may get it (standard output is a pipe here).
    const ProcessResult inlined = Encode({"-t", "svg", "--svg-inline", "HELLO"});
    EXPECT_EQ(inlined.out.compare(0, 5, "<svg "), 0);
    const std::string svgElement = inlined.out.substr(0, inlined.out.find('\n'));
    EXPECT_EQ(svgElement.find(" width="), std::string::npos) << svgElement;
    EXPECT_NE(inlined.out.find("viewBox=\"0 0 29 29\""), std::string::npos);
}

// qr-render draws the same pdf and eps from the packed bitmap.
TEST_F(Print, QrRenderWritesTheSameVectorPictures) {
    ASSERT_EQ(Encode({"-t", "bitmap", "-o", "code.bin", "RENDER ME"}).status, 0);
    for (const Args &size : {Args{}, Args{"--module-size", "1pt"}, Args{"--symbol-width", "1in"}}) {
        for (const char *name : {"code.pdf", "code.eps", "code.svg"}) {
            if (size.empty() && std::string(name) == "code.svg") {
                continue;
            }
            SCOPED_TRACE(std::string(name) + (size.empty() ? "" : " " + size[1]));
            Args encode = size;
            encode.insert(encode.end(), {"-o", name, "RENDER ME"});
            ASSERT_EQ(Encode(encode).status, 0);
            const std::string expected = qrtest::ReadFile(Path(name));
            Args render = size;
            render.insert(render.end(), {"-o", std::string("r-") + name, "code.bin"});
            const ProcessResult run = Run(QR_RENDER_PATH, render);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(qrtest::ReadFile(Path(std::string("r-") + name)) == expected);
        }
    }
    const ProcessResult refused =
        Run(QR_RENDER_PATH, {"-t", "ascii", "--module-size", "1mm", "code.bin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "qr-render: --module-size applies to svg, png, pbm, pdf and eps, not "
                           "ascii (text is drawn in character cells)\n");
}

} // namespace
