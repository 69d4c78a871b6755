/*
 * Reads a QR symbol back from a packed bitmap and returns its version, level, mask and unmasked
 * codewords, or a text saying which rule the symbol breaks. ReadSymbol drives the work: it checks
 * the width, compares the fixed patterns, decodes the format word, and then walks the data modules
 * using the mask found there. Expected format and version words are computed here and compared
 * exactly, so damaged modules are reported, not corrected. Deinterleave and IsReedSolomonCodeword
 * are separate later steps that split the codewords into blocks and test a block's error
 * correction.
 */
#include "symbol_reader.h"

#include <algorithm>
#include <cstdlib>

namespace qrtest {
namespace {

// Alignment pattern centre coordinates of versions 1 to 40 (ISO/IEC 18004,
// annex E, table E.1); version 1 has none.
const std::vector<int> kAlignment[41] = {
    {},
    {},
    {6, 18},
    {6, 22},
    {6, 26},
    {6, 30},
    {6, 34},
    {6, 22, 38},
    {6, 24, 42},
    {6, 26, 46},
    {6, 28, 50},
    {6, 30, 54},
    {6, 32, 58},
    {6, 34, 62},
    {6, 26, 46, 66},
    {6, 26, 48, 70},
    {6, 26, 50, 74},
    {6, 30, 54, 78},
    {6, 30, 56, 82},
    {6, 30, 58, 86},
    {6, 34, 62, 90},
    {6, 28, 50, 72, 94},
    {6, 26, 50, 74, 98},
    {6, 30, 54, 78, 102},
    {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110},
    {6, 30, 58, 86, 114},
    {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122},
    {6, 30, 54, 78, 102, 126},
    {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138},
    {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150},
    {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162},
    {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
};
// Codewords of each version (table 1) and the remainder bits that follow them.
const int kTotalCodewords[41] = {
    0,    26,   44,   70,   100,  134,  172,  196,  242,  292,  346,  404,  466,  532,
    581,  655,  733,  815,  901,  991,  1085, 1156, 1258, 1364, 1474, 1588, 1706, 1828,
    1921, 2051, 2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706,
};
const int kRemainderBits[41] = {0, 0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3,
                                4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};

// Remainder of value * x^shift modulo the generator, for the BCH codes of the
// format (15, 5) and version (18, 6) information.
int BchRemainder(int value, int generator, int shift) {
    // The generator's bit length fixes where the division stops: 0x537 has 11 bits, so the loop
    // ends at bit 10 and leaves a remainder of at most 10 bits. The shifted value must stay below
    // 2^31, since the division starts at bit 30.
    int genBits = 0;
    while ((generator >> genBits) != 0) {
        ++genBits;
    }
    int r = value << shift;
    for (int bit = 30; bit >= genBits - 1; --bit) {
        if (((r >> bit) & 1) != 0) {
            r ^= generator << (bit - (genBits - 1));
        }
    }
    return r;
}

int FormatWord(int level, int mask) {
    // Level bits: L 01, M 00, Q 11, H 10.
    static const int kLevelBits[4] = {1, 0, 3, 2};
    // The level index runs L, M, Q, H. For level 0 and mask 0, data is 8, its remainder is 0x3D6,
    // and 0x23D6 ^ 0x5412 gives 0x77C4.
    const int data = (kLevelBits[level] << 3) | mask;
    return ((data << 10) | BchRemainder(data, 0x537, 10)) ^ 0x5412;
}

int VersionWord(int version) {
    return (version << 12) | BchRemainder(version, 0x1F25, 12);
}

bool Masked(int mask, int x, int y) {
    // The conditions are written with i as the row and j as the column, so x and y swap places
    // here. Swapping them back would break the asymmetric masks 1, 2 and 4.
    const int i = y;
    const int j = x;
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Shift-and-add multiplication in GF(256), reducing by 0x11D whenever x outgrows eight bits. For
// example, 0x80 times 2 becomes 0x100, which reduces to 0x1D.
uint8_t GfMultiply(uint8_t a, uint8_t b) {
    unsigned product = 0;
    unsigned x = a;
    for (unsigned y = b; y != 0; y >>= 1) {
        if ((y & 1) != 0) {
            product ^= x;
        }
        x <<= 1;
        if ((x & 0x100) != 0) {
            x ^= 0x11D;
        }
    }
    return static_cast<uint8_t>(product);
}

class Symbol {
  public:
    // Keeps the pointer without copying, so the bitmap must outlive the object. The width is not
    // checked here, although the version derived from it indexes the tables; ReadSymbol rejects
    // bad widths first.
    Symbol(const unsigned char *bitmap, int width)
        : bitmap_(bitmap), width_(width), version_((width - 17) / 4) {}

    bool Dark(int x, int y) const {
        // Rows follow one another without padding, most significant bit first. At width 21, module
        // (3, 1) is bit 24, the top bit of byte 3. Coordinates are not range-checked.
        const int k = y * width_ + x;
        return (bitmap_[k / 8] & (0x80 >> (k % 8))) != 0;
    }

    // Bits read along a list of modules, the first module giving bit 0.
    int Bits(const std::vector<std::pair<int, int>> &modules) const {
        int value = 0;
        for (size_t i = 0; i < modules.size(); ++i) {
            if (Dark(modules[i].first, modules[i].second)) {
                value |= 1 << i;
            }
        }
        return value;
    }

    bool IsFunction(int x, int y) const {
        const int w = width_;
        // The lower left area also takes in the dark module at (8, w - 8), so it is never read as
        // data.
        if ((x < 9 && y < 9) || (x >= w - 8 && y < 9) || (x < 9 && y >= w - 8)) {
            return true; // finders, separators, format information
        }
        if (x == 6 || y == 6) {
            return true; // timing patterns
        }
        if (version_ >= 7 &&
            ((x >= w - 11 && x < w - 8 && y < 6) || (y >= w - 11 && y < w - 8 && x < 6))) {
            return true; // version information
        }
        // Version 1 has an empty list, so the loops do not run and back() is not called on an
        // empty vector.
        const std::vector<int> &centres = kAlignment[version_];
        for (const int cx : centres) {
            for (const int cy : centres) {
                const int last = centres.back();
                if ((cx == 6 && cy == 6) || (cx == 6 && cy == last) || (cx == last && cy == 6)) {
                    continue; // would overlap a finder
                }
                if (std::abs(x - cx) <= 2 && std::abs(y - cy) <= 2) {
                    return true;
                }
            }
        }
        return false;
    }

    int version() const {
        return version_;
    }
    int width() const {
        return width_;
    }

  private:
    const unsigned char *bitmap_;
    int width_;
    int version_;
};

// Returns a description of the first mismatch, or an empty string when all patterns match. Format
// and version information are left to ReadSymbol.
std::string CheckFunctionPatterns(const Symbol &s) {
    const int w = s.width();
    // Finder patterns with their separators.
    const int corners[3][2] = {{0, 0}, {w - 7, 0}, {0, w - 7}};
    for (const auto &c : corners) {
        for (int dy = -1; dy <= 7; ++dy) {
            for (int dx = -1; dx <= 7; ++dx) {
                const int x = c[0] + dx;
                const int y = c[1] + dy;
                // Separators exist on the inward sides of a finder; the outward ones fall off the
                // symbol.
                if (x < 0 || y < 0 || x >= w || y >= w) {
                    continue;
                }
                // The ring number is the larger of the two distances from the finder's centre: 0
                // and 1 are the dark core, 2 is light, 3 is the dark border and 4 is the light
                // separator.
                const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
                const bool dark = ring != 2 && ring != 4;
                if (s.Dark(x, y) != dark) {
                    return "finder or separator module (" + std::to_string(x) + ", " +
                           std::to_string(y) + ")";
                }
            }
        }
    }
    for (int i = 8; i < w - 8; ++i) {
        if (s.Dark(i, 6) != (i % 2 == 0) || s.Dark(6, i) != (i % 2 == 0)) {
            return "timing module " + std::to_string(i);
        }
    }
    const std::vector<int> &centres = kAlignment[s.version()];
    for (const int cx : centres) {
        for (const int cy : centres) {
            const int last = centres.back();
            if ((cx == 6 && cy == 6) || (cx == 6 && cy == last) || (cx == last && cy == 6)) {
                continue;
            }
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    // Dark centre, light ring at distance 1, dark ring at distance 2. On row or
                    // column 6 this agrees with the timing pattern, so both checks can hold.
                    const bool dark = std::max(std::abs(dx), std::abs(dy)) != 1;
                    if (s.Dark(cx + dx, cy + dy) != dark) {
                        return "alignment pattern at (" + std::to_string(cx) + ", " +
                               std::to_string(cy) + ")";
                    }
                }
            }
        }
    }
    if (!s.Dark(8, w - 8)) {
        return "the dark module (8, 4V + 9)";
    }
    return "";
}

} // namespace

// A version outside 1 to 40 gives the same empty list as version 1. Both references point to
// static storage and stay valid.
const std::vector<int> &AlignmentCentres(int version) {
    static const std::vector<int> none;
    return version >= 1 && version <= 40 ? kAlignment[version] : none;
}

int TotalCodewords(int version) {
    return version >= 1 && version <= 40 ? kTotalCodewords[version] : 0;
}

// Stops at the first problem, leaving the later fields as they were. The bitmap must hold at least
// width * width bits.
SymbolReading ReadSymbol(const unsigned char *bitmap, int width) {
    SymbolReading reading;
    if (width < 21 || width > 177 || (width - 17) % 4 != 0) {
        reading.problem = "width " + std::to_string(width) + " is not that of versions 1 to 40";
        return reading;
    }
    reading.version = (width - 17) / 4;
    const Symbol s(bitmap, width);
    const int w = width;
    reading.problem = CheckFunctionPatterns(s);
    if (!reading.problem.empty()) {
        return reading;
    }

    // Format information, both copies, bit 0 first (ISO/IEC 18004, 7.9.1).
    std::vector<std::pair<int, int>> first, second;
    // Bits 0 to 5 run down column 8; row 6 is skipped because it belongs to the timing pattern, as
    // column 6 is for the bits along row 8.
    for (int i = 0; i <= 5; ++i) {
        first.push_back({8, i});
    }
    first.insert(first.end(), {{8, 7}, {8, 8}, {7, 8}});
    for (int i = 9; i <= 14; ++i) {
        first.push_back({14 - i, 8});
    }
    for (int i = 0; i <= 7; ++i) {
        second.push_back({w - 1 - i, 8});
    }
    // Bit 8 lands on row w - 7, just below the dark module at row w - 8, which is not part of the
    // format word.
    for (int i = 8; i <= 14; ++i) {
        second.push_back({8, w - 15 + i});
    }
    const int format = s.Bits(first);
    if (s.Bits(second) != format) {
        reading.problem = "the two copies of the format information differ";
        return reading;
    }
    // Tries all 32 valid words instead of decoding. The test after the loops relies on level being
    // negative until a match sets it.
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            if (FormatWord(level, mask) == format) {
                reading.level = level;
                reading.mask = mask;
            }
        }
    }
    if (reading.level < 0) {
        reading.problem = "the format information is no valid BCH word";
        return reading;
    }

    // Version information of versions 7 and up, both copies (7.10).
    if (s.version() >= 7) {
        // The two copies are transposes of each other: bit 4 is at (w - 10, 1) in the upper right
        // and at (1, w - 10) in the lower left.
        std::vector<std::pair<int, int>> upperRight, lowerLeft;
        for (int i = 0; i < 18; ++i) {
            upperRight.push_back({w - 11 + i % 3, i / 3});
            lowerLeft.push_back({i / 3, w - 11 + i % 3});
        }
        const int expected = VersionWord(s.version());
        if (s.Bits(upperRight) != expected || s.Bits(lowerLeft) != expected) {
            reading.problem = "wrong version information";
            return reading;
        }
    }

    // Codewords along the two-module columns, from the lower right corner,
    // upward and downward in turn, skipping the vertical timing column (7.7.3).
    const int total = kTotalCodewords[s.version()];
    // Starting from zero matters, because the walk below sets the one bits and never clears any.
    reading.codewords.assign(static_cast<size_t>(total), 0);
    int bit = 0;
    for (int right = w - 1; right >= 1; right -= 2) {
        // Changing the loop variable itself shifts the remaining pairs too, so they start at 5, 3
        // and 1 and column 0 is covered.
        if (right == 6) {
            right = 5;
        }
        // The width is always one more than a multiple of 4, so the first pair goes upward. The
        // alternation survives the skipped column: the pair at 8 goes up and the pair at 5 goes
        // down.
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < w; ++step) {
            const int y = upward ? w - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if (s.IsFunction(x, y)) {
                    continue;
                }
                // A module that differs from its mask bit carries a one. Remainder bits are
                // counted but not stored, and the bound keeps them from writing past the vector.
                if (bit < total * 8 && (s.Dark(x, y) != Masked(reading.mask, x, y))) {
                    reading.codewords[static_cast<size_t>(bit / 8)] |=
                        static_cast<uint8_t>(0x80 >> (bit % 8));
                }
                ++bit;
            }
        }
    }
    // Version 2 must give 44 * 8 + 7 = 359 data modules. A different count means IsFunction is at
    // fault, not the symbol; the codewords stay in the result beside the problem text.
    if (bit != total * 8 + kRemainderBits[s.version()]) {
        reading.problem = "the reader's own module map is wrong: " + std::to_string(bit) + " bits";
    }
    return reading;
}

// The first blocks1 blocks hold data1 data codewords and the blocks2 after them hold one more.
// With blocks1 = 1, data1 = 2 and blocks2 = 1, codewords 0 and 2 go to the first block and 1, 3
// and 4 to the second. Too short an input makes at() throw std::out_of_range; surplus codewords
// are ignored.
std::vector<Block> Deinterleave(const std::vector<uint8_t> &codewords, int blocks1, int data1,
                                int blocks2, int ecc) {
    const int blocks = blocks1 + blocks2;
    std::vector<Block> result(static_cast<size_t>(blocks));
    size_t pos = 0;
    // The extra round at j == data1 serves the longer blocks alone.
    for (int j = 0; j <= data1; ++j) {
        for (int b = 0; b < blocks; ++b) {
            if (j < data1 || b >= blocks1) {
                result[static_cast<size_t>(b)].data.push_back(codewords.at(pos++));
            }
        }
    }
    for (int j = 0; j < ecc; ++j) {
        for (int b = 0; b < blocks; ++b) {
            result[static_cast<size_t>(b)].ecc.push_back(codewords.at(pos++));
        }
    }
    return result;
}

// A valid block, read as a polynomial with the first data codeword as its highest coefficient, is
// zero at alpha^0 up to alpha^(n - 1) for n error correction codewords. A block without any
// passes, as there is nothing to test.
bool IsReedSolomonCodeword(const Block &block) {
    std::vector<uint8_t> all = block.data;
    all.insert(all.end(), block.ecc.begin(), block.ecc.end());
    uint8_t root = 1; // alpha^i
    for (size_t i = 0; i < block.ecc.size(); ++i) {
        uint8_t syndrome = 0; // the block polynomial at alpha^i, by Horner
        for (const uint8_t c : all) {
            syndrome = static_cast<uint8_t>(GfMultiply(syndrome, root) ^ c);
        }
        if (syndrome != 0) {
            return false;
        }
        root = GfMultiply(root, 2);
    }
    return true;
}

} // namespace qrtest
