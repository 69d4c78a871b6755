// The adapter of the qr program's interface: the encoder record, EncodeData
// and the record entries named after it. Nothing else in the library touches
// the record; everything here reads or writes it and hands its buffers to the
// stages, which take what they use as parameters. Only a program that calls
// EncodeData (or a record entry) links this file, and with it printf.
#include "qr_encode_internal.h"
#include "qr_layout.h"
#include "qr_pipeline.h"
#include "qr_record.h"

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

// ---------------------------------------------------------------------------
// Segmentation entries
// ---------------------------------------------------------------------------

int EncodeSourceData(const char *lpsSource, int ncLength, int nVerGroup, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord) {
    const unsigned char *text = reinterpret_cast<const unsigned char *>(lpsSource);
    SegmentList list{nBlockLength, byBlockMode, 0, QR_MAX_DATA_BYTES};
    const int built = BuildMergedSegments(text, ncLength, nVerGroup, list);
    g_state.m_ncDataBlock = list.count;
    if (!built) {
        g_state.m_ncDataCodeWordBit = -1;
        return 0;
    }
    memset(byDataCodeWord, 0, QR_MAX_DATA_BYTES);
    g_state.m_ncDataCodeWordBit =
        WriteSegmentList(text, list, nVerGroup, byDataCodeWord, QR_MAX_DATA_BITS);
    return g_state.m_ncDataCodeWordBit != -1 ? 1 : 0;
}

int GetEncodeVersion(const char *lpsSource, int ncLength, int *nBlockLength,
                     unsigned char *byBlockMode, unsigned char *byDataCodeWord) {
    // Indicator group 0 covers versions 1 to 9, every version made here.
    if (!EncodeSourceData(lpsSource, ncLength, 0, nBlockLength, byBlockMode, byDataCodeWord)) {
        return 0;
    }
    return SmallestVersion(QrCodeSymbol(), g_state.m_ncDataCodeWordBit, g_state.m_nLevel, 1,
                           QR_MAX_VERSION);
}

// ---------------------------------------------------------------------------
// Layout entries: the record's matrix (stride QR_MAX_WIDTH) with the width,
// version and level the record holds, over the byte forms of the layout.
// ---------------------------------------------------------------------------

static ModuleView RecordView(ModuleMatrix byModuleData) {
    return ModuleView{&byModuleData[0][0], g_state.m_nSymbleSize, QR_MAX_WIDTH};
}

void SetFinderPattern(int x, int y, ModuleMatrix byModuleData) {
    DrawFinder(ModuleView{&byModuleData[0][0], QR_MAX_WIDTH, QR_MAX_WIDTH}, x, y);
}

void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData) {
    DrawAlignment(ModuleView{&byModuleData[0][0], QR_MAX_WIDTH, QR_MAX_WIDTH}, x, y);
}

void SetVersionPattern(ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && g_state.QR_m_nVersion <= QR_MAX_VERSION) {
        DrawVersionInfo(v, g_state.QR_m_nVersion);
    }
}

void SetFunctionModule(ModuleMatrix byModuleData) {
    if (g_state.QR_m_nVersion <= QR_MAX_VERSION) {
        DrawFunctionPatterns(RecordView(byModuleData), g_state.QR_m_nVersion);
    }
}

void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    PlaceCodewords(RecordView(byModuleData), byAllCodeWord, g_state.m_ncAllCodeWord);
}

void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && v.width <= QR_MAX_WIDTH) {
        ApplyMask(v, nPatternNo);
    }
}

void SetFormatInfoPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && v.width <= QR_MAX_WIDTH) {
        DrawFormatInfo(v, g_state.m_nLevel, nPatternNo);
    }
}

// Mask entries: the penalty and the whole mask search on the record's matrix.

constexpr size_t RECORD_SCRATCH_WORDS = PenaltyScratchWords(QR_MAX_WIDTH);

int CountPenalty(const ModuleMatrix byModuleData) {
    const ModuleView v{const_cast<unsigned char *>(&byModuleData[0][0]), g_state.m_nSymbleSize,
                       QR_MAX_WIDTH};
    if (!ValidView(v) || v.width > QR_MAX_WIDTH) {
        return 0;
    }
    uint64_t scratch[RECORD_SCRATCH_WORDS];
    return ScorePenalty(v, scratch);
}

void FormatModule(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    const ModuleView v{&byModuleData[0][0], g_state.m_nSymbleSize, QR_MAX_WIDTH};
    if (!ValidView(v) || g_state.QR_m_nVersion < 1 || g_state.QR_m_nVersion > QR_MAX_VERSION ||
        v.width != QR_WIDTH_OF(g_state.QR_m_nVersion) || g_state.m_nMaskingNo < -1 ||
        g_state.m_nMaskingNo > 7) {
        return;
    }
    memset(byModuleData, 0, sizeof(ModuleMatrix));
    uint64_t scratch[RECORD_SCRATCH_WORDS];
    g_state.m_nMaskingNo =
        BuildMatrix(v, g_state.QR_m_nVersion, g_state.m_nLevel, g_state.m_nMaskingNo, byAllCodeWord,
                    g_state.m_ncAllCodeWord, scratch);
}

// The longest text any level can put into the largest version EncodeData
// makes: level L has the most data bits. A longer text is refused before
// segmentation, in constant time.
static int LongestText() {
    return MaxTextBytes(8 * QR_VersonInfo[QR_MAX_VERSION].ncDataWords[LEVEL_L], kQrModeBits[0]);
}

// The finished symbol in the record's matrix, one byte (0 or 1) per module,
// from the dark plane that the layout leaves in its scratch (a column's
// modules are the bits of its words, so each is one shift away): the record
// keeps the matrix as FormatModule leaves it.
static void UnpackModules(const BitPlanes &p, ModuleMatrix m) {
    for (int x = 0; x < p.width; ++x) {
        const uint64_t *column = p.Dark(x);
        unsigned char *out = m[x];
        for (int y0 = 0; y0 < p.height; y0 += 64) {
            uint64_t v = column[y0 >> 6];
            const int end = p.height - y0 < 64 ? p.height : y0 + 64;
            for (int y = y0; y < end; ++y, v >>= 1) {
                out[y] = static_cast<unsigned char>(v & 1U);
            }
        }
    }
}

// The layout's scratch for EncodeData's largest symbol, 8-byte aligned.
static uint64_t g_layoutScratch[LayoutScratchBytes(kQrCodeLayout, QR_MAX_VERSION) / 8];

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

    // Segment by the merge passes, and the smallest version that holds the stream.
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

    // The one tail over the record's buffers; the record keeps what each step
    // leaves: the stream's length after the terminator, the codeword count,
    // the width, the mask chosen and the finished matrix.
    const VersionEntry &row = QR_VersonInfo[s.QR_m_nVersion];
    const int bits = s.m_ncDataCodeWordBit;
    s.m_ncDataCodeWordBit = bits + min(4, 8 * row.ncDataWords[nLevel] - bits);
    s.m_ncAllCodeWord = row.ncTotalWords;
    s.m_nSymbleSize = QR_WIDTH_OF(s.QR_m_nVersion);
    const TailBuffers buffers{s.m_byDataCodeWord, s.m_byRSWork, s.m_byAllCodeWord, g_layoutScratch,
                              QR_m_data};
    s.m_nMaskingNo = FinishSymbol(QrCodeSymbol(), s.QR_m_nVersion, nLevel, -1, bits, buffers);
    UnpackModules(PlanesIn(g_layoutScratch, s.m_nSymbleSize, s.m_nSymbleSize), s.m_byModuleData);
    return s.m_nSymbleSize;
}
