// The full-range entry: qr_encode runs the stages of the pipeline over the
// caller's workspace, for versions 1 to 40 and every level.
#include "qr_encode_internal.h"

#include <cstring>

namespace qrenc {
namespace {

constexpr int MAX_LEVEL = LEVEL_H;
constexpr size_t RS_WORK_BYTES = 160; // the largest error correction count is 30

// The caller's workspace carved into the buffers of one encoding for symbols
// up to a version: the penalty's column sets (8-byte aligned), the data
// stream, the final codewords, the Reed-Solomon work block (the four together
// are the mask search's scratch once the codewords are placed) and the module
// matrix (which also holds the segmentation plan before the layout).
struct Workspace {
    uint64_t *penalty;
    unsigned char *matrix;
    size_t matrixBytes;
    unsigned char *data;
    unsigned char *codewords;
    size_t codewordBytes;
    unsigned char *rsWork;
};

// Words of the penalty's region, as QR_WORKSPACE_BYTES counts them.
constexpr size_t PenaltyRegionWords(int w) {
    return static_cast<size_t>(w + 32 + 32 * ((w + 63) / 64)) * static_cast<size_t>((w + 63) / 64);
}

// The mask search uses the penalty's sets and, behind them, the data stream,
// codewords and work block, which are no longer needed by then.
constexpr bool MaskSearchFits() {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int w = QR_WIDTH_OF(v);
        const size_t words = PenaltyRegionWords(w);
        const size_t region =
            8 * words + 2 * static_cast<size_t>(QR_BITMAP_BYTES(v)) + RS_WORK_BYTES;
        if (8 * PenaltyScratchWords(w) > region) {
            return false;
        }
    }
    return true;
}
static_assert(MaskSearchFits(), "the mask search fits its region of the workspace");

bool CarveWorkspace(void *workspace, size_t bytes, int maxVersion, Workspace &ws) {
    if (bytes < static_cast<size_t>(QR_WORKSPACE_BYTES(maxVersion))) {
        return false;
    }
    const int w = QR_WIDTH_OF(maxVersion);
    uintptr_t p = reinterpret_cast<uintptr_t>(workspace);
    p = (p + 7) & ~static_cast<uintptr_t>(7);
    ws.penalty = reinterpret_cast<uint64_t *>(p);
    const size_t words = PenaltyRegionWords(w);
    unsigned char *next = reinterpret_cast<unsigned char *>(ws.penalty + words);
    ws.codewordBytes = static_cast<size_t>(QR_BITMAP_BYTES(maxVersion));
    ws.data = next;
    next += ws.codewordBytes;
    ws.codewords = next;
    next += ws.codewordBytes;
    ws.rsWork = next;
    next += RS_WORK_BYTES;
    ws.matrix = next;
    ws.matrixBytes = static_cast<size_t>(w) * static_cast<size_t>(w);
    return true;
}

bool ValidOptions(const qr_options &o) {
    return o.level >= LEVEL_L && o.level <= MAX_LEVEL && o.min_version >= 1 &&
           o.max_version <= QR_VERSION_MAX_FULL && o.min_version <= o.max_version &&
           (o.mask == QR_MASK_AUTO || (o.mask >= 0 && o.mask <= 7)) &&
           (o.kanji == QR_KANJI_SHIFT_JIS || o.kanji == QR_KANJI_OFF) &&
           (o.eci == QR_ECI_NONE || (o.eci >= 0 && o.eci <= ECI_ASSIGNMENT_MAX));
}

int DataBits(int version, int level) {
    return 8 * QR_VersonInfo[version].ncDataWords[level];
}

} // namespace
} // namespace qrenc

using namespace qrenc;

extern "C" void qr_options_init(qr_options *options) {
    if (options == nullptr) {
        return;
    }
    options->level = LEVEL_M;
    options->min_version = 1;
    options->max_version = QR_VERSION_MAX_FULL;
    options->mask = QR_MASK_AUTO;
    options->kanji = QR_KANJI_OFF;
    options->eci = QR_ECI_NONE;
    options->boost_level = 0;
}

extern "C" size_t qr_workspace_bytes(int max_version) {
    if (max_version < 1 || max_version > QR_VERSION_MAX_FULL) {
        return 0;
    }
    return static_cast<size_t>(QR_WORKSPACE_BYTES(max_version));
}

extern "C" int qr_module_at(const unsigned char *bitmap, int width, int x, int y) {
    if (bitmap == nullptr || width <= 0 || x < 0 || y < 0 || x >= width || y >= width) {
        return 0;
    }
    const size_t k = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return (bitmap[k / 8] >> (7 - k % 8)) & 1;
}

extern "C" int qr_encode(const qr_options *options, const void *text, size_t length,
                         void *workspace, size_t workspace_bytes, unsigned char *bitmap,
                         size_t bitmap_bytes, qr_symbol_info *info) {
    if (bitmap != nullptr) {
        memset(bitmap, 0, bitmap_bytes);
    }
    if (info != nullptr) {
        memset(info, 0, sizeof *info);
    }
    if (options == nullptr || bitmap == nullptr || workspace == nullptr ||
        (text == nullptr && length > 0) || !ValidOptions(*options)) {
        return QR_ERROR_ARGUMENT;
    }
    const qr_options &o = *options;
    Workspace ws;
    if (!CarveWorkspace(workspace, workspace_bytes, o.max_version, ws)) {
        return QR_ERROR_BUFFER;
    }
    // No mode packs more than 3 digits into 10 bits: a text longer than the
    // largest version of each group allowed can hold cannot fit, whatever its
    // segmentation. Such a text is refused before a byte of it is read.
    const int eciBits = o.eci == QR_ECI_NONE ? 0 : EciHeaderBits(o.eci);
    const int firstGroup = IndicatorGroup(o.min_version);
    const int lastGroup = IndicatorGroup(o.max_version);
    int lowest[3], highest[3]; // versions of each group within the range asked for
    size_t most[3];            // bytes that the group's largest version could hold
    size_t longest = 0;
    for (int g = firstGroup; g <= lastGroup; ++g) {
        lowest[g] = o.min_version > kGroupFirstVersion[g] ? o.min_version : kGroupFirstVersion[g];
        highest[g] = min(o.max_version, kGroupLastVersion[g]);
        most[g] = static_cast<size_t>(MaxTextBytes(DataBits(highest[g], o.level) - eciBits, g));
        longest = most[g] > longest ? most[g] : longest;
    }
    if (length > longest) {
        return QR_ERROR_TOO_LONG;
    }
    const int n = static_cast<int>(length);
    const unsigned char *bytes = static_cast<const unsigned char *>(text);
    if (SegmentPlanBytes(n) > ws.matrixBytes) {
        return QR_ERROR_TOO_LONG; // never reached: the bound above is tighter
    }

    // Segment and choose the version: the shortest segmentation for the
    // count-indicator widths of each group in turn, until one of the group's
    // versions holds it.
    unsigned char *plan = ws.matrix;
    int version = 0;
    int group = 0;
    int bits = 0;
    for (group = firstGroup; group <= lastGroup; ++group) {
        if (length > most[group]) {
            continue;
        }
        const int planned =
            PlanSegments(bytes, n, kQrModeBits[group], o.kanji == QR_KANJI_SHIFT_JIS, plan);
        if (planned < 0) {
            continue;
        }
        bits = eciBits + planned;
        version = SmallestVersion(bits, o.level, lowest[group], highest[group]);
        if (version != 0) {
            break;
        }
    }
    if (version == 0) {
        return QR_ERROR_TOO_LONG;
    }
    if (bitmap_bytes < static_cast<size_t>(QR_BITMAP_BYTES(version))) {
        return QR_ERROR_BUFFER;
    }
    // Raise the level as far as the version's capacity allows.
    int level = o.level;
    if (o.boost_level) {
        for (int l = MAX_LEVEL; l > level; --l) {
            if (DataBits(version, l) >= bits) {
                level = l;
                break;
            }
        }
    }

    // Write the stream: the ECI header, then the planned segments.
    const VersionEntry &row = QR_VersonInfo[version];
    const int capacityBits = DataBits(version, level);
    memset(ws.data, 0, ws.codewordBytes);
    int pos = 0;
    if (o.eci != QR_ECI_NONE) {
        pos = WriteEciHeader(pos, o.eci, ws.data, capacityBits);
    }
    pos = WritePlannedSegments(bytes, n, kQrModeBits[group], plan, pos, ws.data, capacityBits);
    if (pos < 0 || pos != bits) {
        return QR_ERROR_TOO_LONG; // never reached: the plan fits by construction
    }

    // Terminator and pad, error correction and interleaving, layout and mask, pack.
    TerminateAndPad(ws.data, pos, row.ncDataWords[level]);
    InterleaveCodewords(row, level, ws.data, ws.codewords, ws.rsWork);
    const int width = QR_WIDTH_OF(version);
    const ModuleView matrix{ws.matrix, width, width};
    ClearModules(matrix);
    const int mask =
        BuildMatrix(matrix, version, level, o.mask, ws.codewords, row.ncTotalWords, ws.penalty);
    PackModules(matrix, bitmap);

    if (info != nullptr) {
        info->version = version;
        info->width = width;
        info->level = level;
        info->mask = mask;
        info->data_bits = bits;
    }
    return width;
}
