// The picture layer through its C interface: every output of three symbols
// (QR Code, Micro QR, rMQR) byte for byte against what qr-encode wrote before
// the layer existed (golden/, see CMakeLists.txt), the write callback's
// failures, the refusals, and the rules of the outputs. The pictures' content
// is read back by decoders in tests/programs/qr-render (render_formats_test).
#include "qr_picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads in binary so that no newline or byte value is translated and the later comparisons see the
// file exactly as stored. A file that can't be opened marks the test failed and yields an empty
// string, so the caller goes on and has to cope with that.
std::string Golden(const std::string &name) {
    std::ifstream in(std::string(QR_PICTURE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, so they don't
    // compile in a function that returns a string.
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Write callback whose context is the std::string being filled. It appends by size, so zero bytes
// in binary output survive, and returns 0 to let the drawing go on. It never clears the string: a
// caller that compares one drawing must start with an empty one.
int Append(void *context, const void *data, size_t size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    return 0;
}

// One symbol whose packed modules are on disk. The name starts each of its golden file names, and
// width and height count modules without the quiet zone.
struct GoldenSymbol {
    const char *name;
    int width;
    int height;
    int margin; // qr-encode's default for the family
};

// At one bit a module, with no padding between rows, these take 441, 169 and 351 bits: bitmap
// files of 56, 22 and 44 bytes.
constexpr GoldenSymbol kSymbols[] = {
    {"qr", 21, 21, 4},    // HELLO-WORLD
    {"micro", 13, 13, 2}, // --micro 12345 (M2)
    {"rmqr", 27, 13, 2},  // --rmqr rMQR-23941 (R13x27)
};

// The option sets the golden files were written with.
struct GoldenLook {
    // Middle part of the golden file name, between the symbol's name and the type's. Two looks may
    // share it as long as they have no type in common, as the two "drawn" entries do.
    const char *name;
    // Builds the options from the symbol's own margin. A maker that fixes its margin ignores the
    // argument but keeps the parameter to match this signature.
    qr_picture_options (*make)(int margin);
    qr_picture_type types[5];
    // Number of entries of types in use. The unused ones are zero, which is itself a valid type,
    // so the loop can't recognise the end of the list without this count.
    int count;
};

// The base of the other makers: library defaults with only the margin replaced. A change here
// alters every look and so needs every golden file to match it.
qr_picture_options Plain(int margin) {
    qr_picture_options options = qr_picture_defaults();
    options.margin = margin;
    return options;
}
qr_picture_options NoColour(int margin) {
    qr_picture_options options = Plain(margin);
    options.escapes = 0;
    return options;
}
// Margin 1 for every symbol, whatever its family. The text types take no scale, which is why this
// is separate from Drawn although both are filed as "drawn".
qr_picture_options DrawnText(int) {
    qr_picture_options options = Plain(1);
    options.escapes = 0;
    options.invert = 1;
    return options;
}
// The pixel counterpart of DrawnText. At scale 3 with one module of margin on each side, the
// 21-module symbol is (21 + 2) * 3 = 69 pixels wide.
qr_picture_options Drawn(int) {
    qr_picture_options options = Plain(1);
    options.invert = 1;
    options.scale = 3;
    return options;
}
// Colours are 0xRRGGBBAA. The foreground is opaque (FF) and the background about half transparent
// (80, or 128 of 255), so the outputs have to carry alpha as well as colour.
qr_picture_options Coloured(int margin) {
    qr_picture_options options = Plain(margin);
    options.foreground = 0x1a2b3cFFUL;
    options.background = 0xf0e0d080UL;
    return options;
}

// Each look lists only types its options affect: pbm has no colours and is left out of "coloured",
// and escapes matter to utf8 alone in "nocolor". A new type or look needs a golden file for each
// of the three symbols.
const GoldenLook kLooks[] = {
    {"plain",
     Plain,
     {QR_PICTURE_UTF8, QR_PICTURE_ASCII, QR_PICTURE_SVG, QR_PICTURE_PNG, QR_PICTURE_PBM},
     5},
    {"nocolor", NoColour, {QR_PICTURE_UTF8}, 1},
    {"drawn", DrawnText, {QR_PICTURE_UTF8, QR_PICTURE_ASCII}, 2},
    {"drawn", Drawn, {QR_PICTURE_SVG, QR_PICTURE_PNG, QR_PICTURE_PBM}, 3},
    {"coloured", Coloured, {QR_PICTURE_SVG, QR_PICTURE_PNG}, 2},
};

// The stored bitmap is the input and the other golden files are the expected results, so nothing
// is encoded here. Each symbol is compared 13 times through the looks (5 + 1 + 2 + 3 + 2) and once
// more as a bitmap.
TEST(Draw, EveryOutputAsTheProgramsWroteIt) {
    for (const GoldenSymbol &symbol : kSymbols) {
        const std::string bitmap = Golden(std::string(symbol.name) + ".bitmap");
        const auto *bits = reinterpret_cast<const unsigned char *>(bitmap.data());
        // Fatal on purpose: the drawing call gets no buffer length, so a short file would be read
        // past its end. A missing file comes back empty from Golden and also stops here. For 21 x
        // 21, (441 + 7) / 8 = 56.
        ASSERT_EQ(bitmap.size(), static_cast<size_t>(symbol.width * symbol.height + 7) / 8);
        for (const GoldenLook &look : kLooks) {
            const qr_picture_options options = look.make(symbol.margin);
            for (int k = 0; k < look.count; ++k) {
                const std::string name = std::string(symbol.name) + "." + look.name + "." +
                                         qr_picture_type_name(look.types[k]);
                std::string out;
                EXPECT_EQ(qr_picture_draw(look.types[k], bits, symbol.width, symbol.height,
                                          &options, Append, &out),
                          QR_PICTURE_OK)
                    << name;
                EXPECT_EQ(out, Golden(name)) << name;
            }
        }
        // Bitmap output has to give the input back unchanged. The default options carry a margin
        // and a scale, so this also shows that neither reaches the packed modules.
        std::string out;
        const qr_picture_options options = qr_picture_defaults();
        EXPECT_EQ(qr_picture_draw(QR_PICTURE_BITMAP, bits, symbol.width, symbol.height, &options,
                                  Append, &out),
                  QR_PICTURE_OK);
        EXPECT_EQ(out, bitmap) << symbol.name;
    }
}

// A callback that fails on its `failAt`-th call (from 1) and counts calls.
struct FailingSink {
    int failAt;
    int calls = 0;
};
// Fails on that one call only and would accept later ones. A drawing that carried on after the
// failure would therefore push calls past failAt, which the test compares at the end.
int FailOnCall(void *context, const void *, size_t) {
    auto *sink = static_cast<FailingSink *>(context);
    return ++sink->calls == sink->failAt ? 1 : 0;
}

// Each output stops at the first failed write: nothing more reaches the
// callback, and the failure is reported.
TEST(Draw, StopsAtTheFirstFailedWrite) {
    const std::string bitmap = Golden("qr.bitmap");
    const auto *bits = reinterpret_cast<const unsigned char *>(bitmap.data());
    const qr_picture_options options = qr_picture_defaults();
    // Relies on the types being numbered from 0 without gaps, so a newly added type is tested
    // without a change here.
    for (int t = 0; t < QR_PICTURE_TYPE_COUNT; ++t) {
        const auto type = static_cast<qr_picture_type>(t);
        // Failures at the start, just after it and further in. Every type but bitmap must make at
        // least five writes for this symbol; with fewer, the fifth call would never come and the
        // drawing would report success.
        for (int failAt : {1, 2, 5}) {
            FailingSink sink{failAt};
            const int status = qr_picture_draw(type, bits, 21, 21, &options, FailOnCall, &sink);
            if (type == QR_PICTURE_BITMAP && failAt > 1) {
                EXPECT_EQ(status, QR_PICTURE_OK); // one write only
                continue;
            }
            EXPECT_EQ(status, QR_PICTURE_WRITE_FAILED) << qr_picture_type_name(type) << failAt;
            EXPECT_EQ(sink.calls, failAt) << qr_picture_type_name(type);
        }
    }
}

// Each call spoils one argument of an otherwise valid set, so the refusal can be put down to that
// argument. All calls share one output string, and the last check thus shows that none of them
// wrote a byte.
TEST(Draw, RefusesWhatItCannotDraw) {
    const unsigned char bits[56] = {};
    qr_picture_options options = qr_picture_defaults();
    std::string out;
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_SVG, nullptr, 21, 21, &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_SVG, bits, 21, 21, nullptr, Append, &out),
              QR_PICTURE_ARGUMENT);
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_SVG, bits, 21, 21, &options, nullptr, &out),
              QR_PICTURE_ARGUMENT);
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_SVG, bits, 0, 21, &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    // The shape alone has to be refused, since the bitmap's size is not passed: 21 x 22 is 462
    // bits, or 58 bytes, and the array has 56.
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_SVG, bits, 21, 22, &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    EXPECT_EQ(qr_picture_draw(static_cast<qr_picture_type>(QR_PICTURE_TYPE_COUNT), bits, 21, 21,
                              &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    options.scale = QR_PICTURE_MAX_SCALE + 1;
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_PNG, bits, 21, 21, &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    // Start again from the defaults, or the scale set above would still be out of range and could
    // be what gets the negative margin refused.
    options = qr_picture_defaults();
    options.margin = -1;
    EXPECT_EQ(qr_picture_draw(QR_PICTURE_PBM, bits, 21, 21, &options, Append, &out),
              QR_PICTURE_ARGUMENT);
    EXPECT_EQ(out, "");
}

TEST(Rules, TypeNamesAndExtensions) {
    for (int t = 0; t < QR_PICTURE_TYPE_COUNT; ++t) {
        qr_picture_type parsed = QR_PICTURE_BITMAP;
        const auto type = static_cast<qr_picture_type>(t);
        ASSERT_EQ(qr_picture_type_parse(qr_picture_type_name(type), &parsed), 1);
        EXPECT_EQ(parsed, type);
    }
    qr_picture_type parsed;
    // Type names are matched by case, unlike the file extensions below, where CODE.PNG is
    // accepted.
    EXPECT_EQ(qr_picture_type_parse("SVG", &parsed), 0);
    EXPECT_EQ(qr_picture_type_parse("", &parsed), 0);
    EXPECT_EQ(qr_picture_is_binary(QR_PICTURE_PNG) + qr_picture_is_binary(QR_PICTURE_PBM) +
                  qr_picture_is_binary(QR_PICTURE_BITMAP) + qr_picture_is_binary(QR_PICTURE_PDF),
              4);
    EXPECT_EQ(qr_picture_is_binary(QR_PICTURE_UTF8) + qr_picture_is_binary(QR_PICTURE_ASCII) +
                  qr_picture_is_binary(QR_PICTURE_SVG) + qr_picture_is_binary(QR_PICTURE_EPS),
              0);

    // The extension is what follows the last dot of the last path component, in either case:
    // "dir.svg/code" has none and "code.svg.gz" ends in gz. A type's name is not always an
    // extension, as "code.bitmap" shows. Unknown names expect UTF8, the value the variable holds
    // before the call.
    const struct {
        const char *path;
        int known;
        qr_picture_type type;
    } kNames[] = {
        {"code.svg", 1, QR_PICTURE_SVG},       {"CODE.PNG", 1, QR_PICTURE_PNG},
        {"a/b.c/code.Pbm", 1, QR_PICTURE_PBM}, {"code.txt", 1, QR_PICTURE_ASCII},
        {"label.PDF", 1, QR_PICTURE_PDF},      {"print/label.eps", 1, QR_PICTURE_EPS},
        {"code.ps", 0, QR_PICTURE_UTF8},       {"code", 0, QR_PICTURE_UTF8},
        {"dir.svg/code", 0, QR_PICTURE_UTF8},  {"code.bitmap", 0, QR_PICTURE_UTF8},
        {"code.svg.gz", 0, QR_PICTURE_UTF8},   {"", 0, QR_PICTURE_UTF8},
    };
    for (const auto &name : kNames) {
        qr_picture_type type = QR_PICTURE_UTF8;
        EXPECT_EQ(qr_picture_type_for_name(name.path, &type), name.known) << name.path;
        EXPECT_EQ(type, name.type) << name.path;
    }
    EXPECT_STREQ(qr_picture_known_extensions(), ".svg, .png, .pbm, .pdf, .eps, .txt (ascii)");
}

TEST(Rules, OptionsATypeWouldIgnoreAreRefused) {
    const unsigned colours = QR_PICTURE_GIVEN_COLOURS;
    const unsigned scale = QR_PICTURE_GIVEN_SCALE;
    const unsigned margin = QR_PICTURE_GIVEN_MARGIN;
    const unsigned invert = QR_PICTURE_GIVEN_INVERT;
    // Only one problem is reported for each call, even when several options don't apply: utf8 with
    // colours and scale names the colours, and bitmap with margin and invert names the margin. The
    // expected return value follows from whether the text is empty.
    const struct {
        qr_picture_type type;
        unsigned given;
        const char *problem; // "" when every option applies
    } kCases[] = {
        {QR_PICTURE_SVG, colours | scale | margin | invert, ""},
        {QR_PICTURE_PNG, colours | scale | margin | invert, ""},
        {QR_PICTURE_PBM, scale | margin | invert, ""},
        {QR_PICTURE_UTF8, margin | invert, ""},
        {QR_PICTURE_ASCII, margin | invert, ""},
        {QR_PICTURE_BITMAP, 0, ""},
        {QR_PICTURE_PBM, colours,
         "--foreground and --background apply to svg, png, pdf and eps, not pbm"},
        {QR_PICTURE_UTF8, colours | scale,
         "--foreground and --background apply to svg, png, pdf and eps, not utf8"},
        {QR_PICTURE_ASCII, scale,
         "-s, --scale applies to svg, png and pbm, not ascii (text is drawn in character cells)"},
        {QR_PICTURE_BITMAP, scale,
         "-s, --scale applies to svg, png and pbm, not bitmap (the packed modules alone)"},
        {QR_PICTURE_BITMAP, margin | invert,
         "-m, --margin applies to pictures, not to bitmap (the packed modules alone)"},
        {QR_PICTURE_BITMAP, invert,
         "-i, --invert applies to pictures, not to bitmap (the packed modules alone)"},
    };
    for (const auto &c : kCases) {
        char message[QR_PICTURE_MESSAGE_SIZE] = "";
        EXPECT_EQ(qr_picture_check_given(c.type, c.given, message, sizeof message),
                  c.problem[0] != '\0' ? 1 : 0)
            << c.problem;
        EXPECT_STREQ(message, c.problem);
    }
    // A message too long for its buffer is cut and still terminated: 8 bytes hold "--foreg" and
    // the null. The return value reports the problem all the same.
    char small[8];
    EXPECT_EQ(qr_picture_check_given(QR_PICTURE_PBM, colours, small, sizeof small), 1);
    EXPECT_STREQ(small, "--foreg");
}

TEST(Rules, ColoursAndTheirContrast) {
    unsigned long colour = 0;
    // Six digits get an alpha of FF, while eight give their own. Any other length, a non-hex digit
    // or a leading # is refused.
    EXPECT_EQ(qr_picture_parse_colour("1a2B3c", &colour), 1);
    EXPECT_EQ(colour, 0x1a2b3cFFUL);
    EXPECT_EQ(qr_picture_parse_colour("1a2b3c80", &colour), 1);
    EXPECT_EQ(colour, 0x1a2b3c80UL);
    for (const char *bad : {"", "12345", "1234567", "12345g", "#123456", "123456789"}) {
        EXPECT_EQ(qr_picture_parse_colour(bad, &colour), 0) << bad;
    }
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21 for
    // black on white, and 1 for two equal colours.
    EXPECT_NEAR(qr_picture_contrast_ratio(QR_PICTURE_BLACK, QR_PICTURE_WHITE), 21.0, 1e-9);
    EXPECT_NEAR(qr_picture_contrast_ratio(QR_PICTURE_WHITE, QR_PICTURE_WHITE), 1.0, 1e-9);
    // A transparent foreground shows the page behind it: no contrast.
    EXPECT_NEAR(qr_picture_contrast_ratio(0x00000000UL, QR_PICTURE_WHITE), 1.0, 1e-9);

    qr_picture_options options = qr_picture_defaults();
    char message[QR_PICTURE_MESSAGE_SIZE] = "";
    EXPECT_EQ(qr_picture_contrast_warning(&options, message, sizeof message), 0);
    // Two close greys, with luminances of about 0.184 and 0.246: 0.296 / 0.234 gives the 1.26 in
    // the message.
    options.foreground = 0x777777FFUL;
    options.background = 0x888888FFUL;
    EXPECT_EQ(qr_picture_contrast_warning(&options, message, sizeof message), 1);
    EXPECT_STREQ(message, "warning: the colours' contrast ratio is 1.26:1, below 3:1; readers may "
                          "not find the symbol");
}

} // namespace

namespace {

TEST(Rules, Lengths) {
    // An inch is 25.4 mm and a point 1/72 inch, so 72pt is 25.4 and 1.5pt about 0.529. Units are
    // lower case and follow the number directly; signs, exponents and hex are refused, and so is a
    // length of zero, which lets 0 mark refusals in this table.
    const struct {
        const char *text;
        double mm; // 0: refused
    } kCases[] = {
        {"0.5mm", 0.5}, {"2in", 50.8},  {"72pt", 25.4}, {"1.5pt", 1.5 * 25.4 / 72},
        {".5mm", 0.5},  {"20mm", 20},   {"0mm", 0},     {"0.0in", 0},
        {"-1mm", 0},    {"1cm", 0},     {"1", 0},       {"mm", 0},
        {".mm", 0},     {"1.2.3mm", 0}, {"1 mm", 0},    {"1mmm", 0},
        {"1e3mm", 0},   {"", 0},        {"1MM", 0},     {"0x10mm", 0},
    };
    for (const auto &c : kCases) {
        // No valid length is negative, so finding -1 afterwards proves that a refused text left
        // the caller's value alone.
        double mm = -1;
        EXPECT_EQ(qr_picture_parse_length(c.text, &mm), c.mm > 0 ? 1 : 0) << c.text;
        if (c.mm > 0) {
            EXPECT_NEAR(mm, c.mm, 1e-12) << c.text;
        } else {
            EXPECT_EQ(mm, -1) << c.text;
        }
    }
    double mm = 0;
    EXPECT_EQ(qr_picture_parse_length(nullptr, &mm), 0);
}

TEST(Rules, SizeOptionsATypeWouldIgnoreOrThatClashAreRefused) {
    const unsigned module = QR_PICTURE_GIVEN_MODULE_SIZE;
    const unsigned symbol = QR_PICTURE_GIVEN_SYMBOL_WIDTH;
    const unsigned dpi = QR_PICTURE_GIVEN_DPI;
    const unsigned uri = QR_PICTURE_GIVEN_DATA_URI;
    const unsigned inlined = QR_PICTURE_GIVEN_SVG_INLINE;
    const unsigned scale = QR_PICTURE_GIVEN_SCALE;
    // Three kinds of refusal are mixed here: an option the type has no use for, two options that
    // both set the size, and one that lacks its partner. The last depends on the type: png takes
    // --dpi alone, pbm only along with a physical size, and a module size for either needs --dpi.
    const struct {
        qr_picture_type type;
        unsigned given;
        const char *problem; // "" when every option applies
    } kCases[] = {
        {QR_PICTURE_PDF, module | QR_PICTURE_GIVEN_COLOURS | QR_PICTURE_GIVEN_MARGIN, ""},
        {QR_PICTURE_EPS, symbol | QR_PICTURE_GIVEN_INVERT, ""},
        {QR_PICTURE_SVG, module | uri, ""},
        {QR_PICTURE_SVG, inlined | uri, ""},
        {QR_PICTURE_PNG, symbol | dpi | uri, ""},
        {QR_PICTURE_PNG, scale | dpi, ""},
        {QR_PICTURE_PBM, module | dpi, ""},
        {QR_PICTURE_UTF8, module,
         "--module-size applies to svg, png, pbm, pdf and eps, not utf8 (text is drawn in "
         "character cells)"},
        {QR_PICTURE_BITMAP, symbol,
         "--symbol-width applies to svg, png, pbm, pdf and eps, not bitmap (the packed modules "
         "alone)"},
        {QR_PICTURE_PDF, module | symbol,
         "--module-size and --symbol-width are two ways to give one size: give one"},
        {QR_PICTURE_SVG, scale | symbol,
         "-s, --scale and --symbol-width are two ways to give one size: give one"},
        {QR_PICTURE_EPS, scale,
         "-s, --scale applies to svg, png and pbm, not eps (give its size with --module-size or "
         "--symbol-width)"},
        {QR_PICTURE_PNG, module,
         "--module-size for png needs --dpi N, the printer's pixels per inch"},
        {QR_PICTURE_PBM, dpi,
         "--dpi applies to png, and to pbm with --module-size or --symbol-width, not pbm alone "
         "(pbm records no resolution)"},
        {QR_PICTURE_SVG, module | dpi,
         "--dpi applies to png, and to pbm with --module-size or --symbol-width, not svg"},
        {QR_PICTURE_PDF, uri, "--data-uri applies to svg and png, not pdf"},
        {QR_PICTURE_EPS, inlined, "--svg-inline applies to svg, not eps"},
        {QR_PICTURE_SVG, inlined | module,
         "--svg-inline writes a viewBox alone: no -s, --module-size or --symbol-width"},
    };
    for (const auto &c : kCases) {
        char message[QR_PICTURE_MESSAGE_SIZE] = "";
        EXPECT_EQ(qr_picture_check_given(c.type, c.given, message, sizeof message),
                  c.problem[0] != '\0' ? 1 : 0)
            << c.problem;
        EXPECT_STREQ(message, c.problem);
    }
}

// What qr_picture_check_size refuses, qr_picture_draw refuses too, writing
// nothing; what it warns about is drawn.
TEST(Draw, SizesTheCheckRefusesAreNotDrawn) {
    const unsigned char bits[56] = {};
    // Sizes are in millimetres, and 0 means not given. Pixels a module are mm * dpi / 25.4: at 300
    // dpi, 0.5 mm is 5.9 and passes, 0.1 mm is 1.18 and only draws a warning, 0.02 mm is 0.24,
    // less than a pixel, and is refused. A symbol may be up to 5080 mm wide.
    const struct {
        qr_picture_type type;
        double module;
        double symbol;
        int dpi;
        int status;
    } kCases[] = {
        {QR_PICTURE_PDF, 0.5, 0, 0, QR_PICTURE_OK},
        {QR_PICTURE_PDF, 0.5, 20, 0, QR_PICTURE_ARGUMENT},
        {QR_PICTURE_EPS, 0.005, 0, 0, QR_PICTURE_ARGUMENT},
        {QR_PICTURE_SVG, 0, 5081, 0, QR_PICTURE_ARGUMENT},
        {QR_PICTURE_SVG, 0, 5080, 0, QR_PICTURE_OK},
        {QR_PICTURE_PNG, 0.5, 0, 0, QR_PICTURE_ARGUMENT},
        {QR_PICTURE_PNG, 0.5, 0, 300, QR_PICTURE_OK},
        {QR_PICTURE_PBM, 0.1, 0, 300, QR_PICTURE_SIZE_WARNING},
        {QR_PICTURE_PBM, 0.02, 0, 300, QR_PICTURE_ARGUMENT},
        {QR_PICTURE_PNG, 10, 0, 300, QR_PICTURE_ARGUMENT}, // 118 pixels a module
        {QR_PICTURE_PNG, -1, 0, 300, QR_PICTURE_ARGUMENT},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(qr_picture_type_name(c.type)) + " " + std::to_string(c.module) +
                     " " + std::to_string(c.symbol) + " " + std::to_string(c.dpi));
        qr_picture_options options = qr_picture_defaults();
        options.module_mm = c.module;
        options.symbol_mm = c.symbol;
        options.dpi = c.dpi;
        char message[QR_PICTURE_MESSAGE_SIZE] = "";
        EXPECT_EQ(qr_picture_check_size(c.type, 21, &options, message, sizeof message), c.status);
        // The check explains itself exactly when it has something to say, so warnings come with a
        // message as well as refusals.
        EXPECT_EQ(message[0] == '\0', c.status == QR_PICTURE_OK) << message;
        std::string out;
        // The warning status belongs to the check alone. Drawing the same options returns OK, so a
        // caller that wants the warning has to run the check itself.
        EXPECT_EQ(qr_picture_draw(c.type, bits, 21, 21, &options, Append, &out),
                  c.status == QR_PICTURE_ARGUMENT ? QR_PICTURE_ARGUMENT : QR_PICTURE_OK);
        EXPECT_EQ(out.empty(), c.status == QR_PICTURE_ARGUMENT);
    }
}

// The pdf's cross-reference table, startxref and stream length point at
// what they name, for any number of digits in the sizes.
TEST(Draw, PdfOffsetsPointAtTheirObjects) {
    const std::string bitmap = Golden("qr.bitmap");
    const auto *bits = reinterpret_cast<const unsigned char *>(bitmap.data());
    // With the default margin of 4 the page is 29 modules wide, from 14.5 mm to 2900 mm, so
    // numbers change length and shift every offset after them.
    for (const double module : {0.5, 1.0, 25.4, 100.0}) {
        for (const unsigned long background : {QR_PICTURE_WHITE, 0xffffff00UL, 0x80808080UL}) {
            SCOPED_TRACE(std::to_string(module) + " " + std::to_string(background));
            qr_picture_options options = qr_picture_defaults();
            options.module_mm = module;
            options.background = background;
            std::string pdf;
            ASSERT_EQ(qr_picture_draw(QR_PICTURE_PDF, bits, 21, 21, &options, Append, &pdf),
                      QR_PICTURE_OK);
            // Searched from the end, as the trailer closes the file. The keyword and its newline
            // are 10 characters, and the number after them is the table's byte offset.
            const size_t startxref = pdf.rfind("startxref\n");
            ASSERT_NE(startxref, std::string::npos);
            const size_t xref = std::stoul(pdf.substr(startxref + 10));
            ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
            ASSERT_EQ(pdf.compare(xref, 12, "xref\n0 6\n000"), 0);
            for (int object = 1; object <= 5; ++object) {
                // "xref\n0 6\n" is 9 bytes and each entry after it 20, the first being object 0's.
                // Object 1's entry thus starts at xref + 29, with its offset in the first 10
                // digits. The leading zeros are harmless, as stoul reads base 10 by default.
                const size_t offset = std::stoul(pdf.substr(xref + 9 + 20 * object, 10));
                const std::string head = std::to_string(object) + " 0 obj\n";
                EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << object;
            }
            const size_t stream = pdf.find("stream\n") + 7;
            const size_t end = pdf.find("endstream\n");
            // The stream's length is an object of its own, number 5: the 8 characters of its
            // header are skipped and the number follows. It has to equal the bytes between the two
            // stream keywords.
            const size_t length = std::stoul(pdf.substr(pdf.find("5 0 obj\n") + 8));
            EXPECT_EQ(end - stream, length);
            // A background of alpha 0 is not painted; a translucent one with its opacity.
            EXPECT_EQ(pdf.find(" re f\n") != std::string::npos, (background & 0xFF) != 0);
            // 0x80 is 128, and 128 / 255 rounds to 0.502. Opaque and fully transparent backgrounds
            // must not produce this opacity.
            EXPECT_EQ(pdf.find("/ca 0.502") != std::string::npos, background == 0x80808080UL);
            // The symbol has to be drawn as vector shapes at every size, never as an embedded
            // image.
            EXPECT_EQ(pdf.find("/Image"), std::string::npos);
        }
    }
}

} // namespace
