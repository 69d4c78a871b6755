// table.h - the firmware test table: texts of every kind at every level over
// a spread of versions, encoded with qr_encode, one line per symbol with a
// digest of its bitmap. The boards (firmware_main.cpp) and the host
// (host_table.cpp) print it from the same code, and their lines must be equal.
#ifndef QR_FIRMWARE_TABLE_H
#define QR_FIRMWARE_TABLE_H

#include "qr_encode.h"

#include <stddef.h>
#include <stdint.h>

namespace qrfw {

// ISO/IEC 18004 data modules of a version: the symbol's modules less the
// finder patterns with their separators and format information (192 + 31),
// the timing patterns outside them, the alignment patterns (less their
// overlap with the timing patterns) and, from version 7, the version
// information (36).
constexpr int RawDataModules(int version) {
    const int w = QR_WIDTH_OF(version);
    const int n = version == 1 ? 0 : version / 7 + 2; // alignment centres per row
    const int alignment = version == 1 ? 0 : 25 * (n * n - 3) - 10 * (n - 2);
    return w * w - 192 - 31 - 2 * (w - 16) - alignment - (version >= 7 ? 36 : 0);
}

// Bytes of the long ("fill") text at a version and level: a share of the
// symbol's codewords below the level's data share at every version (about
// 73, 61, 45 and 34 percent at least), less 4 bytes for the mode, count and
// ECI headers, so that the text fits in byte mode, the longest segmentation.
constexpr size_t FillBytes(int version, int level) {
    const int percent[4] = {60, 50, 36, 28};
    return static_cast<size_t>(RawDataModules(version) / 8 * percent[level] / 100 - 4);
}

// Bytes of the longest text for symbols up to a max_version and a
// terminating NUL: what an encoder that needs its text in RAM as a C string
// (the peer) copies it into. qr_encode reads the table's texts where they
// lie, in flash.
constexpr size_t TextBytes(int maxVersion) {
    return FillBytes(maxVersion, LEVEL_L) + 1;
}

// The largest max_version whose encoder buffers (`bufferBytes`) fit `budget`
// bytes, or 0.
constexpr int LargestFittingVersion(size_t (*bufferBytes)(int), size_t budget) {
    for (int v = QR_VERSION_MAX_FULL; v >= 1; --v) {
        if (bufferBytes(v) <= budget) {
            return v;
        }
    }
    return 0;
}

// Symbol families of the table: each family brings its spread of versions
// (table.cpp) and its options (MakeOptions). rMQR rows follow the QR Code
// rows where qr_encode's buffers for the max_version hold any rMQR symbol.
// Micro QR joins the same way.
enum Family { FAMILY_QR, FAMILY_RMQR, FAMILIES };

// One symbol of the table.
struct Entry {
    int family;  // Family
    int version; // forced: min_version = max_version = version
    int level;
    int kind;  // TextKind
    bool fill; // the long text, else the short one
};

enum TextKind { NUMERIC, ALPHANUMERIC, BYTES_ECI, KANJI_MIXED, TEXT_KINDS };

// Versions in the table at most: the spread and the largest that fits.
constexpr int MAX_TABLE_VERSIONS = 17;

// Symbols of the table for a board whose buffers hold max_version, of the
// first `families` families (an encoder of QR Code alone asks for 1).
int EntryCount(int maxVersion, int families = FAMILIES);
Entry EntryAt(int maxVersion, int index);

// The entry's text, in constant storage (flash on a board), and its length
// in `length`. The text is not NUL-terminated.
const unsigned char *TextOf(const Entry &e, size_t &length);
qr_options MakeOptions(const Entry &e);

// The line of one result: "symbol qr v<version> <level> <kind> <fill|short>:
// width .. mask .. bits .. digest .."
// or "symbol <entry>: error <code>", with a newline. `line` holds 128 bytes.
void FormatSymbol(const Entry &e, int result, const qr_symbol_info &info,
                  const unsigned char *bitmap, char *line);

// Small text builder without printf, for the boards' other lines too.
struct Line {
    char *p;
    explicit Line(char *buffer) : p(buffer) {
        *p = '\0';
    }
    Line &Text(const char *s);
    Line &Char(char c);
    Line &Number(uint64_t n);
    Line &Hex(uint32_t n, int digits);
};

} // namespace qrfw

#endif // QR_FIRMWARE_TABLE_H
