// Shared helpers of the symbol layout tests: the facts of ISO/IEC 18004 for
// versions 1 to 40 (written out or derived here, never read from the
// encoder), module buffers of any stride, and codeword and walk builders.
#ifndef QR_TESTS_LAYOUT_TEST_UTIL_H
#define QR_TESTS_LAYOUT_TEST_UTIL_H

#include "module_matrix.h"
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qrtest {

using qrenc::g_state;
using qrenc::ModuleMatrix;
using qrenc::ModuleView;

// ---------------------------------------------------------------------------
// Facts of ISO/IEC 18004
// ---------------------------------------------------------------------------

struct VersionFacts {
    int version;
    int width;
    int totalCodewords;
    int functionModules; // function patterns plus the reserved format area
    int freeModules;
    int remainderModules;
};

// Versions 1 to 8, counted by hand.
inline constexpr VersionFacts kVersions[] = {
    {1, 21, 26, 233, 208, 0},   {2, 25, 44, 266, 359, 7},   {3, 29, 70, 274, 567, 7},
    {4, 33, 100, 282, 807, 7},  {5, 37, 134, 290, 1079, 7}, {6, 41, 172, 298, 1383, 7},
    {7, 45, 196, 457, 1568, 0}, {8, 49, 242, 465, 1936, 0},
};

// Row and column coordinates of the alignment pattern centres (ISO/IEC 18004
// Annex E), by version; version 1 has none.
inline const std::vector<int> &AlignmentCoordinates(int version) {
    return AlignmentCentres(version);
}

struct Centre {
    int x, y;
};

// Every combination of two coordinates except the three that lie on a finder.
inline std::vector<Centre> AlignmentPatternCentres(int version) {
    const std::vector<int> &c = AlignmentCoordinates(version);
    std::vector<Centre> centres;
    const int last = c.empty() ? 0 : c.back();
    for (int x : c) {
        for (int y : c) {
            const bool onFinder =
                (x == 6 && y == 6) || (x == 6 && y == last) || (x == last && y == 6);
            if (!onFinder) {
                centres.push_back({x, y});
            }
        }
    }
    return centres;
}

// The 18-bit version information word of versions 7 to 40 (ISO/IEC 18004
// Annex D, Table D.1); 0 below version 7.
inline int VersionWord(int version) {
    static const int kWords[34] = {
        0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
        0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
        0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
        0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
    };
    return version < 7 ? 0 : kWords[version - 7];
}

// Total codewords of each version (ISO/IEC 18004 Table 1).
inline int TotalCodewords(int version) {
    static const int kTotal[41] = {
        0,    26,   44,   70,   100,  134,  172,  196,  242,  292,  346,  404,  466,  532,
        581,  655,  733,  815,  901,  991,  1085, 1156, 1258, 1364, 1474, 1588, 1706, 1828,
        1921, 2051, 2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706,
    };
    return kTotal[version];
}

// Remainder bits after the last codeword, by version range (Table 1).
inline int RemainderBits(int version) {
    if (version == 1) {
        return 0;
    }
    if (version <= 6) {
        return 7;
    }
    if (version <= 13) {
        return 0;
    }
    if (version <= 20) {
        return 3;
    }
    if (version <= 27) {
        return 4;
    }
    if (version <= 34) {
        return 3;
    }
    return 0;
}

// Function modules counted pattern by pattern: three finders with their
// separators (8 x 8 each), two timing lines between the separators, 25 per
// alignment pattern less the 5 modules that each one on a timing line shares
// with it, the 31 format modules (two copies of 15 and the dark module) and,
// from version 7, two 6 x 3 version blocks.
inline int FunctionModuleCount(int version) {
    const int w = QR_WIDTH_OF(version);
    const int n = static_cast<int>(AlignmentCoordinates(version).size());
    const int patterns = n == 0 ? 0 : n * n - 3;
    const int onTiming = n == 0 ? 0 : 2 * (n - 2);
    return 3 * 64 + 2 * (w - 16) + 25 * patterns - 5 * onTiming + 31 + (version >= 7 ? 36 : 0);
}

inline VersionFacts FactsOf(int version) {
    const int w = QR_WIDTH_OF(version);
    const int function = FunctionModuleCount(version);
    return {
        version, w, TotalCodewords(version), function, w * w - function, RemainderBits(version)};
}

inline std::vector<VersionFacts> AllVersions() {
    std::vector<VersionFacts> all;
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        all.push_back(FactsOf(v));
    }
    return all;
}

// ---------------------------------------------------------------------------
// Module buffers
// ---------------------------------------------------------------------------

inline bool IsDark(unsigned char module) {
    return (module & 0x11) != 0;
}

// A test's own module buffer: a square of `width` modules in columns of
// `stride` bytes, in a heap block of exactly width * stride bytes so that
// AddressSanitizer sees any access past the last column. The bytes of each
// column below the square start as `outside`, so that a stage touching them
// shows.
struct Modules {
    int width;
    int stride;
    std::vector<unsigned char> bytes;

    Modules(int w, int s, unsigned char outside = 0xA5)
        : width(w), stride(s), bytes(static_cast<size_t>(w) * static_cast<size_t>(s), outside) {
        Clear();
    }
    ModuleView View() {
        return ModuleView{bytes.data(), width, stride};
    }
    unsigned char &At(int x, int y) {
        return bytes[static_cast<size_t>(x) * static_cast<size_t>(stride) + static_cast<size_t>(y)];
    }
    unsigned char At(int x, int y) const {
        return bytes[static_cast<size_t>(x) * static_cast<size_t>(stride) + static_cast<size_t>(y)];
    }
    // Zeroes the square, leaving the bytes outside it.
    void Clear() {
        for (int x = 0; x < width; ++x) {
            std::memset(&At(x, 0), 0, static_cast<size_t>(width));
        }
    }
    // True when every byte outside the square is `outside`.
    bool OutsideIs(unsigned char outside) const {
        for (int x = 0; x < width; ++x) {
            for (int y = width; y < stride; ++y) {
                if (At(x, y) != outside) {
                    return false;
                }
            }
        }
        return true;
    }
    bool SameSquare(const Modules &o) const {
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < width; ++y) {
                if (At(x, y) != o.At(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }
};

// The strides every layout test runs with: tight, the encoder record's 49
// where the width allows, an odd one, and the largest width.
inline std::vector<int> StridesFor(int width) {
    std::vector<int> strides{width, width + 3};
    if (width < QR_MAX_WIDTH) {
        strides.push_back(QR_MAX_WIDTH);
    }
    if (width < qrenc::QR_MAX_FULL_WIDTH) {
        strides.push_back(qrenc::QR_MAX_FULL_WIDTH);
    }
    return strides;
}

struct Layout {
    VersionFacts facts;
    int stride;
};

// Every version with every stride of StridesFor, or the versions given.
inline std::vector<Layout> Layouts(const std::vector<VersionFacts> &versions) {
    std::vector<Layout> all;
    for (const VersionFacts &v : versions) {
        for (int s : StridesFor(v.width)) {
            all.push_back({v, s});
        }
    }
    return all;
}

inline std::string LayoutName(const Layout &l) {
    return "Version" + std::to_string(l.facts.version) + "Stride" + std::to_string(l.stride);
}

// Codeword buffer of `count` bytes, random throughout.
inline std::vector<unsigned char> RandomBytes(std::mt19937 &rng, size_t count) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> words(count);
    for (auto &w : words) {
        w = static_cast<unsigned char>(byte(rng));
    }
    return words;
}

// Function patterns and placed codewords, before any mask: the matrix that
// the mask search starts from.
inline void BuildUnmasked(Modules &m, int version, const std::vector<unsigned char> &codewords) {
    m.Clear();
    qrenc::DrawFunctionPatterns(m.View(), version);
    qrenc::PlaceCodewords(m.View(), codewords.data(), static_cast<int>(codewords.size()));
}

// Free modules in the order of the two-column zigzag of ISO/IEC 18004,
// written as a loop over column pairs (the timing column 6 belongs to none).
inline std::vector<std::pair<int, int>> ZigzagOrder(const Modules &m) {
    const int w = m.width;
    std::vector<std::pair<int, int>> order;
    bool upward = true;
    for (int right = w - 1; right >= 1; right -= 2) {
        if (right == 6) {
            right = 5;
        }
        for (int step = 0; step < w; ++step) {
            const int y = upward ? w - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if ((m.At(x, y) & qrenc::MODULE_FUNCTION) == 0) {
                    order.emplace_back(x, y);
                }
            }
        }
        upward = !upward;
    }
    return order;
}

// ---------------------------------------------------------------------------
// The encoder record, for the tests of the entries that read it
// ---------------------------------------------------------------------------

// Sets the fields that the layout entries read and clears the record's matrix.
inline void PrepareState(const VersionFacts &v, int level = LEVEL_H) {
    std::memset(g_state.m_byModuleData, 0, sizeof g_state.m_byModuleData);
    g_state.QR_m_nVersion = v.version;
    g_state.m_nSymbleSize = v.width;
    g_state.m_ncAllCodeWord = v.totalCodewords;
    g_state.m_nLevel = level;
}

} // namespace qrtest

#endif // QR_TESTS_LAYOUT_TEST_UTIL_H
