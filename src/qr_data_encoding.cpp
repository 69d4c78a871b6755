// Data encoding: character classes and value conversions, the bit-stream
// writer, segment bit lengths, the greedy merge passes that EncodeData uses to
// build its segment list, and the writer of segments into the data bit stream.
#include "qr_stages.h"

#include <cstring>

namespace qrenc {

// Character count indicator widths of ISO/IEC 18004 Table 3, by indicator
// group: versions 1-9, 10-26 and 27-40.
const int nIndicatorLenNumeral[3] = {10, 12, 14};
const int nIndicatorLenAlphabet[3] = {9, 11, 13};
const int nIndicatorLen8Bit[3] = {8, 16, 16};
const int nIndicatorLenKanji[3] = {8, 10, 12};

// 4-bit mode indicators of ISO/IEC 18004 Table 2, by mode code.
static const uint16_t kModeIndicator[4] = {1, 2, 4, 8};

constexpr int MODE_INDICATOR_BITS = 4;

int IsNumeralData(int c) {
    c &= 0xFF;
    return c >= '0' && c <= '9' ? 1 : 0;
}

int IsAlphabetData(int c) {
    c &= 0xFF;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
        return 1;
    }
    switch (c) {
    case ' ':
    case '$':
    case '%':
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
    case ':':
        return 1;
    default:
        return 0;
    }
}

// Shift JIS double-byte characters in the ranges that Kanji mode encodes
// (ISO/IEC 18004 7.4.6): 0x8140-0x9FFC and 0xE040-0xEBBF, trail byte >= 0x40.
int IsKanjiData(int lead, int trail) {
    lead &= 0xFF;
    trail &= 0xFF;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB))) {
        return 0;
    }
    if (trail < 0x40) {
        return 0;
    }
    if (lead == 0x9F && trail > 0xFC) {
        return 0;
    }
    if (lead == 0xEB && trail > 0xBF) {
        return 0;
    }
    return 1;
}

// Values of the alphanumeric set, ISO/IEC 18004 Table 5. Bytes outside the set
// map to 44 (":"); callers only pass bytes of the set.
unsigned char AlphabetToBinaly(int c) {
    c &= 0xFF;
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned char>(c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c - 55);
    }
    switch (c) {
    case ' ':
        return 36;
    case '$':
        return 37;
    case '%':
        return 38;
    case '*':
        return 39;
    case '+':
        return 40;
    case '-':
        return 41;
    case '.':
        return 42;
    case '/':
        return 43;
    default:
        return 44;
    }
}

// Kanji value of ISO/IEC 18004 7.4.6: subtract the range base, then
// high byte x 0xC0 + low byte, a 13-bit value.
uint16_t KanjiToBinaly(uint16_t wc) {
    if (wc >= 0x8140 && wc <= 0x9FFC) {
        wc = static_cast<uint16_t>(wc - 0x8140);
    } else {
        wc = static_cast<uint16_t>(wc - 0xC140);
    }
    return static_cast<uint16_t>(((wc >> 8) * 0xC0) + (wc & 0xFF));
}

int WriteBits(int nIndex, uint32_t wData, int ncData, unsigned char *stream, int capacityBits) {
    // -1 is the sticky refusal. Any other negative position or a field wider
    // than 16 bits would write outside the stream, so those are refused too.
    if (nIndex < 0 || ncData < 0 || ncData > 16 || ncData > capacityBits - nIndex) {
        return -1;
    }
    if (ncData == 0) {
        return nIndex;
    }
    // The field lands in the 24 bits from byte nIndex / 8 on; only the bytes
    // that hold bits of it are touched.
    const int first = nIndex >> 3;
    const int offset = nIndex & 7;
    const uint32_t field = (wData & ((1U << ncData) - 1)) << (24 - offset - ncData);
    stream[first] |= static_cast<unsigned char>(field >> 16);
    if (offset + ncData > 8) {
        stream[first + 1] |= static_cast<unsigned char>(field >> 8);
    }
    if (offset + ncData > 16) {
        stream[first + 2] |= static_cast<unsigned char>(field);
    }
    return nIndex + ncData;
}

int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord) {
    return WriteBits(nIndex, wData, ncData, byDataCodeWord, QR_MAX_DATA_BITS);
}

int GetBitLength(unsigned char nMode, int ncData, int nVerGroup) {
    switch (nMode) {
    case MODE_NUMERAL: {
        int bits = MODE_INDICATOR_BITS + nIndicatorLenNumeral[nVerGroup] + 10 * (ncData / 3);
        if (ncData % 3 == 1) {
            bits += 4;
        } else if (ncData % 3 == 2) {
            bits += 7;
        }
        return bits;
    }
    case MODE_ALPHABET:
        return MODE_INDICATOR_BITS + nIndicatorLenAlphabet[nVerGroup] + 11 * (ncData / 2) +
               6 * (ncData % 2);
    case MODE_8BIT:
        return MODE_INDICATOR_BITS + nIndicatorLen8Bit[nVerGroup] + 8 * ncData;
    default: // MODE_KANJI: two bytes per character
        return MODE_INDICATOR_BITS + nIndicatorLenKanji[nVerGroup] + 13 * (ncData / 2);
    }
}

// Removes segment k by moving the ones behind it down one place.
static void RemoveSegment(int k, SegmentList &s) {
    const int count = s.count - k - 1;
    memmove(s.length + k, s.length + k + 1, sizeof(int) * static_cast<size_t>(count));
    memmove(s.mode + k, s.mode + k + 1, static_cast<size_t>(count));
    --s.count;
}

// Segment j takes in segment k (the one right after it).
static void TakeIn(int j, int k, SegmentList &s) {
    s.length[j] += s.length[k];
    RemoveSegment(k, s);
}

// Splits the text into maximal runs of one character class. Returns 0 when the
// text has more runs than the segment arrays hold: such a text is far beyond
// any symbol's capacity.
static int ClassifySegments(const unsigned char *text, int ncLength, SegmentList &s) {
    int i = 0;
    while (i < ncLength) {
        unsigned char mode;
        int bytes = 1;
        if (i < ncLength - 1 && IsKanjiData(text[i], text[i + 1])) {
            mode = MODE_KANJI;
            bytes = 2;
        } else if (IsNumeralData(text[i])) {
            mode = MODE_NUMERAL;
        } else if (IsAlphabetData(text[i])) {
            mode = MODE_ALPHABET;
        } else {
            mode = MODE_8BIT;
        }
        const int last = s.count - 1;
        if (last < 0 || s.mode[last] != mode) {
            if (s.count == s.capacity) {
                return 0;
            }
            s.mode[s.count] = mode;
            s.length[s.count] = 0;
            ++s.count;
        }
        s.length[s.count - 1] += bytes;
        i += bytes;
    }
    return 1;
}

// Merges neighbouring numeric and alphanumeric segments into alphanumeric mode
// where that is strictly shorter, unless moving the alphanumeric member into a
// neighbouring 8-bit segment costs no more.
static void MergeAlphanumeric(int g, SegmentList &s) {
    int i = 0;
    while (i < s.count - 1) {
        const unsigned char m0 = s.mode[i];
        const unsigned char m1 = s.mode[i + 1];
        if (!((m0 == MODE_NUMERAL && m1 == MODE_ALPHABET) ||
              (m0 == MODE_ALPHABET && m1 == MODE_NUMERAL))) {
            ++i;
            continue;
        }
        const int cost0 = GetBitLength(m0, s.length[i], g);
        const int cost1 = GetBitLength(m1, s.length[i + 1], g);
        const int merged = GetBitLength(MODE_ALPHABET, s.length[i] + s.length[i + 1], g);
        if (cost0 + cost1 <= merged) {
            ++i;
            continue;
        }
        const bool left = i > 0 && s.mode[i - 1] == MODE_8BIT &&
                          GetBitLength(MODE_8BIT, s.length[i - 1] + s.length[i], g) + cost1 <=
                              GetBitLength(MODE_8BIT, s.length[i - 1], g) + merged;
        const bool right = i + 2 < s.count && s.mode[i + 2] == MODE_8BIT &&
                           cost0 + GetBitLength(MODE_8BIT, s.length[i + 1] + s.length[i + 2], g) <=
                               GetBitLength(MODE_8BIT, s.length[i + 2], g) + merged;
        if (left) {
            TakeIn(i - 1, i, s);
        } else if (right) {
            s.mode[i + 1] = MODE_8BIT;
            TakeIn(i + 1, i + 2, s);
        } else {
            s.mode[i] = MODE_ALPHABET;
            TakeIn(i, i + 1, s);
            if (i + 1 < s.count && s.mode[i + 1] == MODE_ALPHABET) {
                TakeIn(i, i + 1, s);
            }
        }
        // The same index is examined again with its new neighbours.
    }
}

// Merges any two neighbouring segments into one 8-bit segment where that is
// strictly shorter, counting the indicators saved by swallowing 8-bit
// neighbours on either side; steps back after a merge.
static void Merge8Bit(int g, SegmentList &s) {
    const int h8 = MODE_INDICATOR_BITS + nIndicatorLen8Bit[g];
    int i = 0;
    while (i < s.count - 1) {
        const bool before8 = i > 0 && s.mode[i - 1] == MODE_8BIT;
        const bool after8 = i + 2 < s.count && s.mode[i + 2] == MODE_8BIT;
        const int separate = GetBitLength(s.mode[i], s.length[i], g) +
                             GetBitLength(s.mode[i + 1], s.length[i + 1], g);
        int merged = GetBitLength(MODE_8BIT, s.length[i] + s.length[i + 1], g);
        if (before8) {
            merged -= h8;
        }
        if (after8) {
            merged -= h8;
        }
        if (separate <= merged) {
            ++i;
            continue;
        }
        if (before8) {
            TakeIn(i - 1, i, s);
            --i;
        }
        if (i + 2 < s.count && s.mode[i + 2] == MODE_8BIT) {
            TakeIn(i + 1, i + 2, s);
        }
        s.mode[i] = MODE_8BIT;
        TakeIn(i, i + 1, s);
        if (i > 0) {
            --i;
        }
    }
}

// Count-indicator width of a mode in a group.
static int CountBits(unsigned char mode, int group) {
    switch (mode) {
    case MODE_NUMERAL:
        return nIndicatorLenNumeral[group];
    case MODE_ALPHABET:
        return nIndicatorLenAlphabet[group];
    case MODE_8BIT:
        return nIndicatorLen8Bit[group];
    default:
        return nIndicatorLenKanji[group];
    }
}

bool CountFits(unsigned char mode, int length, int group) {
    const int count = mode == MODE_KANJI ? length / 2 : length;
    return count <= (1 << CountBits(mode, group)) - 1;
}

int WriteSegment(int pos, unsigned char mode, const unsigned char *data, int length, int group,
                 unsigned char *stream, int capacityBits) {
    const int cc = CountBits(mode, group);
    const int count = mode == MODE_KANJI ? length / 2 : length;
    pos = WriteBits(pos, kModeIndicator[mode], MODE_INDICATOR_BITS, stream, capacityBits);
    pos = WriteBits(pos, static_cast<uint32_t>(count) & ((1U << cc) - 1), cc, stream,
                    capacityBits); // only the indicator's low bits
    // One group of characters a step: numeric 3 digits in 10 bits (a last 2
    // in 7, 1 in 4), alphanumeric 2 characters in 11 (a last one in 6), one
    // byte in 8, one Kanji character (two bytes) in 13. A Kanji segment's odd
    // last byte is not written.
    for (int k = 0; k < length && pos != -1;) {
        const int left = length - k;
        uint32_t value;
        int take, bits;
        switch (mode) {
        case MODE_NUMERAL:
            take = left < 3 ? left : 3;
            value = 0;
            for (int i = 0; i < take; ++i) {
                value = value * 10 + static_cast<uint32_t>(data[k + i] - '0');
            }
            bits = 3 * take + 1;
            break;
        case MODE_ALPHABET:
            take = left < 2 ? left : 2;
            value = take == 2 ? AlphabetToBinaly(data[k]) * 45u + AlphabetToBinaly(data[k + 1])
                              : AlphabetToBinaly(data[k]);
            bits = take == 2 ? 11 : 6;
            break;
        case MODE_8BIT:
            take = 1;
            value = data[k];
            bits = 8;
            break;
        default: // MODE_KANJI
            if (left < 2) {
                return pos;
            }
            take = 2;
            value = KanjiToBinaly(static_cast<uint16_t>(data[k] * 256 + data[k + 1]));
            bits = 13;
            break;
        }
        pos = WriteBits(pos, value, bits, stream, capacityBits);
        k += take;
    }
    return pos;
}

int EciHeaderBits(const EciForm &form, int eci) {
    return form.indicatorBits + (eci < 128 ? 8 : eci < 16384 ? 16 : 24);
}

int WriteEciHeader(const EciForm &form, int pos, int eci, unsigned char *stream, int capacityBits) {
    if (form.indicatorBits == 0 || eci < 0 || eci > ECI_ASSIGNMENT_MAX) {
        return -1;
    }
    pos = WriteBits(pos, form.indicator, form.indicatorBits, stream, capacityBits);
    // The assignment number in one, two or three bytes, the first led by
    // 0, 10 or 110 (ISO/IEC 18004 7.4.2.2).
    const uint32_t n = static_cast<uint32_t>(eci);
    if (eci < 128) {
        return WriteBits(pos, n, 8, stream, capacityBits);
    }
    if (eci < 16384) {
        return WriteBits(pos, 0x8000U | n, 16, stream, capacityBits);
    }
    pos = WriteBits(pos, 0xC0U | (n >> 16), 8, stream, capacityBits);
    return WriteBits(pos, n & 0xFFFFU, 16, stream, capacityBits);
}

int BuildMergedSegments(const unsigned char *text, int length, int group, SegmentList &list) {
    list.count = 0;
    if (!ClassifySegments(text, length, list)) {
        return 0;
    }
    MergeAlphanumeric(group, list);
    Merge8Bit(group, list);
    return 1;
}

int WriteSegmentList(const unsigned char *text, const SegmentList &list, int group,
                     unsigned char *stream, int capacityBits) {
    int pos = 0;
    int offset = 0;
    for (int k = 0; k < list.count && pos != -1; ++k) {
        pos = WriteSegment(pos, list.mode[k], text + offset, list.length[k], group, stream,
                           capacityBits);
        offset += list.length[k];
    }
    return pos;
}

} // namespace qrenc
