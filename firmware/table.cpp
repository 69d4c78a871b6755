// table.cpp - the firmware test table, shared by the boards and the host.
#include "table.h"

namespace qrfw {
namespace {

// QR Code versions the table covers, where the board's buffers hold them:
// both ends, the first with version information (7), the count-indicator
// group bounds (9/10, 26/27), the first whose columns take three 64-bit
// words in the mask search (28, width 129) and a spread between. The largest version that fits is
// added.
constexpr int SPREAD[] = {1, 2, 6, 7, 9, 10, 13, 17, 21, 25, 26, 27, 28, 32, 36, 40};
constexpr int SPREAD_COUNT = sizeof SPREAD / sizeof SPREAD[0];
static_assert(SPREAD_COUNT + 1 <= MAX_TABLE_VERSIONS, "MAX_TABLE_VERSIONS counts the spread");
constexpr int LEVELS = 4;
constexpr int PER_VERSION = 2 * LEVELS; // the fill and the short text at each level

// Versions of the table for a max_version, in increasing order.
int Versions(int maxVersion, int *out) {
    int n = 0;
    for (int i = 0; i < SPREAD_COUNT && SPREAD[i] <= maxVersion; ++i) {
        out[n++] = SPREAD[i];
    }
    if (maxVersion >= 1 && (n == 0 || out[n - 1] != maxVersion)) {
        out[n++] = maxVersion;
    }
    return n;
}

// A deterministic byte sequence (a linear congruential generator).
struct Random {
    uint32_t state;
    constexpr unsigned Next(unsigned bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % bound;
    }
};

constexpr char ALPHANUMERIC_SET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// The long text of a kind: digits; the alphanumeric set; every byte value
// (NUL included); Shift JIS Kanji pairs between runs of digits, capitals and
// lower-case letters, so that the segmentation switches modes.
constexpr size_t FillText(int kind, size_t length, uint32_t seed, unsigned char *t) {
    Random r{seed};
    size_t n = 0;
    while (n < length) {
        switch (kind) {
        case NUMERIC:
            t[n++] = static_cast<unsigned char>('0' + r.Next(10));
            break;
        case ALPHANUMERIC:
            t[n++] = static_cast<unsigned char>(ALPHANUMERIC_SET[r.Next(45)]);
            break;
        case BYTES_ECI:
            t[n++] = static_cast<unsigned char>(r.Next(256));
            break;
        default: { // KANJI_MIXED: a run of 1 to 12 of one class
            const unsigned cls = r.Next(4), run = 1 + r.Next(12);
            for (unsigned i = 0; i < run && n < length; ++i) {
                if (cls == 0 && n + 2 <= length) { // Kanji 0x889F..0x9FFC, trail 0x40..0xFC
                    t[n++] = static_cast<unsigned char>(0x89 + r.Next(0x9F - 0x89));
                    t[n++] = static_cast<unsigned char>(0x40 + r.Next(0x3F));
                } else if (cls == 1) {
                    t[n++] = static_cast<unsigned char>('0' + r.Next(10));
                } else if (cls == 2) {
                    t[n++] = static_cast<unsigned char>(ALPHANUMERIC_SET[10 + r.Next(26)]);
                } else {
                    t[n++] = static_cast<unsigned char>('a' + r.Next(26));
                }
            }
        }
        }
    }
    return n;
}

// One long stream of each kind, built at compile time so that it lies in
// flash on a board and takes none of its RAM (which version 40's buffers
// need on a 16 KB board). The text of an entry is a piece of its kind's
// stream: FILL_STARTS places to start from, chosen by the entry, and the
// entry's length.
constexpr size_t FILL_STARTS = 64;
constexpr size_t FILL_STREAM_BYTES = FillBytes(QR_VERSION_MAX_FULL, LEVEL_L) + FILL_STARTS;
struct FillStreams {
    unsigned char text[TEXT_KINDS][FILL_STREAM_BYTES];
};
constexpr FillStreams MakeFillStreams() {
    FillStreams f{};
    for (int kind = 0; kind < TEXT_KINDS; ++kind) {
        FillText(kind, FILL_STREAM_BYTES, static_cast<uint32_t>(2026 + kind), f.text[kind]);
    }
    return f;
}
constexpr FillStreams FILL_STREAMS = MakeFillStreams();

// The piece of `kind`'s stream of `length` bytes from the start that `seed`
// picks.
const unsigned char *FillPiece(int kind, size_t length, uint32_t seed, size_t &out) {
    out = length;
    return FILL_STREAMS.text[kind] + seed % FILL_STARTS;
}

// Short texts that fit version 1 at level H in their mode.
struct ShortText {
    const char *bytes;
    size_t length;
};
const ShortText SHORT_TEXTS[TEXT_KINDS] = {
    {"3141592653589793", 16},
    {"QR CODE 18", 10},
    {"\0\xff"
     "ab\x80",
     5},
    {"\x93\xfa\x96\x7b", 4}, // two Kanji in Shift JIS
};

// FNV-1a over the bitmap: one 32-bit word that any changed module changes.
uint32_t Digest(const unsigned char *bytes, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ bytes[i]) * 16777619u;
    }
    return h;
}

// rMQR sizes of the table: the smallest area (R11x27), the longest of one
// height (R7x139), one between (R13x77) and the largest (R17x139), with their
// data codewords at M and H; one text at each level, the kinds in turn. The
// text takes 40% of the data codewords less 3 bytes for the headers (at
// least 1 byte), so that it fits in byte mode behind an ECI header.
struct RmqrRow {
    int version;
    int data[2]; // M, H
};
constexpr RmqrRow RMQR_SPREAD[] = {{11, {7, 5}}, {5, {44, 24}}, {20, {53, 29}}, {32, {152, 76}}};
constexpr int RMQR_COUNT = 2 * static_cast<int>(sizeof RMQR_SPREAD / sizeof RMQR_SPREAD[0]);

constexpr size_t RmqrFillBytes(const RmqrRow &r, int high) {
    return r.data[high] * 40 / 100 > 4 ? static_cast<size_t>(r.data[high] * 40 / 100 - 3) : 1;
}

// Whether qr_encode's buffers of a max_version hold every rMQR symbol of the
// table.
constexpr bool RmqrFits(int maxVersion) {
    return QR_WORKSPACE_BYTES(maxVersion) >= QR_RMQR_WORKSPACE_BYTES &&
           QR_BITMAP_BYTES(maxVersion) >= QR_RMQR_BITMAP_BYTES;
}
static_assert(RmqrFillBytes(RMQR_SPREAD[3], 0) <= FillBytes(QR_VERSION_MAX_FULL, LEVEL_L),
              "the rMQR texts are pieces of the fill streams");

} // namespace

int EntryCount(int maxVersion, int families) {
    int versions[SPREAD_COUNT + 1];
    const int qr = Versions(maxVersion, versions) * PER_VERSION;
    return qr + (families > FAMILY_RMQR && RmqrFits(maxVersion) ? RMQR_COUNT : 0);
}

Entry EntryAt(int maxVersion, int index) {
    int versions[SPREAD_COUNT + 1];
    const int qr = Versions(maxVersion, versions) * PER_VERSION;
    Entry e;
    if (index >= qr) { // rMQR
        const int r = (index - qr) / 2, high = (index - qr) % 2;
        e.family = FAMILY_RMQR;
        e.version = RMQR_SPREAD[r].version;
        e.level = high ? LEVEL_H : LEVEL_M;
        e.fill = true;
        e.kind = (r + high) % TEXT_KINDS;
        return e;
    }
    const int v = index / PER_VERSION, k = index % PER_VERSION;
    e.family = FAMILY_QR;
    e.version = versions[v];
    e.level = k % LEVELS;
    e.fill = k < LEVELS;
    e.kind = (v + k) % TEXT_KINDS; // every kind meets every level across versions
    return e;
}

const unsigned char *TextOf(const Entry &e, size_t &length) {
    if (e.family == FAMILY_RMQR) {
        size_t bytes = 0;
        for (const RmqrRow &r : RMQR_SPREAD) {
            bytes = r.version == e.version ? RmqrFillBytes(r, e.level == LEVEL_H) : bytes;
        }
        return FillPiece(e.kind, bytes, static_cast<uint32_t>(5000 + e.version * 8 + e.level),
                         length);
    }
    if (e.fill) {
        return FillPiece(e.kind, FillBytes(e.version, e.level),
                         static_cast<uint32_t>(e.version * 64 + e.level * 8 + e.kind), length);
    }
    const ShortText &s = SHORT_TEXTS[e.kind];
    length = s.length;
    return reinterpret_cast<const unsigned char *>(s.bytes);
}

qr_options MakeOptions(const Entry &e) {
    qr_options o;
    qr_options_init(&o);
    o.family = e.family == FAMILY_RMQR ? QR_FAMILY_RMQR : QR_FAMILY_QR;
    o.level = e.level;
    o.min_version = o.max_version = e.version;
    o.kanji = e.kind == KANJI_MIXED ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
    o.eci = e.kind == BYTES_ECI ? QR_ECI_UTF8 : QR_ECI_NONE;
    if (!e.fill && e.family == FAMILY_QR) { // the short texts also try each mask by hand
        o.mask = (e.version + e.level) % 8;
    }
    return o;
}

void FormatSymbol(const Entry &e, int result, const qr_symbol_info &info,
                  const unsigned char *bitmap, char *line) {
    static const char *const KIND_NAMES[TEXT_KINDS] = {"numeric", "alphanumeric", "bytes-eci",
                                                       "kanji-mixed"};
    static const char *const FAMILY_NAMES[FAMILIES] = {"qr", "rmqr"};
    Line l(line);
    l.Text("symbol ")
        .Text(FAMILY_NAMES[e.family])
        .Text(" v")
        .Number(static_cast<uint64_t>(e.version))
        .Text(" ")
        .Char("LMQH"[e.level]);
    l.Text(" ").Text(KIND_NAMES[e.kind]).Text(e.fill ? " fill" : " short").Text(": ");
    if (result < 0) {
        l.Text("error -").Number(static_cast<uint64_t>(-result)).Text("\n");
        return;
    }
    l.Text("width ").Number(static_cast<uint64_t>(result));
    l.Text(" mask ").Number(static_cast<uint64_t>(info.mask));
    l.Text(" bits ").Number(static_cast<uint64_t>(info.data_bits));
    const size_t modules = static_cast<size_t>(result) * static_cast<size_t>(info.height);
    l.Text(" digest ").Hex(Digest(bitmap, (modules + 7) / 8), 8).Text("\n");
}

Line &Line::Text(const char *s) {
    while (*s) {
        *p++ = *s++;
    }
    *p = '\0';
    return *this;
}

Line &Line::Char(char c) {
    *p++ = c;
    *p = '\0';
    return *this;
}

Line &Line::Number(uint64_t n) {
    char digits[20];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (k > 0) {
        *p++ = digits[--k];
    }
    *p = '\0';
    return *this;
}

Line &Line::Hex(uint32_t n, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        *p++ = "0123456789abcdef"[(n >> (4 * i)) & 15];
    }
    *p = '\0';
    return *this;
}

} // namespace qrfw
