// text.h - turning the text a user typed into the bytes and modes that make a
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
    std::string bytes; // what the symbol holds
    int kanji = 1;     // QR_KANJI_SHIFT_JIS (0) or QR_KANJI_OFF (1)
    int eci = -1;      // QR_ECI_NONE (-1) or the ECI assignment number written first
    // --gs1: lines for the user that do not stop the encoding (a pairing of
    // AIs not met), each without the program's prefix.
    std::vector<std::string> warnings;
};

// Whether the symbol names its character set with an ECI (12 bits: the mode
// indicator and a one-byte designator).
enum class EciMode {
    kAuto,   // UTF-8 text with a byte of 0x80 or more: ECI 26; otherwise none
    kAlways, // --eci: ECI 26 for UTF-8 (ASCII included), 20 for Shift JIS
    kNever,  // --no-eci
};

// ECI assignment number of Shift JIS (ISO/IEC 18004 names the ECI registry;
// 26 is UTF-8).
constexpr int kEciShiftJis = 20;

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool IsUtf8(const std::string &text);

// Chooses the form:
//  - not UTF-8: the bytes as they are, Kanji mode off; no ECI, since no
//    character set describes them;
//  - UTF-8 whose characters all exist in Shift JIS as double-byte characters
//    and that a reader cannot misread once converted (see text.cpp): Shift
//    JIS with Kanji mode, ECI 20 only with kAlways (Kanji mode is Shift JIS
//    by definition);
//  - any other UTF-8: the UTF-8 bytes, Kanji mode off; ECI 26 with kAlways,
//    and with kAuto when a byte is 0x80 or more, since readers guess the
//    character set of an unmarked byte segment and some guess wrong.
PreparedText PrepareText(const std::string &typed, EciMode eci);
// The same with kAlways (markEci) or kNever.
PreparedText PrepareText(const std::string &typed, bool markEci);

// What the encoder gets for `typed` under `options`, for the single symbol
// and for each line of --batch alike: with --gs1 the element string of the
// bracketed form (PrepareGs1), otherwise PrepareText with the options' ECI
// choice, never an ECI for Micro QR, which cannot name a character set.
// Returns "" or the problem (malformed GS1 data, naming the AI).
std::string PrepareInput(const Options &options, const std::string &typed, PreparedText &text);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_TEXT_H
