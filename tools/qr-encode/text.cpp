// text.cpp - the typed text as bytes and modes that readers show as typed.
//
// A QR Code reader shows byte-mode data in a character set it has to guess
// unless an ECI names one; Kanji-mode data is always Shift JIS. Converting to
// Shift JIS therefore pays (13 bits per Kanji character instead of 24 for its
// UTF-8 bytes) only where nothing is left to guess:
//  - every character converts, and converts back to itself (glibc's SHIFT_JIS
//    maps both U+005C and U+00A5 to byte 0x5C, for example);
//  - no single byte 0x5C or 0x7E remains: readers disagree on whether they are
//    backslash and tilde or yen sign and overline;
//  - none of the seven codes whose characters differ between the JIS X 0208
//    table and Windows code page 932 (0x815F, 0x8160, 0x8161, 0x817C, 0x8191,
//    0x8192, 0x81CA): glibc reads 0x817C as U+2212 MINUS SIGN, zxing-cpp as
//    U+FF0D FULLWIDTH HYPHEN-MINUS, and readers on phones take either table;
//  - every non-ASCII character becomes a double-byte character that Kanji
//    mode takes (lead byte 0x81-0x9F or 0xE0-0xEB); single-byte katakana
//    would sit in byte mode, where a reader might take it for Latin-1;
//  - without an ECI, the optimal segmentation must keep every double-byte
//    character in Kanji mode: a short run beside ASCII costs fewer bits in
//    one byte segment with its neighbours, and a reader guessing the byte
//    segment's character set can pick Latin-1 (lead bytes 0xE0-0xEA are
//    Latin-1 letters). Moving a run of n characters from Kanji mode into
//    byte mode costs 3n bits and saves at most the Kanji segment's header
//    and one neighbour's header, 4 + 12 + 4 + 16 = 36 bits in the largest
//    versions; runs of 13 or more therefore stay Kanji, and a text without
//    ASCII is one Kanji segment. With ECI 20 every byte segment is Shift JIS
//    by name, and any run may share one.
// Everything else stays UTF-8, which ECI 26 names by default as soon as one
// character is not ASCII: readers guess the character set of an unmarked
// byte segment, and zbar, for one, takes short UTF-8 texts for Shift JIS.
#include "text.h"

#include "encode.h"
#include "options.h"
#include "qr_encode.h"

#include <cerrno>
#include <iconv.h>

namespace qrencode {

namespace {

constexpr size_t kSafeKanjiRun = 13;

// Converts all of `in` with iconv; false when any character has no
// counterpart or the converter is missing.
bool Convert(const char *to, const char *from, const std::string &in, std::string &out) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string result(in.size() * 2 + 16, '\0');
    char *inPointer = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    char *outPointer = &result[0];
    size_t outLeft = result.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
            static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                const size_t used = result.size() - outLeft;
                result.resize(result.size() * 2);
                outPointer = &result[used];
                outLeft = result.size() - used;
                continue;
            }
            ok = false;
            break;
        }
    }
    // Flush any shift state (none in these character sets).
    if (ok &&
        iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
        ok = false;
    }
    iconv_close(converter);
    if (ok) {
        result.resize(result.size() - outLeft);
        out = std::move(result);
    }
    return ok;
}

// The double-byte codes that the two common Shift JIS tables map to
// different characters.
bool IsAmbiguousCode(unsigned char lead, unsigned char trail) {
    static const unsigned char kTrails[] = {0x5F, 0x60, 0x61, 0x7C, 0x91, 0x92, 0xCA};
    if (lead != 0x81) {
        return false;
    }
    for (const unsigned char candidate : kTrails) {
        if (trail == candidate) {
            return true;
        }
    }
    return false;
}

bool IsKanjiLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEB);
}

// Checks the converted bytes against the rules above. Runs of double-byte
// characters are separated by ASCII, so in a text with any ASCII every run
// has an ASCII neighbour.
bool IsUnambiguousShiftJis(const std::string &sjis, bool marked) {
    bool hasAscii = false;
    size_t shortestRun = sjis.size();
    size_t run = 0;
    for (size_t i = 0; i < sjis.size();) {
        const auto byte = static_cast<unsigned char>(sjis[i]);
        if (byte < 0x80) {
            if (byte == 0x5C || byte == 0x7E) {
                return false;
            }
            hasAscii = true;
            if (run > 0 && run < shortestRun) {
                shortestRun = run;
            }
            run = 0;
            ++i;
            continue;
        }
        if (!IsKanjiLead(byte) || i + 1 == sjis.size() ||
            IsAmbiguousCode(byte, static_cast<unsigned char>(sjis[i + 1]))) {
            return false;
        }
        ++run;
        i += 2;
    }
    if (run > 0 && run < shortestRun) {
        shortestRun = run;
    }
    return marked || !hasAscii || shortestRun >= kSafeKanjiRun;
}

} // namespace

bool IsUtf8(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned long code = 0;
        unsigned long minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1FU;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0FU;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07U;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3FU);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

PreparedText PrepareText(const std::string &typed, bool markEci) {
    return PrepareText(typed, markEci ? EciMode::kAlways : EciMode::kNever);
}

PreparedText PrepareText(const std::string &typed, EciMode eci) {
    const bool markEci = eci == EciMode::kAlways;
    PreparedText prepared;
    if (!IsUtf8(typed)) {
        prepared.form = TextForm::kRawBytes;
        prepared.bytes = typed;
        prepared.kanji = QR_KANJI_OFF;
        prepared.eci = QR_ECI_NONE;
        return prepared;
    }
    bool ascii = true;
    for (const char c : typed) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
        }
    }
    std::string sjis;
    std::string back;
    if (!ascii && Convert("SHIFT_JIS", "UTF-8", typed, sjis) &&
        Convert("UTF-8", "SHIFT_JIS", sjis, back) && back == typed &&
        IsUnambiguousShiftJis(sjis, markEci)) {
        prepared.form = TextForm::kShiftJis;
        prepared.bytes = std::move(sjis);
        prepared.kanji = QR_KANJI_SHIFT_JIS;
        prepared.eci = markEci ? kEciShiftJis : QR_ECI_NONE;
        return prepared;
    }
    prepared.form = TextForm::kUtf8;
    prepared.bytes = typed;
    prepared.kanji = QR_KANJI_OFF;
    prepared.eci = markEci || (eci == EciMode::kAuto && !ascii) ? QR_ECI_UTF8 : QR_ECI_NONE;
    return prepared;
}

std::string PrepareInput(const Options &options, const std::string &typed, PreparedText &text) {
    if (options.gs1) {
        return PrepareGs1(typed, text, options.gs1Checks);
    }
    text = PrepareText(typed, options.family == QR_FAMILY_MICRO ? EciMode::kNever : options.eci);
    return "";
}

} // namespace qrencode
