// rules.cpp - the facts of the outputs that every face applies alike: type
// names, the type a file name asks for, the options a type would ignore,
// physical sizes, colours and their contrast.
#include "picture_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Answers questions about types, sizes and colours without drawing anything: callers pass names,
// option flags or numbers, and get a status back, often with one line of text copied out by Put.
// Two paths judge a physical size. qr_picture_check_given looks only at flags saying which options
// were given and leaves the size rules to SizeProblem, while qr_picture_check_size looks at the
// numbers through ResolveSize, which also works out the module and scale. Over and Luminance
// together give the contrast ratio. The tables are constant and no state is kept between calls.
// The names here are indexed by the enum's value, so both must keep the same order.
const char *const kTypeNames[QR_PICTURE_TYPE_COUNT] = {"utf8", "ascii",  "svg", "png",
                                                       "pbm",  "bitmap", "pdf", "eps"};

// The enum arrives through a C interface and can hold any integer, so it is compared as an int,
// which catches negative values too, before it indexes kTypeNames.
bool ValidType(qr_picture_type type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) < QR_PICTURE_TYPE_COUNT;
}

// Copies `text` into the caller's message, truncated to `size`.
void Put(const std::string &text, char *message, size_t size) {
    // A caller that wants only the status may pass no buffer. An empty text is still copied, so a
    // successful check leaves an empty message rather than an old one.
    if (message != nullptr && size > 0) {
        // The text goes through "%s" because it can contain a percent sign itself, as the size
        // warning does. snprintf ends the text with a NUL even when it cuts it.
        std::snprintf(message, size, "%s", text.c_str());
    }
}

// WCAG 2's relative luminance of an opaque 0xRRGGBB colour: the sRGB
// channels made linear, weighted by how bright each looks.
double Luminance(unsigned long rgb) {
    double sum = 0;
    const double kWeights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        // The shifts are 16, 8 and 0 for red, green and blue. In 0xFF8000 the second channel is
        // 0x80, so its value is 128 / 255, about 0.502.
        const double value = static_cast<double>((rgb >> (16 - 8 * channel)) & 0xFF) / 255.0;
        // Near black the sRGB curve is a straight line, above that a power. A full channel gives 1
        // and the weights add up to 1, so the sum runs from 0 for black to 1 for white.
        const double linear =
            value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        sum += kWeights[channel] * linear;
    }
    return sum;
}

} // namespace

namespace qrpicture {

unsigned long Over(unsigned long top, unsigned long below) {
    const unsigned long alpha = top & 0xFF;
    unsigned long result = 0;
    // `top` carries its alpha in the low byte and `below` has none, so the same channel sits 8
    // bits lower in `below`.
    for (int shift = 24; shift >= 8; shift -= 8) {
        const unsigned long upper = (top >> shift) & 0xFF;
        const unsigned long lower = (below >> (shift - 8)) & 0xFF;
        // Adding 127 rounds the division to the nearest integer. Black at alpha 0x80 over white
        // gives (0 * 128 + 255 * 127 + 127) / 255 = 127, so 0x7F7F7F. Alpha 255 returns `top`
        // exactly and alpha 0 returns `below`.
        result = (result << 8) | ((upper * alpha + lower * (255 - alpha) + 127) / 255);
    }
    return result;
}

} // namespace qrpicture

namespace {

using qrpicture::Over;

bool IsRaster(qr_picture_type type) {
    return type == QR_PICTURE_PNG || type == QR_PICTURE_PBM;
}

// The types that can take a physical length. SizeProblem and ResolveSize both ask here, so they
// agree on which types those are.
bool IsDrawing(qr_picture_type type) {
    return type == QR_PICTURE_SVG || IsRaster(type) || type == QR_PICTURE_PDF ||
           type == QR_PICTURE_EPS;
}

// The refusal of an option that `type` would ignore or that clashes with
// another, or "".
std::string SizeProblem(qr_picture_type type, unsigned given) {
    // The checks run in order and the first problem found is the one reported; several later ones
    // rely on what the earlier ones have ruled out.
    const std::string name = qr_picture_type_name(type);
    const bool length =
        (given & (QR_PICTURE_GIVEN_MODULE_SIZE | QR_PICTURE_GIVEN_SYMBOL_WIDTH)) != 0;
    // This names the symbol width even when neither length was given, so it may be used only where
    // `length` is true.
    const char *const lengthName =
        (given & QR_PICTURE_GIVEN_MODULE_SIZE) != 0 ? "--module-size" : "--symbol-width";
    if (length && !IsDrawing(type)) {
        return std::string(lengthName) + " applies to svg, png, pbm, pdf and eps, not " + name +
               (type == QR_PICTURE_BITMAP ? " (the packed modules alone)"
                                          : " (text is drawn in character cells)");
    }
    if ((given & QR_PICTURE_GIVEN_MODULE_SIZE) != 0 &&
        (given & QR_PICTURE_GIVEN_SYMBOL_WIDTH) != 0) {
        return "--module-size and --symbol-width are two ways to give one size: give one";
    }
    // Both lengths together were refused just above, so `lengthName` is the one length the caller
    // gave.
    if (length && (given & QR_PICTURE_GIVEN_SCALE) != 0) {
        return std::string("-s, --scale and ") + lengthName +
               " are two ways to give one size: give one";
    }
    // A png can record its resolution without a length, but for pbm the dpi serves only to turn a
    // length into pixels.
    if ((given & QR_PICTURE_GIVEN_DPI) != 0 && type != QR_PICTURE_PNG &&
        !(type == QR_PICTURE_PBM && length)) {
        return "--dpi applies to png, and to pbm with --module-size or --symbol-width, not " +
               name + (type == QR_PICTURE_PBM ? " alone (pbm records no resolution)" : "");
    }
    if (length && IsRaster(type) && (given & QR_PICTURE_GIVEN_DPI) == 0) {
        return std::string(lengthName) + " for " + name +
               " needs --dpi N, the printer's pixels per inch";
    }
    if ((given & QR_PICTURE_GIVEN_DATA_URI) != 0 && type != QR_PICTURE_SVG &&
        type != QR_PICTURE_PNG) {
        return "--data-uri applies to svg and png, not " + name;
    }
    if ((given & QR_PICTURE_GIVEN_SVG_INLINE) != 0 && type != QR_PICTURE_SVG) {
        return "--svg-inline applies to svg, not " + name;
    }
    // Only svg gets this far with the flag set, since the check before it returned for every other
    // type.
    if ((given & QR_PICTURE_GIVEN_SVG_INLINE) != 0 &&
        (length || (given & QR_PICTURE_GIVEN_SCALE) != 0)) {
        return "--svg-inline writes a viewBox alone: no -s, --module-size or --symbol-width";
    }
    return "";
}

} // namespace

// "%.6g" drops trailing zeros, so 5080.0 reads "5080mm", and its longest result fits the buffer
// with room to spare.
std::string qrpicture::Millimetres(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6gmm", mm);
    return text;
}

// The result is a constant string that the caller must not free; a type out of range gives "?"
// rather than NULL, so messages can be built from it directly.
extern "C" const char *qr_picture_type_name(qr_picture_type type) {
    return ValidType(type) ? kTypeNames[type] : "?";
}

// The match is exact and case-sensitive. A null name skips the loop, and `*type` is written only
// on a match.
extern "C" int qr_picture_type_parse(const char *name, qr_picture_type *type) {
    for (int k = 0; name != nullptr && k < QR_PICTURE_TYPE_COUNT; ++k) {
        if (std::strcmp(name, kTypeNames[k]) == 0) {
            *type = static_cast<qr_picture_type>(k);
            return 1;
        }
    }
    return 0;
}

extern "C" int qr_picture_is_binary(qr_picture_type type) {
    return type == QR_PICTURE_PNG || type == QR_PICTURE_PBM || type == QR_PICTURE_BITMAP ||
           type == QR_PICTURE_PDF;
}

extern "C" int qr_picture_type_for_name(const char *path, qr_picture_type *type) {
    static const struct {
        const char *extension;
        qr_picture_type type;
    } kExtensions[] = {{"svg", QR_PICTURE_SVG}, {"png", QR_PICTURE_PNG}, {"pbm", QR_PICTURE_PBM},
                       {"pdf", QR_PICTURE_PDF}, {"eps", QR_PICTURE_EPS}, {"txt", QR_PICTURE_ASCII}};
    if (path == nullptr) {
        return 0;
    }
    const std::string name = path;
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a directory: in "out.d/code" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return 0;
    }
    // A name that ends in its dot gives an empty extension, which matches no entry and returns 0.
    std::string extension = name.substr(dot + 1);
    for (char &c : extension) {
        // Only ASCII letters are folded, so the result does not depend on the locale as tolower
        // would.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const auto &entry : kExtensions) {
        if (extension == entry.extension) {
            *type = entry.type;
            return 1;
        }
    }
    return 0;
}

extern "C" const char *qr_picture_known_extensions(void) {
    return ".svg, .png, .pbm, .pdf, .eps, .txt (ascii)";
}

extern "C" int qr_picture_check_given(qr_picture_type type, unsigned given, char *message,
                                      size_t size) {
    const std::string name = qr_picture_type_name(type);
    const bool image = type == QR_PICTURE_SVG || type == QR_PICTURE_PNG;
    const bool vector = type == QR_PICTURE_PDF || type == QR_PICTURE_EPS;
    if ((given & QR_PICTURE_GIVEN_COLOURS) != 0 && !image && !vector) {
        Put("--foreground and --background apply to svg, png, pdf and eps, not " + name, message,
            size);
        return 1;
    }
    // The packed bitmap holds the modules alone, dark as set bits.
    const char *const bitmapHolds = " (the packed modules alone)";
    if ((given & QR_PICTURE_GIVEN_SCALE) != 0 && !image && type != QR_PICTURE_PBM) {
        Put("-s, --scale applies to svg, png and pbm, not " + name +
                (type == QR_PICTURE_BITMAP ? bitmapHolds
                 : vector                  ? " (give its size with --module-size or --symbol-width)"
                                           : " (text is drawn in character cells)"),
            message, size);
        return 1;
    }
    // When both margin and invert were given, the message names margin alone.
    const char *const notForBitmap = (given & QR_PICTURE_GIVEN_MARGIN) != 0   ? "-m, --margin"
                                     : (given & QR_PICTURE_GIVEN_INVERT) != 0 ? "-i, --invert"
                                                                              : nullptr;
    if (notForBitmap != nullptr && type == QR_PICTURE_BITMAP) {
        Put(std::string(notForBitmap) + " applies to pictures, not to bitmap" + bitmapHolds,
            message, size);
        return 1;
    }
    const std::string problem = SizeProblem(type, given);
    // With no problem this copies the empty string, which clears the caller's message.
    Put(problem, message, size);
    return problem.empty() ? 0 : 1;
}

extern "C" int qr_picture_parse_length(const char *text, double *mm) {
    static const struct {
        const char *unit;
        double mm;
    } kUnits[] = {{"mm", 1.0}, {"in", 25.4}, {"pt", 25.4 / 72.0}};
    const std::string value = text == nullptr ? "" : text;
    const size_t digits = value.find_first_not_of("0123456789.");
    // Refuses text that does not start with a digit or point (a sign, a space, a bare unit), a
    // number without a unit, and a number longer than 12 characters.
    if (digits == 0 || digits == std::string::npos || digits > 12) {
        return 0;
    }
    const std::string number = value.substr(0, digits);
    // The first and last point differ only when there are two or more; with none, both searches
    // return npos and the number passes. "5." and ".5" are accepted.
    if (number.find('.') != number.rfind('.') || number == ".") {
        return 0;
    }
    for (const auto &unit : kUnits) {
        // The whole rest must equal the unit, so "5 mm" and "5mmx" are refused. "72pt" becomes 72
        // * 25.4 / 72 = 25.4 mm.
        if (value.compare(digits, std::string::npos, unit.unit) == 0) {
            // Only digits and one point: strtod reads them whole and in no locale's way.
            const double length = std::strtod(number.c_str(), nullptr) * unit.mm;
            if (!(length > 0)) {
                return 0;
            }
            *mm = length;
            return 1;
        }
    }
    return 0;
}

namespace qrpicture {

int ResolveSize(qr_picture_type type, int width, const qr_picture_options &options,
                double &moduleMm, int &scale, std::string &message) {
    // Both outputs are set before any check, so every early return leaves them defined: no length,
    // and the caller's own scale.
    moduleMm = 0;
    scale = options.scale;
    // A symbol width includes the quiet zone on both sides: 21 modules with a margin of 4 make 29
    // columns.
    const int columns = width + 2 * options.margin;
    const bool bySymbol = options.symbol_mm > 0;
    if (options.module_mm < 0 || options.symbol_mm < 0 || options.dpi < 0) {
        message = "a length or dpi below 0";
        return QR_PICTURE_ARGUMENT;
    }
    if (options.module_mm > 0 && bySymbol) {
        message = "--module-size and --symbol-width are two ways to give one size: give one";
        return QR_PICTURE_ARGUMENT;
    }
    // Negative lengths are already refused, so this is the case where no length was given.
    if (options.module_mm == 0 && !bySymbol) {
        moduleMm = type == QR_PICTURE_PDF || type == QR_PICTURE_EPS ? kDefaultModuleMm : 0;
        return QR_PICTURE_OK;
    }
    if (!IsDrawing(type)) {
        return QR_PICTURE_OK; // check_given refuses a length here; the drawing ignores it
    }
    // From here on both ways of giving a size are one module length: 29 mm over 29 columns is 1 mm
    // a module.
    moduleMm = bySymbol ? options.symbol_mm / columns : options.module_mm;
    const std::string asked = bySymbol ? "a symbol " + Millimetres(options.symbol_mm) + " wide"
                                       : "a module of " + Millimetres(options.module_mm);
    const char *const perModule = bySymbol ? " a module" : "";
    if (moduleMm < QR_PICTURE_MIN_MODULE_MM || moduleMm * columns > QR_PICTURE_MAX_SIDE_MM) {
        message = asked + " is out of range: a module from " +
                  Millimetres(QR_PICTURE_MIN_MODULE_MM) + ", the whole symbol up to " +
                  Millimetres(QR_PICTURE_MAX_SIDE_MM) + " (200in) wide";
        return QR_PICTURE_ARGUMENT;
    }
    // Vector outputs are drawn at the exact length; only pixels need the rounding below.
    if (!IsRaster(type)) {
        return QR_PICTURE_OK;
    }
    // A negative dpi was refused earlier, so this catches 0, which the message below would
    // otherwise divide by.
    if (options.dpi <= 0) {
        message = std::string(bySymbol ? "--symbol-width" : "--module-size") + " for " +
                  qr_picture_type_name(type) + " needs --dpi N, the printer's pixels per inch";
        return QR_PICTURE_ARGUMENT;
    }
    const double exact = moduleMm * options.dpi / 25.4;
    // Rounds to the nearest whole pixel, halves upward. A 0.5 mm module at 300 dpi is 0.5 * 300 /
    // 25.4 = 5.91 pixels, drawn as 6.
    const double rounded = std::floor(exact + 0.5);
    char text[QR_PICTURE_MESSAGE_SIZE];
    if (rounded < 1 || rounded > QR_PICTURE_MAX_SCALE) {
        std::snprintf(text, sizeof text,
                      "%s at %d dpi is %.3g pixels%s; a module takes 1 to %d (from %s at this "
                      "dpi)",
                      asked.c_str(), options.dpi, exact, perModule, QR_PICTURE_MAX_SCALE,
                      Millimetres(25.4 / options.dpi).c_str());
        message = text;
        return QR_PICTURE_ARGUMENT;
    }
    // With a length, the computed scale replaces options.scale, also when the result is a warning.
    scale = static_cast<int>(rounded);
    // The tolerance is relative to the exact size. 5.91 drawn as 6 passes; a 0.2 mm module at 300
    // dpi is 2.36 pixels, drawn as 2, about 15% smaller, and gets the warning.
    if (std::fabs(rounded - exact) <= 0.05 * exact) {
        return QR_PICTURE_OK;
    }
    // The nearest size that is drawn exactly: a whole number of pixels.
    const double drawnMm = rounded * 25.4 / options.dpi;
    // Turned back into the kind of length the caller gave, so the suggested value can be passed to
    // the same option.
    const double drawnLength = bySymbol ? drawnMm * columns : drawnMm;
    std::snprintf(text, sizeof text,
                  "warning: %s at %d dpi is %.3g pixels%s, drawn as %d (%s, %.1f%% %s); "
                  "exact at this dpi: %s %s",
                  asked.c_str(), options.dpi, exact, perModule, scale,
                  Millimetres(drawnLength).c_str(), 100.0 * std::fabs(rounded - exact) / exact,
                  rounded > exact ? "larger" : "smaller",
                  bySymbol ? "--symbol-width" : "--module-size", Millimetres(drawnLength).c_str());
    message = text;
    return QR_PICTURE_SIZE_WARNING;
}

} // namespace qrpicture

extern "C" int qr_picture_check_size(qr_picture_type type, int width,
                                     const qr_picture_options *options, char *message,
                                     size_t size) {
    // This refusal returns before Put, so the caller's message is left untouched.
    if (options == nullptr || width <= 0) {
        return QR_PICTURE_ARGUMENT;
    }
    double moduleMm = 0;
    int scale = 0;
    std::string text;
    // The module and scale are thrown away here; only the status and the text matter to this
    // caller.
    const int status = qrpicture::ResolveSize(type, width, *options, moduleMm, scale, text);
    Put(text, message, size);
    return status;
}

extern "C" double qr_picture_contrast_ratio(unsigned long foreground, unsigned long background) {
    // The order matters: the background is flattened over white first, because a translucent
    // foreground shows that result through it.
    const unsigned long page = Over(background, 0xFFFFFF);
    const double a = Luminance(Over(foreground, page));
    const double b = Luminance(page);
    // The lighter colour goes on top, so the ratio is at least 1 and swapping two opaque colours
    // changes nothing. Black on white is (1 + 0.05) / (0 + 0.05) = 21.
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

extern "C" int qr_picture_contrast_warning(const qr_picture_options *options, char *message,
                                           size_t size) {
    // `options` is read without a null check, so the caller must pass a valid pointer.
    const double ratio = qr_picture_contrast_ratio(options->foreground, options->background);
    if (ratio >= QR_PICTURE_MIN_CONTRAST) {
        return 0;
    }
    char text[QR_PICTURE_MESSAGE_SIZE];
    std::snprintf(text, sizeof text,
                  "warning: the colours' contrast ratio is %.2f:1, below 3:1; readers may not "
                  "find the symbol",
                  ratio);
    Put(text, message, size);
    return 1;
}

extern "C" int qr_picture_parse_colour(const char *text, unsigned long *colour) {
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    // A null text counts as length 0 and is refused here; a leading '#' is not accepted either.
    if (length != 6 && length != 8) {
        return 0;
    }
    unsigned long value = 0;
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        // Each digit adds four bits at the low end. Six digits leave no alpha, so the colour is
        // then shifted up a byte and made opaque: "ff0000" becomes 0xFF0000FF.
        value = (value << 4) | static_cast<unsigned long>(digit);
    }
    *colour = length == 6 ? (value << 8) | 0xFF : value;
    return 1;
}
