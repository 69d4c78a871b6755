// rules.cpp - the facts of the outputs that every face applies alike: type
// names, the type a file name asks for, the options a type would ignore,
// colours and their contrast.
#include "qr_picture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const kTypeNames[QR_PICTURE_TYPE_COUNT] = {"utf8", "ascii", "svg",
                                                       "png",  "pbm",   "bitmap"};

bool ValidType(qr_picture_type type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) < QR_PICTURE_TYPE_COUNT;
}

// Copies `text` into the caller's message, truncated to `size`.
void Put(const std::string &text, char *message, size_t size) {
    if (message != nullptr && size > 0) {
        std::snprintf(message, size, "%s", text.c_str());
    }
}

// WCAG 2's relative luminance of an opaque 0xRRGGBB colour: the sRGB
// channels made linear, weighted by how bright each looks.
double Luminance(unsigned long rgb) {
    double sum = 0;
    const double kWeights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        const double value = static_cast<double>((rgb >> (16 - 8 * channel)) & 0xFF) / 255.0;
        const double linear =
            value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        sum += kWeights[channel] * linear;
    }
    return sum;
}

// `top` (0xRRGGBBAA) laid over the opaque 0xRRGGBB colour `below`.
unsigned long Over(unsigned long top, unsigned long below) {
    const unsigned long alpha = top & 0xFF;
    unsigned long result = 0;
    for (int shift = 24; shift >= 8; shift -= 8) {
        const unsigned long upper = (top >> shift) & 0xFF;
        const unsigned long lower = (below >> (shift - 8)) & 0xFF;
        result = (result << 8) | ((upper * alpha + lower * (255 - alpha) + 127) / 255);
    }
    return result;
}

} // namespace

extern "C" const char *qr_picture_type_name(qr_picture_type type) {
    return ValidType(type) ? kTypeNames[type] : "?";
}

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
    return type == QR_PICTURE_PNG || type == QR_PICTURE_PBM || type == QR_PICTURE_BITMAP;
}

extern "C" int qr_picture_type_for_name(const char *path, qr_picture_type *type) {
    static const struct {
        const char *extension;
        qr_picture_type type;
    } kExtensions[] = {{"svg", QR_PICTURE_SVG},
                       {"png", QR_PICTURE_PNG},
                       {"pbm", QR_PICTURE_PBM},
                       {"txt", QR_PICTURE_ASCII}};
    if (path == nullptr) {
        return 0;
    }
    const std::string name = path;
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return 0;
    }
    std::string extension = name.substr(dot + 1);
    for (char &c : extension) {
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
    return ".svg, .png, .pbm, .txt (ascii)";
}

extern "C" int qr_picture_check_given(qr_picture_type type, unsigned given, char *message,
                                      size_t size) {
    const std::string name = qr_picture_type_name(type);
    const bool image = type == QR_PICTURE_SVG || type == QR_PICTURE_PNG;
    if ((given & QR_PICTURE_GIVEN_COLOURS) != 0 && !image) {
        Put("--foreground and --background apply to svg and png, not " + name, message, size);
        return 1;
    }
    // The packed bitmap holds the modules alone, dark as set bits.
    const char *const bitmapHolds = " (the packed modules alone)";
    if ((given & QR_PICTURE_GIVEN_SCALE) != 0 && !image && type != QR_PICTURE_PBM) {
        Put("-s, --scale applies to svg, png and pbm, not " + name +
                (type == QR_PICTURE_BITMAP ? bitmapHolds : " (text is drawn in character cells)"),
            message, size);
        return 1;
    }
    const char *const notForBitmap = (given & QR_PICTURE_GIVEN_MARGIN) != 0   ? "-m, --margin"
                                     : (given & QR_PICTURE_GIVEN_INVERT) != 0 ? "-i, --invert"
                                                                              : nullptr;
    if (notForBitmap != nullptr && type == QR_PICTURE_BITMAP) {
        Put(std::string(notForBitmap) + " applies to pictures, not to bitmap" + bitmapHolds,
            message, size);
        return 1;
    }
    return 0;
}

extern "C" double qr_picture_contrast_ratio(unsigned long foreground, unsigned long background) {
    const unsigned long page = Over(background, 0xFFFFFF);
    const double a = Luminance(Over(foreground, page));
    const double b = Luminance(page);
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

extern "C" int qr_picture_contrast_warning(const qr_picture_options *options, char *message,
                                           size_t size) {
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
        value = (value << 4) | static_cast<unsigned long>(digit);
    }
    *colour = length == 6 ? (value << 8) | 0xFF : value;
    return 1;
}
