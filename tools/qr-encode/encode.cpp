// encode.cpp - the symbol for a prepared text.
#include "encode.h"

#include "destination.h"
#include "qr_encode.h"

#include <vector>

namespace qrencode {

namespace {

// Turns prepared text into packed symbol bitmaps through the library, and the bitmaps into the
// output asked for. Single symbols and sequences share the same path: Settings translates the
// options, qr_encode fills buffers sized for the largest version, and Keep copies the result out
// so that the buffers can be used again. When a single symbol cannot hold the text, further trial
// encodings find what to tell the user. Encoding problems come back as a message, with an empty
// string for success. Levels are indices 0 to 3 in the order of the two tables here.
const char kLevelNames[] = "LMQH";

// The library's options for the command line's, at `level`.
qr_options Settings(const Options &options, const PreparedText &text, int level) {
    qr_options settings;
    qr_options_init(&settings);
    settings.family = options.family;
    settings.level = level;
    settings.min_version = options.minVersion;
    settings.max_version = options.maxVersion > 0 ? options.maxVersion : QR_VERSION_MAX_FULL;
    settings.mask = options.mask < 0 ? QR_MASK_AUTO : options.mask;
    settings.kanji = text.kanji;
    settings.eci = text.eci;
    settings.boost_level = options.boost ? 1 : 0;
    settings.fnc1 = text.fnc1;
    settings.fnc1_application = text.fnc1Application;
    return settings;
}

// What one segment of the mode holds in version 40 at the command line's
// level, after the text's ECI header.
int Version40Holds(const Options &options, const PreparedText &text, int mode) {
    const qr_options settings = Settings(options, text, options.level);
    return qr_capacity(&settings, QR_VERSION_MAX_FULL, mode);
}

int Attempt(const Options &options, const PreparedText &text, int level,
            std::vector<unsigned char> &workspace, std::vector<unsigned char> &bitmap,
            qr_symbol_info &info) {
    const qr_options settings = Settings(options, text, level);
    if (options.mode >= 0) {
        return qr_encode_mode(&settings, options.mode, text.bytes.data(), text.bytes.size(),
                              workspace.data(), workspace.size(), bitmap.data(), bitmap.size(),
                              &info);
    }
    return qr_encode(&settings, text.bytes.data(), text.bytes.size(), workspace.data(),
                     workspace.size(), bitmap.data(), bitmap.size(), &info);
}

// The message for a text that --mode cannot write, or a mode that no
// version asked for has (qr_encode_mode's QR_ERROR_MODE and QR_ERROR_ARGUMENT).
std::string ModeRefusal(const Options &options, int error) {
    static const char *const kModes[] = {"numeric", "alphanumeric", "byte", "kanji"};
    static const char *const kWrites[] = {
        "the digits 0 to 9 only",
        "0-9, A-Z, space and $%*+-./: only",
        "any byte",
        "double-byte Shift JIS characters of the Kanji ranges only",
    };
    const std::string name = std::string("--mode ") + kModes[options.mode];
    if (error == QR_ERROR_MODE) {
        return name + ": the text has a character that the mode cannot write (it writes " +
               kWrites[options.mode] + ")";
    }
    return name + ": no symbol version asked for has the mode (M1 writes digits only, " +
           "M2 no bytes or Kanji)";
}

// The encoder's result as the program keeps it.
void Keep(const qr_symbol_info &info, const std::vector<unsigned char> &bitmap, Encoded &encoded) {
    encoded.width = info.width;
    // A height of 0 stands for a square symbol.
    encoded.height = info.height > 0 ? info.height : info.width;
    encoded.family = info.family;
    encoded.version = info.version;
    encoded.level = info.level;
    // Rounded up to whole bytes: 21 by 21 modules are 441 bits, so 56 bytes. Only this much of the
    // oversized buffer is copied.
    const size_t bytes =
        (static_cast<size_t>(encoded.width) * static_cast<size_t>(encoded.height) + 7) / 8;
    encoded.bitmap.assign(reinterpret_cast<const char *>(bitmap.data()), bytes);
}

// The largest symbol of the options' family, as the messages name it.
std::string LargestName(const Options &options) {
    if (options.family == QR_FAMILY_MICRO) {
        return "a Micro QR symbol (M" + std::to_string(options.minVersion) + " to M" +
               std::to_string(options.maxVersion) + ")";
    }
    if (options.family == QR_FAMILY_RMQR) {
        return options.minVersion == options.maxVersion ? "that rMQR size" : "any rMQR size";
    }
    return "a version " + std::to_string(options.maxVersion > 0 ? options.maxVersion : 40) +
           " symbol";
}

// Where each character as typed begins: code points of UTF-8, otherwise
// bytes. The last entry is the size of the text.
std::vector<size_t> CharacterStarts(const std::string &typed) {
    const bool utf8 = IsUtf8(typed);
    std::vector<size_t> starts;
    for (size_t i = 0; i < typed.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and start none. The bytes 61 C3 A9
        // give the starts 0, 1 and 3, that is, two characters.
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
        PreparedText prefix; // only QR Code without FNC1 comes here: nothing to refuse
        PrepareInput(options, typed.substr(0, starts[middle]), prefix);
        if (Attempt(options, prefix, level, workspace, bitmap, ignored) > 0) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

// The size of a prepared text as the user typed it: its characters, or its
// bytes when it is plain ASCII or no UTF-8 (as typed, those are the same).
// Shift JIS holds a typed character in one byte below 0x80 or in two, led by
// one of 0x80 or more (the text layer converts to nothing else).
std::string TypedSize(const PreparedText &text) {
    size_t characters = 0;
    if (text.form == TextForm::kShiftJis) {
        for (size_t i = 0; i < text.bytes.size(); ++characters) {
            i += static_cast<unsigned char>(text.bytes[i]) >= 0x80 ? 2 : 1;
        }
    } else {
        characters = CharacterStarts(text.bytes).size() - 1;
    }
    return std::to_string(characters) +
           (characters == text.bytes.size() ? " bytes" : " characters");
}

// True for an empty text, which is how EncodeText without `typed` gets its message in bytes.
bool IsAscii(const std::string &text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The message for a refusal other than a text too long. The command line
// checks its options before it calls the library, so this is a fault and
// names the library's error number.
std::string Refusal(int error) {
    return "the encoder refused the text (error " + std::to_string(error) + ")";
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
        Keep(info, bitmap, encoded);
        return "";
    }
    if (options.mode >= 0 && (width == QR_ERROR_MODE || width == QR_ERROR_ARGUMENT)) {
        return ModeRefusal(options, width);
    }
    if (width != QR_ERROR_TOO_LONG) {
        return Refusal(width);
    }
    const int level = options.level;
    std::string message;
    if (options.family != QR_FAMILY_QR || options.gs1 || options.aim >= 0 || options.content >= 0) {
        message =
            "text too long: " + std::to_string(text.bytes.size()) + " bytes, more than " +
            LargestName(options) + " holds at level " + kLevelNames[level] +
            (options.family == QR_FAMILY_MICRO ? " (M1 holds only digits, M2 no lower case)" : "");
    } else if (IsAscii(typed)) {
        message = "text too long: " + std::to_string(text.bytes.size()) +
                  " bytes, and a version 40 symbol at level " + kLevelNames[level] +
                  " holds at most " + std::to_string(Version40Holds(options, text, QR_MODE_BYTE)) +
                  " bytes (" + std::to_string(Version40Holds(options, text, QR_MODE_NUMERIC)) +
                  " digits)";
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

std::string EncodeSequence(const Options &options, const PreparedText &text,
                           std::vector<Encoded> &symbols) {
    constexpr int kMaxParts = 16; // ISO/IEC 18004: a sequence has at most 16 symbols
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    qr_options settings = Settings(options, text, options.level);
    size_t ends[kMaxParts] = {};
    const int parts = qr_sa_split(&settings, text.bytes.data(), text.bytes.size(), kMaxParts, ends,
                                  workspace.data(), workspace.size());
    if (parts == QR_ERROR_TOO_LONG) {
        return "text too long: " + TypedSize(text) + ", more than 16 symbols of version " +
               std::to_string(options.maxVersion) + " hold at level " + kLevelNames[options.level];
    }
    if (parts < 1) {
        return Refusal(parts);
    }
    if (parts > 1) {
        settings.sa_count = parts;
        settings.sa_parity = static_cast<int>(qr_sa_parity(text.bytes.data(), text.bytes.size()));
    }
    std::vector<Encoded> made(static_cast<size_t>(parts));
    size_t start = 0;
    for (int i = 0; i < parts; ++i) {
        settings.sa_index = parts > 1 ? i : 0;
        const size_t end = ends[i];
        qr_symbol_info info{};
        const int width =
            qr_encode(&settings, text.bytes.data() + start, end - start, workspace.data(),
                      workspace.size(), bitmap.data(), bitmap.size(), &info);
        if (width <= 0) {
            return "the encoder refused part " + std::to_string(i + 1) + " of " +
                   std::to_string(parts) + " (error " + std::to_string(width) + ")";
        }
        Keep(info, bitmap, made[static_cast<size_t>(i)]);
        start = end;
    }
    symbols = std::move(made);
    return "";
}

void RenderOutput(const Options &options, const Encoded &encoded, qrtools::SafeOutput &output) {
    qrtools::DrawTo(options.type, encoded.bitmap, encoded.width, encoded.height, options.look,
                    output);
}

void RenderOutput(const Options &options, const Encoded &encoded, std::string &bytes) {
    qrtools::DrawTo(options.type, encoded.bitmap, encoded.width, encoded.height, options.look,
                    bytes);
}

} // namespace qrencode
