// Encoder core: the encoder record, the version table and the entry operation
// that runs every stage in order, settles the version, completes and
// interleaves the codewords and packs the finished symbol.
#include "qr_encode_internal.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qrenc {

EncoderState g_state;

// Version table, ISO/IEC 18004 Tables 1, 9 and E.1 for versions 1 to 8.
// Row v: version, total codewords, data codewords by level (L, M, Q, H),
// alignment coordinates other than 6, then the two block groups by level as
// (blocks, codewords per block, data codewords per block).
// Invariants: blocks x codewords per block sum to the total, blocks x data
// codewords sum to the level's capacity; a group-2 block is one data codeword
// and one codeword longer than a group-1 block; capacities grow strictly with
// the version; no block exceeds 134 codewords.
const VersionEntry QR_VersonInfo[QR_MAX_VERSION + 1] = {
    {0,
     0,
     {0, 0, 0, 0},
     0,
     {0, 0, 0, 0, 0, 0},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {1,
     26,
     {19, 16, 13, 9},
     0,
     {0, 0, 0, 0, 0, 0},
     {{1, 26, 19}, {1, 26, 16}, {1, 26, 13}, {1, 26, 9}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {2,
     44,
     {34, 28, 22, 16},
     1,
     {18, 0, 0, 0, 0, 0},
     {{1, 44, 34}, {1, 44, 28}, {1, 44, 22}, {1, 44, 16}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {3,
     70,
     {55, 44, 34, 26},
     1,
     {22, 0, 0, 0, 0, 0},
     {{1, 70, 55}, {1, 70, 44}, {2, 35, 17}, {2, 35, 13}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {4,
     100,
     {80, 64, 48, 36},
     1,
     {26, 0, 0, 0, 0, 0},
     {{1, 100, 80}, {2, 50, 32}, {2, 50, 24}, {4, 25, 9}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {5,
     134,
     {108, 86, 62, 46},
     1,
     {30, 0, 0, 0, 0, 0},
     {{1, 134, 108}, {2, 67, 43}, {2, 33, 15}, {2, 33, 11}},
     {{0, 0, 0}, {0, 0, 0}, {2, 34, 16}, {2, 34, 12}}},
    {6,
     172,
     {136, 108, 76, 60},
     1,
     {34, 0, 0, 0, 0, 0},
     {{2, 86, 68}, {4, 43, 27}, {4, 43, 19}, {4, 43, 15}},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {7,
     196,
     {156, 124, 88, 66},
     2,
     {22, 38, 0, 0, 0, 0},
     {{2, 98, 78}, {4, 49, 31}, {2, 32, 14}, {4, 39, 13}},
     {{0, 0, 0}, {0, 0, 0}, {4, 33, 15}, {1, 40, 14}}},
    {8,
     242,
     {194, 154, 110, 86},
     2,
     {24, 42, 0, 0, 0, 0},
     {{2, 121, 97}, {2, 60, 38}, {4, 40, 18}, {4, 40, 14}},
     {{0, 0, 0}, {2, 61, 39}, {2, 41, 19}, {2, 41, 15}}},
};

static_assert(sizeof(VersionEntry) == 37 * sizeof(int32_t), "a table row is 37 int32 values");

// Pad codewords of ISO/IEC 18004 7.4.10, alternating from the first.
constexpr unsigned char PAD_CODEWORD_1 = 236;
constexpr unsigned char PAD_CODEWORD_2 = 17;

// Terminator: up to four 0 bits (ISO/IEC 18004 7.4.9).
constexpr int TERMINATOR_BITS = 4;

int min(int a, int b) {
    return a <= b ? a : b;
}

void putBitToPos(unsigned int pos, int fill, unsigned char *bitmap) {
    static const int kBitMask[8] = {128, 64, 32, 16, 8, 4, 2, 1};
    if (fill == 0) {
        return;
    }
    // Positions count from 1, so a multiple of 8 is the last bit of the byte before.
    if (pos % 8 == 0) {
        bitmap[pos / 8 - 1] ^= kBitMask[7];
    } else {
        bitmap[pos / 8] ^= kBitMask[pos % 8 - 1];
    }
}

// Copies the data codewords of every block into the final sequence, codeword j
// of block b at j * S + b; the extra last codeword of a group-2 block follows
// all the others (ISO/IEC 18004 7.6).
static void InterleaveDataCodewords(const BlockGroup &g1, const BlockGroup &g2) {
    const int blocks = g1.ncBlocks + g2.ncBlocks;
    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        const bool inGroup2 = b >= g1.ncBlocks;
        const int data = inGroup2 ? g2.ncBlockData : g1.ncBlockData;
        for (int j = 0; j < data; ++j) {
            const int dst =
                j < g1.ncBlockData ? j * blocks + b : blocks * g1.ncBlockData + (b - g1.ncBlocks);
            g_state.m_byAllCodeWord[dst] = g_state.m_byDataCodeWord[src + j];
        }
        src += data;
    }
}

// Computes each block's error correction codewords in the work buffer and
// interleaves them behind the data codewords, codeword j of block b at
// cap + j * S + b. Every block of a level has the same count.
static void InterleaveErrorCorrection(const BlockGroup &g1, const BlockGroup &g2, int cap) {
    const int blocks = g1.ncBlocks + g2.ncBlocks;
    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        const BlockGroup &g = b < g1.ncBlocks ? g1 : g2;
        const int data = g.ncBlockData;
        const int ec = g.ncBlockWords - g.ncBlockData;
        memset(g_state.m_byRSWork, 0, QR_MAX_BLOCK_BYTES);
        memmove(g_state.m_byRSWork, g_state.m_byDataCodeWord + src, static_cast<size_t>(data));
        GetRSCodeWord(g_state.m_byRSWork, data, ec);
        for (int j = 0; j < ec; ++j) {
            g_state.m_byAllCodeWord[cap + j * blocks + b] = g_state.m_byRSWork[j];
        }
        src += data;
    }
}

// Packs the finished square row by row from the most significant bit: bit
// y * w + x is module (x, y). This sets exactly the bits that toggling
// putBitToPos(w * y + x + 1) for every dark module sets in a cleared bitmap,
// a row at a time instead of a bit at a time. The modules are 0 or 1 here.
static void PackModules(int w, unsigned char *bitmap) {
    uint64_t pending = 0; // bits not yet written, in the low `count` bits, oldest highest
    int count = 0;        // fewer than 8 between rows, so a row of 49 bits still fits
    for (int y = 0; y < w; ++y) {
        uint64_t row = 0;
        const unsigned char *module = &g_state.m_byModuleData[0][y];
        for (int x = 0; x < w; ++x, module += QR_MAX_WIDTH) {
            row = (row << 1) | *module;
        }
        pending = (pending << w) | row;
        count += w;
        while (count >= 8) {
            count -= 8;
            *bitmap++ = static_cast<unsigned char>(pending >> count);
        }
        pending &= (1ULL << count) - 1;
    }
    if (count > 0) {
        *bitmap = static_cast<unsigned char>(pending << (8 - count));
    }
}

} // namespace qrenc

using namespace qrenc;

extern "C" int EncodeData(int nLevel, int nVersion, const char *lpsSource, int sourcelen,
                          unsigned char *QR_m_data) {
    if (QR_m_data == nullptr) {
        return -1;
    }
    memset(QR_m_data, 0, QR_OUTPUT_BYTES);
    // A level or version outside the table has no row to read: refuse it
    // before any stage looks one up.
    if (nLevel < LEVEL_L || nLevel > LEVEL_H || nVersion < 0 || nVersion > QR_MAX_VERSION ||
        lpsSource == nullptr) {
        return -1;
    }
    g_state.m_nLevel = nLevel;
    g_state.m_nMaskingNo = -1;

    size_t length = sourcelen > 0 ? static_cast<size_t>(sourcelen) : strlen(lpsSource);
    if (length == 0) {
        return -1;
    }
    // The stages count in ints; a longer text could never fit a symbol anyway.
    if (length > static_cast<size_t>(INT_MAX)) {
        return -1;
    }
    const int n = static_cast<int>(length);

    g_state.nEncodeVersion = GetEncodeVersion(lpsSource, n, g_state.m_nBlockLength,
                                              g_state.m_byBlockMode, g_state.m_byDataCodeWord);
    if (g_state.nEncodeVersion == 0) {
        return -1;
    }
    if (nVersion == 0) {
        g_state.QR_m_nVersion = g_state.nEncodeVersion;
    } else if (nVersion >= g_state.nEncodeVersion) {
        g_state.QR_m_nVersion = nVersion;
    } else {
        return -1;
    }
    printf("Using version %i\n", g_state.QR_m_nVersion);

    const VersionEntry &row = QR_VersonInfo[g_state.QR_m_nVersion];
    const int cap = row.ncDataWords[nLevel];

    // Terminator, shortened when the stream falls short of the capacity by fewer bits.
    const int t = min(TERMINATOR_BITS, cap * 8 - g_state.m_ncDataCodeWordBit);
    if (t > 0) {
        g_state.m_ncDataCodeWordBit =
            SetBitStream(g_state.m_ncDataCodeWordBit, 0, t, g_state.m_byDataCodeWord);
    }
    // Pad codewords fill the capacity from the first byte that holds no stream bit.
    int i = (g_state.m_ncDataCodeWordBit + 7) / 8;
    for (bool first = true; i < cap; ++i, first = !first) {
        g_state.m_byDataCodeWord[i] = first ? PAD_CODEWORD_1 : PAD_CODEWORD_2;
    }

    g_state.m_ncAllCodeWord = row.ncTotalWords;
    memset(g_state.m_byAllCodeWord, 0, static_cast<size_t>(g_state.m_ncAllCodeWord));
    const BlockGroup &g1 = row.blockGroup1[nLevel];
    const BlockGroup &g2 = row.blockGroup2[nLevel];
    InterleaveDataCodewords(g1, g2);
    InterleaveErrorCorrection(g1, g2, cap);

    const int w = 4 * g_state.QR_m_nVersion + 17;
    g_state.m_nSymbleSize = w;
    FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);

    PackModules(w, QR_m_data);
    return w;
}
