// Encoder core: the encoder record and EncodeData, the entry of the qr
// program, which runs the stages in order over the record's buffers.
#include "qr_encode_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qrenc {

EncoderState g_state;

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

// The longest text any level can put into the largest version EncodeData
// makes: level L has the most data bits. A longer text is refused before
// segmentation, in constant time.
static int LongestText() {
    return MaxTextBytes(8 * QR_VersonInfo[QR_MAX_VERSION].ncDataWords[LEVEL_L], 0);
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
    EncoderState &s = g_state;
    s.m_nLevel = nLevel;
    s.m_nMaskingNo = -1;

    // Only the first bytes up to the longest possible text are measured: a
    // longer text cannot fit, however it is segmented.
    const size_t limit = static_cast<size_t>(LongestText());
    const size_t length =
        sourcelen > 0 ? static_cast<size_t>(sourcelen) : strnlen(lpsSource, limit + 1);
    if (length == 0 || length > limit) {
        return -1;
    }
    const int n = static_cast<int>(length);

    // Segment, and the smallest version that holds the stream.
    s.nEncodeVersion =
        GetEncodeVersion(lpsSource, n, s.m_nBlockLength, s.m_byBlockMode, s.m_byDataCodeWord);
    if (s.nEncodeVersion == 0) {
        return -1;
    }
    // The version in use: the one asked for, if it is large enough.
    if (nVersion == 0) {
        s.QR_m_nVersion = s.nEncodeVersion;
    } else if (nVersion >= s.nEncodeVersion) {
        s.QR_m_nVersion = nVersion;
    } else {
        return -1;
    }
    printf("Using version %i\n", s.QR_m_nVersion);

    // Terminator and pad codewords.
    const VersionEntry &row = QR_VersonInfo[s.QR_m_nVersion];
    s.m_ncDataCodeWordBit =
        TerminateAndPad(s.m_byDataCodeWord, s.m_ncDataCodeWordBit, row.ncDataWords[nLevel]);

    // Error correction and interleaving.
    s.m_ncAllCodeWord = row.ncTotalWords;
    InterleaveCodewords(row, nLevel, s.m_byDataCodeWord, s.m_byAllCodeWord, s.m_byRSWork);

    // Layout and choice of mask.
    s.m_nSymbleSize = QR_WIDTH_OF(s.QR_m_nVersion);
    FormatModule(s.m_byModuleData, s.m_byAllCodeWord);

    // Pack.
    PackModules(ModuleView{&s.m_byModuleData[0][0], s.m_nSymbleSize, QR_MAX_WIDTH}, QR_m_data);
    return s.m_nSymbleSize;
}
