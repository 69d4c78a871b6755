// Structured append (ISO/IEC 18004 8.2): the parity of a message and its
// split into the fewest parts that one symbol each holds, each part checked
// by qr_encode's own front (qr_entry.h).
#include "qr_encode.h"
#include "qr_entry.h"

#include <cstddef>

extern "C" unsigned qr_sa_parity(const void *text, size_t length) {
    // Structured append's parity: the XOR of every byte of the message.
    unsigned parity = 0;
    const unsigned char *p = static_cast<const unsigned char *>(text);
    for (size_t i = 0; p != nullptr && i < length; ++i) {
        parity ^= p[i];
    }
    return parity;
}

namespace qrenc {
namespace {

// The Shift JIS lead and trail bytes of a double-byte character.
bool ShiftJisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool ShiftJisTrail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Whether all `length` bytes are well-formed UTF-8: shortest forms only, no
// surrogates, nothing above U+10FFFF.
bool WholeTextIsUtf8(const unsigned char *text, size_t length) {
    for (size_t i = 0; i < length;) {
        const unsigned char b = text[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t more = b >= 0xC2 && b <= 0xDF   ? 1
                            : b >= 0xE0 && b <= 0xEF ? 2
                            : b >= 0xF0 && b <= 0xF4 ? 3
                                                     : 0;
        if (more == 0 || more >= length - i) {
            return false;
        }
        // The second byte's range rules out the longer forms, the surrogates
        // (after 0xED) and what lies above U+10FFFF (after 0xF4).
        const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (text[i + 1] < low || text[i + 1] > high) {
            return false;
        }
        for (size_t k = 2; k <= more; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += more + 1;
    }
    return true;
}

// Where a part may end. A reader joins the parts' bytes, so any byte may
// end one, except that a text that is UTF-8 throughout keeps each sequence
// whole (each part stays UTF-8 for a reader that shows parts one by one),
// and a text read as Shift JIS keeps each double-byte character whole (the
// character that Kanji mode would take, read from the text's start as the
// segmentation reads it, so that every part is read as its place in the
// whole).
struct BreakRule {
    bool utf8;
    bool shiftJis;
};

// The last break at or before `end`, after `start` (itself a break); `start`
// when there is none.
size_t BreakAtOrBefore(const unsigned char *text, size_t length, size_t start, size_t end,
                       BreakRule rule) {
    size_t last = start;
    for (size_t i = start; i < end;) {
        const bool pair =
            rule.shiftJis && ShiftJisLead(text[i]) && i + 1 < length && ShiftJisTrail(text[i + 1]);
        i += pair ? 2 : 1;
        if (i <= end && (!rule.utf8 || i == length || (text[i] & 0xC0) != 0x80)) {
            last = i;
        }
    }
    return last;
}

} // namespace
} // namespace qrenc

using namespace qrenc;

// Greedy: each part takes the longest text from its start that one symbol
// holds with the header. A part of a text never needs more bits than the
// text (its breaks keep every Shift JIS character as the whole text reads
// it), so "holds" is monotone in both ends and the greedy split has the
// fewest parts; the longest part is found by bisection.
extern "C" int qr_sa_split(const qr_options *options, const void *text, size_t length,
                           int max_parts, size_t *ends, void *workspace, size_t workspace_bytes) {
    SplitFront f;
    const int refused =
        SplitStart(options, text, length, max_parts, ends, workspace, workspace_bytes, f);
    if (refused != 0) {
        return refused;
    }
    const unsigned char *bytes = static_cast<const unsigned char *>(text);
    if (PartFits(f, bytes, length)) {
        ends[0] = length;
        return 1;
    }
    f.o.sa_count = 2; // the header's length is the same for every count
    const BreakRule rule{WholeTextIsUtf8(bytes, length), f.o.kanji == QR_KANJI_SHIFT_JIS};
    size_t start = 0;
    int parts = 0;
    while (start < length) {
        if (parts == max_parts) {
            return QR_ERROR_TOO_LONG;
        }
        // Invariant: the part up to the break at or before `good` fits (the
        // empty part counts as fitting, which keeps the test monotone), the
        // part up to the break at or before `bad` does not. No part is
        // longer than the plan has bytes (WriteStream refuses it unread), so
        // the search, and the breaks it reads, stop one byte beyond.
        const size_t reach = length - start <= f.ws.planBytes ? length - start : f.ws.planBytes + 1;
        size_t good = start, bad = start + reach + 1;
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            const size_t end = BreakAtOrBefore(bytes, length, start, mid, rule);
            if (end == start || PartFits(f, bytes + start, end - start)) {
                good = mid;
            } else {
                bad = mid;
            }
        }
        const size_t end = BreakAtOrBefore(bytes, length, start, good, rule);
        if (end == start) {
            return QR_ERROR_TOO_LONG; // not one character fits
        }
        ends[parts++] = end;
        start = end;
    }
    return parts;
}
