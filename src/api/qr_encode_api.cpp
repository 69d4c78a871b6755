// The full-range entry: qr_encode runs the stages of the pipeline over the
// caller's workspace, for versions 1 to 40 and every level.
#include "compiler.h"
#include "qr_code_symbol.h"
#include "qr_data.h"
#include "qr_divide.h"
#include "qr_layout.h"
#include "qr_pipeline.h"

#include <cstring>

namespace qrenc {
namespace {

// In a library of QR Code alone (kQrOnly) what only the other families need
// (their workspace rule, their version range) is left out of the code; the
// order of preference is rMQR's alone.
constexpr bool kWithPreference = QR_WITH_RMQR;

// The caller's workspace for symbols up to a version, from its first 8-byte
// boundary (QR_WORKSPACE_BYTES gives the rule):
//
//   [ layout scratch: LayoutScratchBytes of the version used           ]
//   [ data stream | error correction work | segmentation plan ...      ]
//
// The second row shares the bytes of the first: stream, work and plan are
// dead once the codewords are interleaved into the caller's bitmap, and only
// then does the layout use its scratch.
struct Workspace {
    void *scratch;
    unsigned char *data;
    unsigned char *eccWork;
    unsigned char *plan;
    size_t planBytes;
};

// Data bytes set aside for the stream of any version up to maxVersion.
constexpr size_t DataBytes(int maxVersion) {
    return static_cast<size_t>(QR_DATA_CODEWORDS_BOUND(maxVersion));
}

// The macro's layout part is the layout's rule; its data part leaves room for
// a plan behind the stream and the work.
constexpr bool WorkspaceRuleHolds() {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        if (static_cast<size_t>(QR_WORKSPACE_LAYOUT_BYTES(v)) !=
                LayoutScratchBytes(kQrCodeLayout, v) ||
            QR_WORKSPACE_DATA_BYTES(v) <= static_cast<long>(DataBytes(v)) + ECC_WORK_BYTES) {
            return false;
        }
    }
    return true;
}
static_assert(WorkspaceRuleHolds(), "QR_WORKSPACE_BYTES follows the layout's scratch");

// Micro QR: the layout's scratch of M4 (its masks scored by the edge rule,
// so with the small work area) holds the stream, the work and the plan of any
// Micro QR text (at most 35 characters).
constexpr size_t MICRO_SCRATCH_BYTES =
    LayoutScratchBytes(17, 17, WorkWords(MaskScoring::EdgeDarkness));
static_assert(QR_MICRO_WORKSPACE_BYTES == 7 + MICRO_SCRATCH_BYTES &&
                  MICRO_SCRATCH_BYTES >= 16 + ECC_WORK_BYTES + 2 * 35 + 2,
              "QR_MICRO_WORKSPACE_BYTES holds the scratch of M4");
// rMQR: the layout's scratch of R17x139 (32-bit plane words; one mask, not
// scored, so with the small work area) holds the stream, the work and the plan of any rMQR text
// (at most 361 characters and 152 data codewords).
constexpr size_t RMQR_SCRATCH_BYTES = LayoutScratchBytes(
    139, 17, WorkWords(MaskScoring::None, RMQR_PLANE_WORD_BITS), RMQR_PLANE_WORD_BITS);
static_assert(QR_RMQR_WORKSPACE_BYTES == 7 + RMQR_SCRATCH_BYTES &&
                  RMQR_SCRATCH_BYTES >= 152 + ECC_WORK_BYTES + 2 * 361 + 2,
              "QR_RMQR_WORKSPACE_BYTES holds the scratch of R17x139");

// The most data codewords of a family's last version, at any level: for
// Micro QR and rMQR the most of any version (the last is the widest and
// holds the most; tests/families/symbol_description_test.cpp checks it).
size_t LargestData(const SymbolDescription &d) {
    size_t most = 0;
    for (int l = 0; l < 4; ++l) {
        const size_t words = static_cast<size_t>(DataWords(d, d.lastVersion, l));
        most = words > most ? words : most;
    }
    return most;
}

// The parts of QR_WORKSPACE_BYTES(maxVersion), each term of the macro's rule
// computed once (the macro repeats them): the stream's bytes (DataBytes), the
// data part (QR_WORKSPACE_DATA_BYTES) and the whole.
struct WorkspaceParts {
    size_t stream, data, total;
};
// The parts from the stream's bytes (at most 3,001).
constexpr WorkspaceParts QrWorkspacePartsFrom(int maxVersion, size_t stream) {
    const size_t fifthOf12 =
        static_cast<size_t>(ConstantDivisor<5, 12 * 3001 + 1>::Of(static_cast<int>(12 * stream)));
    const size_t data = stream + ECC_WORK_BYTES + fifthOf12 + 2;
    const size_t layout = static_cast<size_t>(QR_WORKSPACE_LAYOUT_BYTES(maxVersion));
    return WorkspaceParts{stream, data, 7 + (layout > data ? layout : data)};
}
constexpr WorkspaceParts QrWorkspaceParts(int maxVersion) {
    return QrWorkspacePartsFrom(maxVersion, DataBytes(maxVersion));
}
constexpr bool QrWorkspacePartsFollowTheMacros() {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const WorkspaceParts w = QrWorkspaceParts(v);
        if (w.data != static_cast<size_t>(QR_WORKSPACE_DATA_BYTES(v)) ||
            w.total != static_cast<size_t>(QR_WORKSPACE_BYTES(v))) {
            return false;
        }
    }
    return true;
}
static_assert(QrWorkspacePartsFollowTheMacros(), "one rule for the macros and the library");

static_assert(DataBytes(QR_VERSION_MAX_FULL) <= 3001, "QrWorkspacePartsFrom's range");

// The stream's bytes by max_version as data, computed at compile time by the
// rule above: it divides by 7 and 100 (QR_DATA_CODEWORDS_BOUND), which a
// Cortex-M0 would do with libgcc's routines at run time. The other parts
// follow from it (QrWorkspacePartsFrom). QR_TABLES_AT_LOAD (WebAssembly,
// which divides in an instruction): the rule at run time, no table.
#if QR_TABLES_AT_LOAD
WorkspaceParts QrWorkspaceOf(int maxVersion) {
    return QrWorkspacePartsFrom(maxVersion, DataBytes(maxVersion));
}
#else
struct QrStreamTable {
    uint16_t bytes[QR_VERSION_MAX_FULL + 1];
};
constexpr QrStreamTable MakeQrStreamTable() {
    QrStreamTable t{};
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        t.bytes[v] = static_cast<uint16_t>(DataBytes(v));
    }
    return t;
}
constexpr QrStreamTable kQrStream = MakeQrStreamTable();
WorkspaceParts QrWorkspaceOf(int maxVersion) {
    return QrWorkspacePartsFrom(maxVersion, kQrStream.bytes[maxVersion]);
}
#endif

// The workspace of a family for versions up to maxVersion: QR Code by its
// rule, the others by one constant (QR_MICRO_WORKSPACE_BYTES,
// QR_RMQR_WORKSPACE_BYTES) from the same rule, the layout's scratch of the
// last version, which the stream's bytes of the largest symbol begin.
WorkspaceParts WorkspaceOf(const SymbolDescription &d, int maxVersion) {
    if (kQrOnly || d.lastVersion == QR_VERSION_MAX_FULL) {
        return QrWorkspaceOf(maxVersion);
    }
    const size_t scratch = LayoutScratchBytes(*d.layout, d.lastVersion);
    return WorkspaceParts{LargestData(d), scratch, 7 + scratch};
}

bool CarveWorkspace(const SymbolDescription &d, void *workspace, size_t bytes, int maxVersion,
                    Workspace &ws) {
    const WorkspaceParts w = WorkspaceOf(d, maxVersion);
    if (bytes < w.total) {
        return false;
    }
    const uintptr_t p = reinterpret_cast<uintptr_t>(workspace);
    unsigned char *start = static_cast<unsigned char *>(workspace) + ((8 - p % 8) % 8);
    ws.scratch = start;
    ws.data = start;
    ws.eccWork = start + w.stream;
    ws.plan = ws.eccWork + ECC_WORK_BYTES;
    ws.planBytes = w.data - w.stream - ECC_WORK_BYTES;
    return true;
}

// Structured append: 2 to 16 symbols; the header is the mode indicator, the
// position and the count less one in 4 bits each, and the parity byte
// (ISO/IEC 18004 8.2).
constexpr int SA_MAX_SYMBOLS = 16;
constexpr int SA_FIELD_BITS = 4 + 4 + 8;

// FNC1 in second position: the application indicator follows in 8 bits.
constexpr int FNC1_APPLICATION_BITS = 8;

// Bits of the headers written before the segments: structured append, ECI,
// FNC1. Inlined into both callers: outlined, it costs the firmware flash.
QR_ALWAYS_INLINE inline int HeaderBits(const SymbolDescription &d, const qr_options &o) {
    return (o.sa_count != 0 ? d.eci.indicatorBits + SA_FIELD_BITS : 0) +
           (o.eci != QR_ECI_NONE ? EciHeaderBits(d.eci, o.eci) : 0) +
           (o.fnc1 == QR_FNC1_NONE  ? 0
            : o.fnc1 == QR_FNC1_GS1 ? d.fnc1.indicatorBits
                                    : d.fnc1.indicatorBits + FNC1_APPLICATION_BITS);
}

// An application indicator as ISO/IEC 18004 7.4.8.3 writes it: a two-digit
// number 00 to 99 as its value, a letter as its ASCII value + 100.
bool ValidApplication(int a) {
    const int letter = a - 100;
    return (a >= 0 && a <= 99) || (letter >= 'A' && letter <= 'Z') ||
           (letter >= 'a' && letter <= 'z');
}

// FNC1 options: none, or a form the family has (with a valid application
// indicator in second position).
bool ValidFnc1(const SymbolDescription &d, const qr_options &o) {
    return o.fnc1 == QR_FNC1_NONE ||
           (d.fnc1.indicatorBits != 0 &&
            (o.fnc1 == QR_FNC1_GS1 ||
             (o.fnc1 == QR_FNC1_AIM && ValidApplication(o.fnc1_application))));
}

} // namespace

const SymbolDescription &QrCodeSymbol() {
    return kQrSymbol;
}

namespace {

// The description of a family, or null (unknown, or left out of the build:
// qr_encode refuses it as an unknown one).
const SymbolDescription *FamilyOf(int family) {
    switch (family) {
    case QR_FAMILY_QR:
        return &kQrSymbol;
#if QR_WITH_MICRO
    case QR_FAMILY_MICRO:
        return &kMicroSymbol;
#endif
#if QR_WITH_RMQR
    case QR_FAMILY_RMQR:
        return &kRmqrSymbol;
#endif
    default:
        return nullptr;
    }
}

// Options as the stages take them: for Micro QR and rMQR a max_version above
// the family's last is its last, so that qr_options_init's range means any.
qr_options Normalised(const SymbolDescription &d, const qr_options &o) {
    qr_options n = o;
    if (!kQrOnly && d.lastVersion != QR_VERSION_MAX_FULL && n.max_version > d.lastVersion) {
        n.max_version = d.lastVersion;
    }
    return n;
}

bool ValidOptions(const SymbolDescription &d, const qr_options &o) {
    return o.level >= 0 && o.level <= LEVEL_H && (d.levels >> o.level & 1) != 0 &&
           o.min_version >= d.firstVersion && o.max_version <= d.lastVersion &&
           o.min_version <= o.max_version &&
           (o.mask == QR_MASK_AUTO || (o.mask >= 0 && o.mask < d.layout->maskCount)) &&
           (o.kanji == QR_KANJI_SHIFT_JIS || o.kanji == QR_KANJI_OFF) &&
           (o.eci == QR_ECI_NONE ||
            (d.eci.indicatorBits != 0 && o.eci >= 0 && o.eci <= ECI_ASSIGNMENT_MAX)) &&
           (o.sa_count == 0 ||
            (d.structuredAppend != 0 && o.sa_count >= 2 && o.sa_count <= SA_MAX_SYMBOLS &&
             o.sa_index >= 0 && o.sa_index < o.sa_count && o.sa_parity >= 0 &&
             o.sa_parity <= 255)) &&
           ValidFnc1(d, o);
}

// Whether [p, p + n) and [q, q + m) share a byte.
bool Overlap(const void *p, size_t n, const void *q, size_t m) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t b = reinterpret_cast<uintptr_t>(q);
    return n != 0 && m != 0 && a < b + m && b < a + n;
}

// Whether qr_encode's buffers overlap where it cannot work: a text inside
// the workspace or the bitmap would be overwritten while it is read, and a
// bitmap inside the workspace while the layout works. Checked before any of
// them is written, so that a refused call leaves both as they were. Inlined
// into both entries, as qr_encode had it.
QR_ALWAYS_INLINE inline bool BuffersOverlap(const void *text, size_t length, const void *workspace,
                                            size_t workspaceBytes, const void *bitmap,
                                            size_t bitmapBytes) {
    return Overlap(text, length, workspace, workspaceBytes) ||
           Overlap(text, length, bitmap, bitmapBytes) ||
           Overlap(workspace, workspaceBytes, bitmap, bitmapBytes);
}

// Text bytes that the largest version of the group run starting at `first`
// (up to `last`) could hold at the level, after the ECI header.
size_t MostTextBytes(const SymbolDescription &d, int first, int last, int level, int eciBits) {
    const int bits = DataCapacityBits(d, last, level) - eciBits;
    return static_cast<size_t>(MaxTextBytes(bits, d.modes[d.modeGroup[first]]));
}

// What the stream phase leaves for the tail.
struct Stream {
    int version, level, bits;
};

// Mode groups of a family with a preference order: numbered below this.
constexpr int MAX_PREFERENCE_GROUPS = QR_RMQR_VERSION_MAX + 1;
constexpr int GROUP_NOT_PLANNED = -3;

// Version choice in the description's order of preference: the first
// version in [min_version, max_version] that offers the level and holds the
// text, segmented once per mode group. Leaves that group's plan in ws.plan
// and its bits in `bits`; returns the version or 0. Kept out of its caller,
// so that its table of planned groups is not on the stack of a family that
// has no order of preference.
QR_NOINLINE int ChooseInOrder(const SymbolDescription &d, const qr_options &o,
                              const unsigned char *bytes, int n, int eciBits, const Workspace &ws,
                              int &bits) {
    int planned[MAX_PREFERENCE_GROUPS];
    for (int &p : planned) {
        p = GROUP_NOT_PLANNED;
    }
    int inPlan = -1; // the group whose plan ws.plan holds
    const bool sjis = o.kanji == QR_KANJI_SHIFT_JIS;
    const bool fnc1 = o.fnc1 != QR_FNC1_NONE;
    for (int k = 0; k <= d.lastVersion - d.firstVersion; ++k) {
        const int v = d.preference[k];
        const int g = d.modeGroup[v];
        if (v < o.min_version || v > o.max_version || g >= MAX_PREFERENCE_GROUPS ||
            DataWords(d, v, o.level) == 0 ||
            static_cast<size_t>(n) > MostTextBytes(d, v, v, o.level, eciBits)) {
            continue;
        }
        if (planned[g] == GROUP_NOT_PLANNED) {
            planned[g] = PlanSegments(bytes, n, d.modes[g], sjis, ws.plan, fnc1);
            inPlan = g;
        }
        if (planned[g] < 0 || eciBits + planned[g] > DataCapacityBits(d, v, o.level)) {
            continue;
        }
        if (inPlan != g) {
            PlanSegments(bytes, n, d.modes[g], sjis, ws.plan, fnc1);
        }
        bits = eciBits + planned[g];
        return v;
    }
    return 0;
}

// The stream of a chosen version whose plan ws.plan holds (`bits` with the
// headers): the bitmap's size, the level raised, then the headers and the
// planned segments. Inlined into both stream writers (qr_encode's and the
// forced mode's): outlined, it would cost qr_encode's code.
QR_ALWAYS_INLINE inline int WriteChosen(const SymbolDescription &d, const qr_options &o,
                                        const unsigned char *bytes, int n, const Workspace &ws,
                                        size_t bitmapBytes, int eciBits, bool fnc1, int version,
                                        int bits, Stream &out) {
    const size_t modules = static_cast<size_t>(DescriptionWidth(*d.layout, version)) *
                           static_cast<size_t>(DescriptionHeight(*d.layout, version));
    if (bitmapBytes < (modules + 7) / 8) {
        return QR_ERROR_BUFFER;
    }
    // Raise the level as far as the version's capacity allows, among the
    // levels that the version has: a level it lacks has no capacity, which
    // an empty text must not take for enough (M1 to M3 have no level Q).
    int level = o.level;
    if (o.boost_level) {
        for (int l = LEVEL_H; l > level; --l) {
            if (DataCapacityBits(d, version, l) >= (bits > 0 ? bits : 1)) {
                level = l;
                break;
            }
        }
    }

    // Write the stream over the data codewords of the version alone: the
    // structured append header, the ECI header, the FNC1 indicator (and
    // application indicator), then the planned segments. The headers fit:
    // `bits` counts them, and the options were checked.
    const int capacityBits = DataCapacityBits(d, version, level);
    memset(ws.data, 0, static_cast<size_t>(DataWords(d, version, level)));
    BitWriter w(ws.data, 0);
    if (o.sa_count != 0) {
        w.PutField(d.structuredAppend, d.eci.indicatorBits);
        w.PutField(
            static_cast<uint32_t>((o.sa_index << 12) | ((o.sa_count - 1) << 8) | o.sa_parity),
            SA_FIELD_BITS);
    }
    if (o.eci != QR_ECI_NONE) {
        PutEciHeader(w, d.eci, o.eci);
    }
    if (o.fnc1 == QR_FNC1_GS1) {
        w.PutField(d.fnc1.first, d.fnc1.indicatorBits);
    } else if (o.fnc1 == QR_FNC1_AIM) {
        w.PutField(d.fnc1.second, d.fnc1.indicatorBits);
        w.PutField(static_cast<uint32_t>(o.fnc1_application), FNC1_APPLICATION_BITS);
    }
    const int pos = WritePlannedSegments(bytes, n, d.modes[d.modeGroup[version]], ws.plan, w,
                                         eciBits, capacityBits, fnc1);
    if (pos < 0 || pos != bits) {
        return QR_ERROR_TOO_LONG; // never reached: the plan fits by construction
    }
    out = Stream{version, level, bits};
    return 0;
}

// Segments the text, chooses the version (and the level, when boosted) and
// writes the data stream into the workspace. Returns 0 or a QR_ERROR_*. A
// function of its own, so that its locals are off the stack before the
// layout runs.
QR_NOINLINE int WriteStream(const SymbolDescription &d, const qr_options &o,
                            const unsigned char *bytes, size_t length, const Workspace &ws,
                            size_t bitmapBytes, Stream &out) {
    // The workspace has room for the plan of the longest text that
    // max_version can hold (a plan byte for each text byte); a longer text
    // cannot fit.
    const int eciBits = HeaderBits(d, o);
    const bool fnc1 = o.fnc1 != QR_FNC1_NONE;
    if (length > ws.planBytes || SegmentPlanBytes(static_cast<int>(length)) > ws.planBytes) {
        return QR_ERROR_TOO_LONG;
    }
    const int n = static_cast<int>(length);

    // Segment and choose the version: the shortest segmentation for the
    // data modes of each run of versions that share them, until one of the
    // run's versions holds it. No mode packs more than 3 digits into 10 bits:
    // a run is not planned for a text longer than its largest version can
    // hold whatever its segmentation, so such a text is refused before a
    // byte of it is read.
    int version = 0;
    int bits = 0;
    const bool inOrder = kWithPreference && d.preference != nullptr;
    if (inOrder) {
        version = ChooseInOrder(d, o, bytes, n, eciBits, ws, bits);
    }
    for (int v = inOrder ? o.max_version + 1 : o.min_version; v <= o.max_version && version == 0;) {
        const int last = LastOfModeGroup(d, v, o.max_version);
        if (length <= MostTextBytes(d, v, last, o.level, eciBits)) {
            const int planned = PlanSegments(bytes, n, d.modes[d.modeGroup[v]],
                                             o.kanji == QR_KANJI_SHIFT_JIS, ws.plan, fnc1);
            if (planned >= 0) {
                bits = eciBits + planned;
                version = SmallestVersion(d, bits, o.level, v, last);
            }
        }
        v = last + 1;
    }
    if (version == 0) {
        return QR_ERROR_TOO_LONG;
    }
    return WriteChosen(d, o, bytes, n, ws, bitmapBytes, eciBits, fnc1, version, bits, out);
}

// Whether a version of the options' range has the mode (Micro QR M1 writes
// digits only, M2 no bytes or Kanji).
bool ModeOffered(const SymbolDescription &d, const qr_options &o, unsigned mode) {
    for (int v = o.min_version; v <= o.max_version; ++v) {
        if (d.modes[d.modeGroup[v]].countBits[mode] != 0) {
            return true;
        }
    }
    return false;
}

// qr_encode_mode's stream: the plan of one run of `mode` over the whole text
// (an empty text has none), then the first version of the range, in the
// family's order, that has the mode and holds that segment with the headers;
// the rest as WriteStream. Returns 0 or a QR_ERROR_*.
QR_NOINLINE int WriteForcedStream(const SymbolDescription &d, const qr_options &o, unsigned mode,
                                  const unsigned char *bytes, size_t length, const Workspace &ws,
                                  size_t bitmapBytes, Stream &out) {
    if (!ModeOffered(d, o, mode)) {
        return QR_ERROR_ARGUMENT;
    }
    // As in WriteStream, a text longer than the plan cannot fit: refused
    // before a byte of it is read.
    if (length > ws.planBytes) {
        return QR_ERROR_TOO_LONG;
    }
    const int n = static_cast<int>(length);
    const bool fnc1 = o.fnc1 != QR_FNC1_NONE;
    const int count = ForcedCount(bytes, n, mode, fnc1);
    if (count < 0) {
        return QR_ERROR_MODE;
    }
    PlanOneRun(n, mode, ws.plan);
    const int eciBits = HeaderBits(d, o);
    const bool inOrder = kWithPreference && d.preference != nullptr;
    for (int k = 0; k <= d.lastVersion - d.firstVersion; ++k) {
        const int v = inOrder ? d.preference[k] : d.firstVersion + k;
        const int segment = OneSegmentBits(d.modes[d.modeGroup[v]], mode, count);
        if (v < o.min_version || v > o.max_version || segment < 0) {
            continue;
        }
        const int bits = eciBits + (n > 0 ? segment : 0);
        if (SmallestVersion(d, bits, o.level, v, v) == v) {
            return WriteChosen(d, o, bytes, n, ws, bitmapBytes, eciBits, fnc1, v, bits, out);
        }
    }
    return QR_ERROR_TOO_LONG;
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
    options->family = QR_FAMILY_QR;
    options->fnc1 = QR_FNC1_NONE;
    options->fnc1_application = 0;
    options->sa_count = 0;
    options->sa_index = 0;
    options->sa_parity = 0;
}

extern "C" size_t qr_workspace_bytes(int max_version) {
    if (max_version < 1 || max_version > QR_VERSION_MAX_FULL) {
        return 0;
    }
    return QrWorkspaceOf(max_version).total;
}

extern "C" int qr_module_at(const unsigned char *bitmap, int width, int x, int y) {
    if (bitmap == nullptr || width <= 0 || x < 0 || y < 0 || x >= width || y >= width) {
        return 0;
    }
    const size_t k = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return (bitmap[k / 8] >> (7 - k % 8)) & 1;
}

namespace qrenc {
namespace {

static_assert(QR_MODE_NUMERIC == MODE_NUMERAL && QR_MODE_ALPHANUMERIC == MODE_ALPHABET &&
                  QR_MODE_BYTE == MODE_8BIT && QR_MODE_KANJI == MODE_KANJI,
              "the public mode numbers are the segment modes");

// Characters of a mode other than numeric that `bits` bits of segment body
// hold (ISO/IEC 18004 7.4.4 to 7.4.6): 2 alphanumeric characters in 11 bits
// (1 in 6), a byte in 8, a Kanji character in 13. Digits: MaxTextBytes.
int CharactersIn(int bits, int mode) {
    switch (mode) {
    case MODE_ALPHABET:
        return bits / 11 * 2 + (bits % 11 >= 6 ? 1 : 0);
    case MODE_8BIT:
        return bits / 8;
    default:
        return bits / 13;
    }
}

} // namespace
} // namespace qrenc

extern "C" int qr_capacity(const qr_options *options, int version, int mode) {
    const SymbolDescription *family = options != nullptr ? FamilyOf(options->family) : nullptr;
    if (family == nullptr || mode < QR_MODE_NUMERIC || mode > QR_MODE_KANJI) {
        return QR_ERROR_ARGUMENT;
    }
    const SymbolDescription &d = *family;
    qr_options o = *options;
    o.min_version = version;
    o.max_version = version;
    if (!ValidOptions(d, o) || DataWords(d, version, o.level) == 0) {
        return QR_ERROR_ARGUMENT;
    }
    const ModeBits &modes = d.modes[d.modeGroup[version]];
    const int countBits = modes.countBits[mode];
    const int bits = DataCapacityBits(d, version, o.level) - HeaderBits(d, o);
    const int body = bits - modes.indicatorBits - countBits;
    if (countBits == 0 || body < 0) {
        return 0;
    }
    const int most = (1 << countBits) - 1; // what the count indicator can state
    const int fit = mode == MODE_NUMERAL ? MaxTextBytes(bits, modes) : CharactersIn(body, mode);
    return fit < most ? fit : most;
}

extern "C" int qr_symbol_size(int family, int version, int *width, int *height) {
    const SymbolDescription *d = FamilyOf(family);
    if (d == nullptr || version < d->firstVersion || version > d->lastVersion) {
        return QR_ERROR_ARGUMENT;
    }
    if (width != nullptr) {
        *width = DescriptionWidth(*d->layout, version);
    }
    if (height != nullptr) {
        *height = DescriptionHeight(*d->layout, version);
    }
    return 0;
}

namespace qrenc {
namespace {

// What the front of qr_encode hands to the tail: the symbol chosen and the
// buffers of the one tail.
struct Chosen {
    const SymbolDescription *d;
    TailBuffers buffers;
    int version, level, bits, mask, family;
};

// The front of qr_encode and qr_encode_mode (kForced, with `mode`): checks,
// the workspace, then segmentation, version and the data stream (WriteStream
// or WriteForcedStream). Returns 0 or a QR_ERROR_*. Inlined into a function
// of its own for each entry, so that the options' copy and the workspace's
// carving are off the stack while the layout runs.
template <bool kForced>
QR_ALWAYS_INLINE inline int ChooseWith(unsigned mode, const qr_options *options, const void *text,
                                       size_t length, void *workspace, size_t workspace_bytes,
                                       unsigned char *bitmap, size_t bitmap_bytes, Chosen &chosen) {
    const SymbolDescription *family = options != nullptr ? FamilyOf(options->family) : nullptr;
    if (family == nullptr) {
        return QR_ERROR_ARGUMENT;
    }
    const SymbolDescription &d = *family;
    const qr_options o = Normalised(d, *options);
    if (bitmap == nullptr || workspace == nullptr || (text == nullptr && length > 0) ||
        !ValidOptions(d, o)) {
        return QR_ERROR_ARGUMENT;
    }
    Workspace ws;
    if (!CarveWorkspace(d, workspace, workspace_bytes, o.max_version, ws)) {
        return QR_ERROR_BUFFER;
    }
    Stream st;
    const auto *bytes = static_cast<const unsigned char *>(text);
    int failed;
    if constexpr (kForced) {
        failed = WriteForcedStream(d, o, mode, bytes, length, ws, bitmap_bytes, st);
    } else {
        failed = WriteStream(d, o, bytes, length, ws, bitmap_bytes, st);
    }
    if (failed != 0) {
        return failed;
    }
    // The codewords are staged in the bitmap.
    chosen = Chosen{&d,         TailBuffers{ws.data, ws.eccWork, bitmap, ws.scratch, bitmap},
                    st.version, st.level,
                    st.bits,    o.mask,
                    o.family};
    return 0;
}

QR_NOINLINE int ChooseSymbol(const qr_options *options, const void *text, size_t length,
                             void *workspace, size_t workspace_bytes, unsigned char *bitmap,
                             size_t bitmap_bytes, Chosen &chosen) {
    return ChooseWith<false>(0, options, text, length, workspace, workspace_bytes, bitmap,
                             bitmap_bytes, chosen);
}

QR_NOINLINE int ChooseForcedSymbol(unsigned mode, const qr_options *options, const void *text,
                                   size_t length, void *workspace, size_t workspace_bytes,
                                   unsigned char *bitmap, size_t bitmap_bytes, Chosen &chosen) {
    if (mode > MODE_KANJI) { // a negative mode too
        return QR_ERROR_ARGUMENT;
    }
    return ChooseWith<true>(mode, options, text, length, workspace, workspace_bytes, bitmap,
                            bitmap_bytes, chosen);
}

// Both entries: the buffers checked and cleared, the front (ChooseSymbol,
// or ChooseForcedSymbol with `mode`), then the one tail and the symbol's
// information.
template <bool kForced>
inline int EncodeWith(unsigned mode, const qr_options *options, const void *text,
                                       size_t length, void *workspace, size_t workspace_bytes,
                                       unsigned char *bitmap, size_t bitmap_bytes,
                                       qr_symbol_info *info) {
    if (BuffersOverlap(text, length, workspace, workspace_bytes, bitmap, bitmap_bytes)) {
        return QR_ERROR_ARGUMENT;
    }
    if (bitmap != nullptr) {
        FillBytes(bitmap, 0, bitmap_bytes);
    }
    if (info != nullptr) {
        memset(info, 0, sizeof *info);
    }
    Chosen c;
    int failed;
    if constexpr (kForced) {
        failed = ChooseForcedSymbol(mode, options, text, length, workspace, workspace_bytes, bitmap,
                                    bitmap_bytes, c);
    } else {
        failed = ChooseSymbol(options, text, length, workspace, workspace_bytes, bitmap,
                              bitmap_bytes, c);
    }
    if (failed != 0) {
        return failed;
    }
    // The one tail.
    const SymbolDescription &d = *c.d;
    const int mask = FinishSymbol(d, c.version, c.level, c.mask, c.bits, c.buffers);
    if (mask < 0) {
        // The tail refused what the checks let through, before it staged a
        // codeword in the bitmap: no symbol, and the bitmap still all 0.
        return QR_ERROR_ARGUMENT;
    }
    const int width = DescriptionWidth(*d.layout, c.version);
    if (info != nullptr) {
        info->version = c.version;
        info->width = width;
        info->level = c.level;
        info->mask = mask;
        info->data_bits = c.bits;
        info->height = DescriptionHeight(*d.layout, c.version);
        info->family = c.family;
    }
    return width;
}

} // namespace
} // namespace qrenc

extern "C" int qr_encode(const qr_options *options, const void *text, size_t length,
                         void *workspace, size_t workspace_bytes, unsigned char *bitmap,
                         size_t bitmap_bytes, qr_symbol_info *info) {
    return EncodeWith<false>(0, options, text, length, workspace, workspace_bytes, bitmap,
                             bitmap_bytes, info);
}

// In a section of its own (-ffunction-sections), which a program that calls
// qr_encode alone leaves out of its link.
extern "C" int qr_encode_mode(const qr_options *options, int mode, const void *text, size_t length,
                              void *workspace, size_t workspace_bytes, unsigned char *bitmap,
                              size_t bitmap_bytes, qr_symbol_info *info) {
    return EncodeWith<true>(static_cast<unsigned>(mode), options, text, length, workspace,
                            workspace_bytes, bitmap, bitmap_bytes, info);
}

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

// Greedy: each part takes the longest text from its start that one symbol
// holds with the header. A part of a text never needs more bits than the
// text (its breaks keep every Shift JIS character as the whole text reads
// it), so "holds" is monotone in both ends and the greedy split has the
// fewest parts; the longest part is found by bisection.
extern "C" int qr_sa_split(const qr_options *options, const void *text, size_t length,
                           int max_parts, size_t *ends, void *workspace, size_t workspace_bytes) {
    const SymbolDescription *family = options != nullptr ? FamilyOf(options->family) : nullptr;
    // The ends are written while the text is read and the workspace used:
    // none of the three may share a byte with another.
    if (family == nullptr || family->structuredAppend == 0 || ends == nullptr ||
        workspace == nullptr || (text == nullptr && length > 0) || max_parts < 2 ||
        max_parts > SA_MAX_SYMBOLS) {
        return QR_ERROR_ARGUMENT;
    }
    const size_t endsBytes = static_cast<size_t>(max_parts) * sizeof *ends;
    if (Overlap(text, length, workspace, workspace_bytes) ||
        Overlap(text, length, ends, endsBytes) ||
        Overlap(workspace, workspace_bytes, ends, endsBytes)) {
        return QR_ERROR_ARGUMENT;
    }
    const SymbolDescription &d = *family;
    qr_options o = Normalised(d, *options);
    o.sa_count = 0;
    o.sa_index = 0;
    o.sa_parity = 0;
    if (!ValidOptions(d, o)) {
        return QR_ERROR_ARGUMENT;
    }
    Workspace ws;
    if (!CarveWorkspace(d, workspace, workspace_bytes, o.max_version, ws)) {
        return QR_ERROR_BUFFER;
    }
    const unsigned char *bytes = static_cast<const unsigned char *>(text);
    Stream st;
    if (WriteStream(d, o, bytes, length, ws, static_cast<size_t>(-1), st) == 0) {
        ends[0] = length;
        return 1;
    }
    o.sa_count = 2; // the header's length is the same for every count
    const BreakRule rule{WholeTextIsUtf8(bytes, length), o.kanji == QR_KANJI_SHIFT_JIS};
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
        const size_t reach = length - start <= ws.planBytes ? length - start : ws.planBytes + 1;
        size_t good = start, bad = start + reach + 1;
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            const size_t end = BreakAtOrBefore(bytes, length, start, mid, rule);
            if (end == start || WriteStream(d, o, bytes + start, end - start, ws,
                                            static_cast<size_t>(-1), st) == 0) {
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
