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

// The record's matrix on the bit engine's planes: the function patterns and
// the codeword placement are the engine's (DrawFunctionBits,
// PlaceCodewordBits), read from and written back to module bytes. Two plane
// sets of the record's largest width.
constexpr size_t RECORD_PLANE_WORDS = LayoutScratchWords(QR_MAX_WIDTH, QR_MAX_WIDTH);
static uint64_t g_recordPlanes[2][RECORD_PLANE_WORDS];

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;

static bool PlaneBit(const uint64_t *column, int y) {
    return (column[y >> 6] >> (y & 63) & 1U) != 0;
}

// On the cleared matrix that the record's order draws on (FormatModule clears
// it first): there the engine's function modules are those of the pattern
// steps one by one, whose alignment centre test then skips only the centres
// on the finders, as the engine's alignment rule does.
void SetFunctionModule(ModuleMatrix byModuleData) {
    const int version = g_state.QR_m_nVersion;
    const int w = g_state.m_nSymbleSize;
    if (version < 1 || version > QR_MAX_VERSION || w != QR_WIDTH_OF(version)) {
        return;
    }
    const BitPlanes p = PlanesIn(g_recordPlanes[0], w, w);
    DrawFunctionBits(kQrCodeLayout, version, p);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            if (!PlaneBit(p.Free(x), y)) {
                byModuleData[x][y] = PlaneBit(p.Dark(x), y) ? FUNCTION_DARK : FUNCTION_LIGHT;
            }
        }
    }
    // The dark module belongs to the format area, reserved light until
    // SetFormatInfoPattern draws it.
    const EdgeCoordinate dark = kQrCodeLayout.darkModule;
    byModuleData[Resolve(dark.x, w)][Resolve(dark.y, w)] = FUNCTION_LIGHT;
}

// The placement runs twice over the free modules of the matrix: with the
// codewords, for the bits, and with as many bytes of ones as the free
// modules can take, for the modules those bits fill (the first 8 x count in
// the zigzag, all of them when the codewords are more). Those modules take
// their bit as MODULE_DATA; the others keep their bytes.
void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    const ModuleView v = RecordView(byModuleData);
    const int count = g_state.m_ncAllCodeWord;
    if (count <= 0 || !ValidView(v)) {
        return;
    }
    const int w = v.width;
    const BitPlanes bits = PlanesIn(g_recordPlanes[0], w, w);
    const BitPlanes filled = PlanesIn(g_recordPlanes[1], w, w);
    int free = 0;
    for (int x = 0; x < w; ++x) {
        for (int i = 0; i < bits.words; ++i) {
            bits.Free(x)[i] = filled.Free(x)[i] = 0;
            bits.Dark(x)[i] = filled.Dark(x)[i] = 0;
        }
        for (int y = 0; y < w; ++y) {
            if ((byModuleData[x][y] & MODULE_FUNCTION) == 0) {
                bits.Free(x)[y >> 6] |= 1ULL << (y & 63);
                filled.Free(x)[y >> 6] |= 1ULL << (y & 63);
                ++free;
            }
        }
    }
    static unsigned char ones[(QR_MAX_WIDTH * QR_MAX_WIDTH + 7) / 8];
    const int onesCount = count < (free + 7) / 8 ? count : (free + 7) / 8;
    memset(ones, 0xFF, static_cast<size_t>(onesCount));
    PlaceCodewordBits(kQrCodeLayout, bits, byAllCodeWord, count);
    PlaceCodewordBits(kQrCodeLayout, filled, ones, onesCount);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            if (PlaneBit(filled.Dark(x), y)) {
                byModuleData[x][y] = PlaneBit(bits.Dark(x), y) ? MODULE_DATA : 0;
            }
        }
    }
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
