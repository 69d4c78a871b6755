// Data encoding: character classes and value conversions, the bit-stream
// writer, segment bit lengths, the segmentation optimiser that writes the data
// bit stream, and the choice of version.
#include "qr_encode_internal.h"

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

int SetBitStream(int nIndex, uint16_t wData, int ncData, unsigned char *byDataCodeWord) {
    // -1 is the sticky refusal. Any other negative position or a field wider
    // than the 16-bit value would write outside the stream, so those are
    // refused the same way.
    if (nIndex < 0 || ncData < 0 || ncData > 16 || ncData > QR_MAX_DATA_BITS - nIndex) {
        return -1;
    }
    for (int i = 0; i < ncData; ++i) {
        if (wData & (1U << (ncData - 1 - i))) {
            const int p = nIndex + i;
            byDataCodeWord[p / 8] |= static_cast<unsigned char>(0x80 >> (p % 8));
        }
    }
    return nIndex + ncData;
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
static void RemoveSegment(int k, int *nBlockLength, unsigned char *byBlockMode) {
    const int count = g_state.m_ncDataBlock - k - 1;
    memmove(nBlockLength + k, nBlockLength + k + 1, sizeof(int) * static_cast<size_t>(count));
    memmove(byBlockMode + k, byBlockMode + k + 1, static_cast<size_t>(count));
    --g_state.m_ncDataBlock;
}

// Segment j takes in segment k (the one right after it).
static void TakeIn(int j, int k, int *nBlockLength, unsigned char *byBlockMode) {
    nBlockLength[j] += nBlockLength[k];
    RemoveSegment(k, nBlockLength, byBlockMode);
}

// Splits the text into maximal runs of one character class. Returns 0 when the
// text has more runs than the segment arrays hold: such a text is far beyond
// any symbol's capacity.
static int ClassifySegments(const unsigned char *text, int ncLength, int *nBlockLength,
                            unsigned char *byBlockMode) {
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
        const int last = g_state.m_ncDataBlock - 1;
        if (last < 0 || byBlockMode[last] != mode) {
            if (g_state.m_ncDataBlock == QR_MAX_DATA_BYTES) {
                return 0;
            }
            byBlockMode[g_state.m_ncDataBlock] = mode;
            nBlockLength[g_state.m_ncDataBlock] = 0;
            ++g_state.m_ncDataBlock;
        }
        nBlockLength[g_state.m_ncDataBlock - 1] += bytes;
        i += bytes;
    }
    return 1;
}

// Merges neighbouring numeric and alphanumeric segments into alphanumeric mode
// where that is strictly shorter, unless moving the alphanumeric member into a
// neighbouring 8-bit segment costs no more.
static void MergeAlphanumeric(int g, int *nBlockLength, unsigned char *byBlockMode) {
    int i = 0;
    while (i < g_state.m_ncDataBlock - 1) {
        const unsigned char m0 = byBlockMode[i];
        const unsigned char m1 = byBlockMode[i + 1];
        if (!((m0 == MODE_NUMERAL && m1 == MODE_ALPHABET) ||
              (m0 == MODE_ALPHABET && m1 == MODE_NUMERAL))) {
            ++i;
            continue;
        }
        const int cost0 = GetBitLength(m0, nBlockLength[i], g);
        const int cost1 = GetBitLength(m1, nBlockLength[i + 1], g);
        const int merged = GetBitLength(MODE_ALPHABET, nBlockLength[i] + nBlockLength[i + 1], g);
        if (cost0 + cost1 <= merged) {
            ++i;
            continue;
        }
        const bool left =
            i > 0 && byBlockMode[i - 1] == MODE_8BIT &&
            GetBitLength(MODE_8BIT, nBlockLength[i - 1] + nBlockLength[i], g) + cost1 <=
                GetBitLength(MODE_8BIT, nBlockLength[i - 1], g) + merged;
        const bool right =
            i + 2 < g_state.m_ncDataBlock && byBlockMode[i + 2] == MODE_8BIT &&
            cost0 + GetBitLength(MODE_8BIT, nBlockLength[i + 1] + nBlockLength[i + 2], g) <=
                GetBitLength(MODE_8BIT, nBlockLength[i + 2], g) + merged;
        if (left) {
            TakeIn(i - 1, i, nBlockLength, byBlockMode);
        } else if (right) {
            byBlockMode[i + 1] = MODE_8BIT;
            TakeIn(i + 1, i + 2, nBlockLength, byBlockMode);
        } else {
            byBlockMode[i] = MODE_ALPHABET;
            TakeIn(i, i + 1, nBlockLength, byBlockMode);
            if (i + 1 < g_state.m_ncDataBlock && byBlockMode[i + 1] == MODE_ALPHABET) {
                TakeIn(i, i + 1, nBlockLength, byBlockMode);
            }
        }
        // The same index is examined again with its new neighbours.
    }
}

// Merges any two neighbouring segments into one 8-bit segment where that is
// strictly shorter, counting the indicators saved by swallowing 8-bit
// neighbours on either side; steps back after a merge.
static void Merge8Bit(int g, int *nBlockLength, unsigned char *byBlockMode) {
    const int h8 = MODE_INDICATOR_BITS + nIndicatorLen8Bit[g];
    int i = 0;
    while (i < g_state.m_ncDataBlock - 1) {
        const bool before8 = i > 0 && byBlockMode[i - 1] == MODE_8BIT;
        const bool after8 = i + 2 < g_state.m_ncDataBlock && byBlockMode[i + 2] == MODE_8BIT;
        const int separate = GetBitLength(byBlockMode[i], nBlockLength[i], g) +
                             GetBitLength(byBlockMode[i + 1], nBlockLength[i + 1], g);
        int merged = GetBitLength(MODE_8BIT, nBlockLength[i] + nBlockLength[i + 1], g);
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
            TakeIn(i - 1, i, nBlockLength, byBlockMode);
            --i;
        }
        if (i + 2 < g_state.m_ncDataBlock && byBlockMode[i + 2] == MODE_8BIT) {
            TakeIn(i + 1, i + 2, nBlockLength, byBlockMode);
        }
        byBlockMode[i] = MODE_8BIT;
        TakeIn(i, i + 1, nBlockLength, byBlockMode);
        if (i > 0) {
            --i;
        }
    }
}

// Writes one segment: mode indicator, count indicator and data bits
// (ISO/IEC 18004 7.4.3 to 7.4.6). Returns the new bit position or -1.
static int EmitSegment(int pos, unsigned char mode, const unsigned char *data, int length, int g,
                       unsigned char *stream) {
    pos = SetBitStream(pos, kModeIndicator[mode], MODE_INDICATOR_BITS, stream);
    switch (mode) {
    case MODE_NUMERAL:
        pos = SetBitStream(pos, static_cast<uint16_t>(length), nIndicatorLenNumeral[g], stream);
        for (int k = 0; k < length && pos != -1; k += 3) {
            const int left = length - k;
            if (left >= 3) {
                const int v =
                    (data[k] - '0') * 100 + (data[k + 1] - '0') * 10 + (data[k + 2] - '0');
                pos = SetBitStream(pos, static_cast<uint16_t>(v), 10, stream);
            } else if (left == 2) {
                const int v = (data[k] - '0') * 10 + (data[k + 1] - '0');
                pos = SetBitStream(pos, static_cast<uint16_t>(v), 7, stream);
            } else {
                pos = SetBitStream(pos, static_cast<uint16_t>(data[k] - '0'), 4, stream);
            }
        }
        break;
    case MODE_ALPHABET:
        pos = SetBitStream(pos, static_cast<uint16_t>(length), nIndicatorLenAlphabet[g], stream);
        for (int k = 0; k < length && pos != -1; k += 2) {
            if (length - k >= 2) {
                const int v = AlphabetToBinaly(data[k]) * 45 + AlphabetToBinaly(data[k + 1]);
                pos = SetBitStream(pos, static_cast<uint16_t>(v), 11, stream);
            } else {
                pos = SetBitStream(pos, AlphabetToBinaly(data[k]), 6, stream);
            }
        }
        break;
    case MODE_8BIT:
        pos = SetBitStream(pos, static_cast<uint16_t>(length), nIndicatorLen8Bit[g], stream);
        for (int k = 0; k < length && pos != -1; ++k) {
            pos = SetBitStream(pos, data[k], 8, stream);
        }
        break;
    default: // MODE_KANJI
        pos = SetBitStream(pos, static_cast<uint16_t>(length / 2), nIndicatorLenKanji[g], stream);
        for (int k = 0; k + 1 < length && pos != -1; k += 2) {
            const uint16_t w = static_cast<uint16_t>(data[k] * 256 + data[k + 1]);
            pos = SetBitStream(pos, KanjiToBinaly(w), 13, stream);
        }
        break;
    }
    return pos;
}

int EncodeSourceData(const char *lpsSource, int ncLength, int nVerGroup, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord) {
    const unsigned char *text = reinterpret_cast<const unsigned char *>(lpsSource);
    g_state.m_ncDataCodeWordBit = 0;
    g_state.m_ncDataBlock = 0;

    if (!ClassifySegments(text, ncLength, nBlockLength, byBlockMode)) {
        g_state.m_ncDataCodeWordBit = -1;
        return 0;
    }
    MergeAlphanumeric(nVerGroup, nBlockLength, byBlockMode);
    Merge8Bit(nVerGroup, nBlockLength, byBlockMode);

    memset(byDataCodeWord, 0, QR_MAX_DATA_BYTES);
    int offset = 0;
    for (int k = 0; k < g_state.m_ncDataBlock && g_state.m_ncDataCodeWordBit != -1; ++k) {
        g_state.m_ncDataCodeWordBit =
            EmitSegment(g_state.m_ncDataCodeWordBit, byBlockMode[k], text + offset, nBlockLength[k],
                        nVerGroup, byDataCodeWord);
        offset += nBlockLength[k];
    }
    return g_state.m_ncDataCodeWordBit != -1 ? 1 : 0;
}

int GetEncodeVersion(const char *lpsSource, int ncLength, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord) {
    // Indicator group 0 covers versions 1 to 9, every version made here.
    if (!EncodeSourceData(lpsSource, ncLength, 0, nBlockLength, byBlockMode, byDataCodeWord)) {
        return 0;
    }
    const int codewords = (g_state.m_ncDataCodeWordBit + 7) / 8;
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        if (QR_VersonInfo[v].ncDataWords[g_state.m_nLevel] >= codewords) {
            return v;
        }
    }
    return 0;
}

} // namespace qrenc
