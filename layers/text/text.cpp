// text.cpp - qr_text_prepare: the typed text as bytes and modes that readers
// show as typed (qr_text.h).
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
#include "qr_text.h"

#include "qr_encode.h"
#include "qr_gs1.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <new>
#include <string>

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

bool IsUtf8(const char *text, size_t size) {
    for (size_t i = 0; i < size;) {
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
        if (size - i < length) {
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

// What a text is prepared as, before it is copied to the caller's buffers.
struct Prepared {
    int form = QR_TEXT_FORM_UTF8;
    std::string bytes;
    int kanji = QR_KANJI_OFF;
    int eci = QR_ECI_NONE;
    std::string messages; // the warnings, a line each, or the problem
};

Prepared PrepareText(const std::string &typed, int eci) {
    const bool markEci = eci == QR_TEXT_ECI_ALWAYS;
    Prepared prepared;
    if (!IsUtf8(typed.data(), typed.size())) {
        prepared.form = QR_TEXT_FORM_BYTES;
        prepared.bytes = typed;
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
        prepared.form = QR_TEXT_FORM_SHIFT_JIS;
        prepared.bytes = std::move(sjis);
        prepared.kanji = QR_KANJI_SHIFT_JIS;
        prepared.eci = markEci ? QR_TEXT_ECI_SHIFT_JIS : QR_ECI_NONE;
        return prepared;
    }
    prepared.bytes = typed;
    prepared.eci = markEci || (eci == QR_TEXT_ECI_AUTO && !ascii) ? QR_ECI_UTF8 : QR_ECI_NONE;
    return prepared;
}

// GS1's bracketed form as the element string, through qr_gs1_parse. Returns
// a QR_TEXT_* status; `prepared.messages` gets the warnings or the problem.
int PrepareGs1(const std::string &bracketed, unsigned flags, Prepared &prepared) {
    std::string elements(bracketed.size() + 1, '\0'); // never longer than the text
    std::string messages(QR_GS1_MESSAGE_SIZE, '\0');
    qr_gs1_result result{};
    const unsigned gs1Flags = (flags & QR_TEXT_GS1_NO_CHECK) != 0 ? QR_GS1_NO_CHECK : 0;
    int status = qr_gs1_parse(bracketed.data(), bracketed.size(), gs1Flags, &elements[0],
                              elements.size(), &messages[0], messages.size(), &result);
    if (status == QR_GS1_OK && result.warnings > 0) {
        // Again with room for every warning line.
        messages.assign(result.warnings * QR_GS1_MESSAGE_SIZE + 1, '\0');
        status = qr_gs1_parse(bracketed.data(), bracketed.size(), gs1Flags, &elements[0],
                              elements.size(), &messages[0], messages.size(), &result);
    }
    prepared.messages = messages.c_str();
    if (status != QR_GS1_OK) {
        // Only INVALID can happen: the buffers are of the sizes qr_gs1.h names.
        return status == QR_GS1_INVALID ? QR_TEXT_INVALID : QR_TEXT_SYSTEM;
    }
    if ((flags & QR_TEXT_GS1_STRICT) != 0 && result.warnings > 0) {
        prepared.messages.resize(prepared.messages.find('\n'));
        return QR_TEXT_PAIRING;
    }
    prepared.form = QR_TEXT_FORM_BYTES;
    prepared.bytes = elements.substr(0, result.length);
    return QR_TEXT_OK;
}

unsigned CountLines(const std::string &text) {
    unsigned lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

extern "C" qr_text_options qr_text_defaults(void) {
    qr_text_options options;
    options.eci = QR_TEXT_ECI_AUTO;
    options.family = QR_FAMILY_QR;
    options.aim = -1;
    options.flags = 0;
    return options;
}

extern "C" int qr_text_is_utf8(const char *text, size_t length) {
    if (text == nullptr) {
        return length == 0 ? 1 : 0;
    }
    return IsUtf8(text, length) ? 1 : 0;
}

extern "C" int qr_text_prepare(const char *typed, size_t length, const qr_text_options *options,
                               char *out, size_t out_size, char *messages, size_t messages_size,
                               qr_text_result *result) {
    const qr_text_options settings = options != nullptr ? *options : qr_text_defaults();
    if ((typed == nullptr && length > 0) || out == nullptr || result == nullptr ||
        (messages == nullptr && messages_size > 0) || settings.eci < QR_TEXT_ECI_AUTO ||
        settings.eci > QR_TEXT_ECI_NEVER) {
        return QR_TEXT_ARGUMENT;
    }
    if (out_size < QR_TEXT_OUT_BYTES(length)) {
        return QR_TEXT_BUFFER;
    }
    const std::string text(typed == nullptr ? "" : std::string(typed, length));
    Prepared prepared;
    int status = QR_TEXT_OK;
    try {
        if ((settings.flags & QR_TEXT_GS1) != 0) {
            status = PrepareGs1(text, settings.flags, prepared);
        } else {
            prepared = PrepareText(text, settings.family == QR_FAMILY_MICRO ? QR_TEXT_ECI_NEVER
                                                                            : settings.eci);
        }
    } catch (const std::bad_alloc &) {
        return QR_TEXT_SYSTEM;
    }
    *result = qr_text_result{};
    result->messages_size = prepared.messages.size() + 1;
    if (messages_size > 0) {
        const size_t kept = std::min(prepared.messages.size(), messages_size - 1);
        std::memcpy(messages, prepared.messages.data(), kept);
        messages[kept] = '\0';
    }
    if (status != QR_TEXT_OK) {
        return status;
    }
    std::memcpy(out, prepared.bytes.data(), prepared.bytes.size());
    result->length = prepared.bytes.size();
    result->form = prepared.form;
    result->kanji = prepared.kanji;
    result->eci = prepared.eci;
    const bool gs1 = (settings.flags & QR_TEXT_GS1) != 0;
    result->fnc1 = gs1 ? QR_FNC1_GS1 : settings.aim >= 0 ? QR_FNC1_AIM : QR_FNC1_NONE;
    result->fnc1_application = settings.aim;
    result->warnings = CountLines(prepared.messages);
    return QR_TEXT_OK;
}
