// encode.cpp - the symbol for a prepared text.
#include "encode.h"

#include "qr_encode.h"
#include "render.h"

#include <stdexcept>
#include <vector>

namespace qrencode {

namespace {

const char kLevelNames[] = "LMQH";

// Data codewords of version 40 at levels L, M, Q and H (ISO/IEC 18004,
// Table 7).
constexpr int kVersion40DataCodewords[] = {2956, 2334, 1666, 1276};

// Bits of the ECI header: the mode indicator and the designator of 1 to 3
// bytes.
int EciBits(int eci) {
    if (eci < 0) {
        return 0;
    }
    return 4 + (eci < 128 ? 8 : eci < 16384 ? 16 : 24);
}

// What version 40 holds at the level in one byte segment and in one numeric
// segment (16 and 14 bits of character count there).
int Version40Bytes(int level, int eci) {
    return (kVersion40DataCodewords[level] * 8 - EciBits(eci) - 4 - 16) / 8;
}
int Version40Digits(int level, int eci) {
    const int bits = kVersion40DataCodewords[level] * 8 - EciBits(eci) - 4 - 14;
    return bits / 10 * 3 + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
}

int Attempt(const Options &options, const PreparedText &text, int level,
            std::vector<unsigned char> &workspace, std::vector<unsigned char> &bitmap,
            qr_symbol_info &info) {
    qr_options settings;
    qr_options_init(&settings);
    settings.level = level;
    settings.min_version = options.minVersion;
    settings.max_version = QR_VERSION_MAX_FULL;
    settings.mask = options.mask < 0 ? QR_MASK_AUTO : options.mask;
    settings.kanji = text.kanji;
    settings.eci = text.eci;
    settings.boost_level = options.boost ? 1 : 0;
    return qr_encode(&settings, text.bytes.data(), text.bytes.size(), workspace.data(),
                     workspace.size(), bitmap.data(), bitmap.size(), &info);
}

// Where each character as typed begins: code points of UTF-8, otherwise
// bytes. The last entry is the size of the text.
std::vector<size_t> CharacterStarts(const std::string &typed) {
    const bool utf8 = IsUtf8(typed);
    std::vector<size_t> starts;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (!utf8 || (static_cast<unsigned char>(typed[i]) & 0xC0U) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(typed.size());
    return starts;
}

// How many characters of `typed`, from its start, fit at the level: a binary
// search over prefixes prepared as the whole text is.
size_t CharactersThatFit(const Options &options, const std::string &typed,
                         const std::vector<size_t> &starts, int level,
                         std::vector<unsigned char> &workspace,
                         std::vector<unsigned char> &bitmap) {
    size_t low = 0;                  // fits
    size_t high = starts.size() - 1; // does not
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        qr_symbol_info ignored{};
        const PreparedText prefix = PrepareText(typed.substr(0, starts[middle]), options.eci);
        if (Attempt(options, prefix, level, workspace, bitmap, ignored) > 0) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

bool IsAscii(const std::string &text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string EncodeText(const Options &options, const PreparedText &text, Encoded &encoded) {
    return EncodeText(options, text, std::string(), encoded);
}

std::string EncodeText(const Options &options, const PreparedText &text, const std::string &typed,
                       Encoded &encoded) {
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    qr_symbol_info info{};
    const int width = Attempt(options, text, options.level, workspace, bitmap, info);
    if (width > 0) {
        encoded.width = width;
        encoded.version = info.version;
        encoded.level = info.level;
        encoded.bitmap.assign(reinterpret_cast<const char *>(bitmap.data()),
                              QR_BITMAP_BYTES(info.version));
        return "";
    }
    if (width != QR_ERROR_TOO_LONG) {
        return "the encoder refused the text (error " + std::to_string(width) + ")";
    }
    const int level = options.level;
    std::string message;
    if (IsAscii(typed)) {
        message = "text too long: " + std::to_string(text.bytes.size()) +
                  " bytes, and a version 40 symbol at level " + kLevelNames[level] +
                  " holds at most " + std::to_string(Version40Bytes(level, text.eci)) + " bytes (" +
                  std::to_string(Version40Digits(level, text.eci)) + " digits)";
    } else {
        // Bytes after conversion mean little to the user: characters as typed.
        const std::vector<size_t> starts = CharacterStarts(typed);
        const size_t fit = CharactersThatFit(options, typed, starts, level, workspace, bitmap);
        message = "text too long: " + std::to_string(starts.size() - 1) +
                  " characters, and a version 40 symbol at level " + kLevelNames[level] +
                  " holds the first " + std::to_string(fit) + " of them";
    }
    for (int lower = level - 1; lower >= 0; --lower) {
        qr_symbol_info ignored{};
        if (Attempt(options, text, lower, workspace, bitmap, ignored) > 0) {
            return message + "; level " + kLevelNames[lower] + " holds it (-l " +
                   kLevelNames[lower] + ")";
        }
    }
    return message;
}

std::string RenderOutput(const Options &options, const Encoded &encoded) {
    qrrender::StringSink sink;
    RenderOutput(options, encoded, sink);
    return sink.text;
}

void RenderOutput(const Options &options, const Encoded &encoded, qrrender::Sink &sink) {
    if (options.type == OutputType::kBitmap) {
        sink.Write(encoded.bitmap);
        return;
    }
    qrrender::Symbol symbol;
    const std::string problem = qrrender::ParseBitmap(encoded.bitmap, symbol);
    if (!problem.empty()) {
        throw std::logic_error("the encoder's bitmap " + problem);
    }
    qrrender::Format format = qrrender::Format::kUtf8;
    qrrender::ParseFormatName(OutputTypeName(options.type), format);
    qrrender::Render(format, symbol, options.look, sink);
}

} // namespace qrencode
