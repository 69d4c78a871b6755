// Data encoding: value conversions of the character sets, the bit-stream
// writer, and the writer of segments and ECI headers into the data bit stream.
#include "qr_data.h"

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

} // namespace qrenc
