// text.h - the text a user typed as qr-encode keeps it once the text layer
// (layers/text/qr_text.h) has turned it into the bytes and modes that make a
// reader show the same characters.
#ifndef QR_ENCODE_TOOL_TEXT_H
#define QR_ENCODE_TOOL_TEXT_H

#include <string>
#include <vector>

namespace qrencode {

struct Options;

// How the typed text is put into the symbol.
enum class TextForm {
    kUtf8,     // UTF-8 bytes in byte mode (ASCII-only texts included)
    kShiftJis, // converted to Shift JIS, Kanji characters in Kanji mode
    kRawBytes, // not UTF-8: the bytes as they are
};

struct PreparedText {
    TextForm form = TextForm::kUtf8;
    std::string bytes;        // what the symbol holds
    int kanji = 1;            // QR_KANJI_SHIFT_JIS (0) or QR_KANJI_OFF (1)
    int eci = -1;             // QR_ECI_NONE (-1) or the ECI assignment number written first
    int fnc1 = 0;             // QR_FNC1_NONE (0), QR_FNC1_GS1 or QR_FNC1_AIM
    int fnc1Application = -1; // with QR_FNC1_AIM: the application indicator
    // --gs1: lines for the user that do not stop the encoding (a pairing of
    // AIs not met), each without the program's prefix.
    std::vector<std::string> warnings;
};

// Whether the symbol names its character set with an ECI (QR_TEXT_ECI_*).
enum class EciMode {
    kAuto,   // UTF-8 text with a byte of 0x80 or more: ECI 26; otherwise none
    kAlways, // --eci: ECI 26 for UTF-8 (ASCII included), 20 for Shift JIS
    kNever,  // --no-eci
};

// True when `text` is well-formed UTF-8 (qr_text_is_utf8).
bool IsUtf8(const std::string &text);

// What the encoder gets for `typed` under `options`, for the single symbol
// and for each line of --batch alike: qr_text_prepare with the options' ECI
// choice, family, --gs1 and its checks, and --aim. Returns "" or the problem
// (malformed GS1 data, naming the AI; with --gs1-strict a pairing not met).
std::string PrepareInput(const Options &options, const std::string &typed, PreparedText &text);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_TEXT_H
