// Shared helpers of the symbol layout tests: per-version facts of ISO/IEC
// 18004 versions 1 to 8, state preparation and matrix builders.
#ifndef QR_TESTS_LAYOUT_TEST_UTIL_H
#define QR_TESTS_LAYOUT_TEST_UTIL_H

#include "qr_encode_internal.h"

#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace qrtest {

using qrenc::g_state;
using qrenc::ModuleMatrix;

struct VersionFacts {
    int version;
    int width;
    int totalCodewords;
    int functionModules; // function patterns plus the reserved format area
    int freeModules;
    int remainderModules;
};

inline constexpr VersionFacts kVersions[] = {
    {1, 21, 26, 233, 208, 0},   {2, 25, 44, 266, 359, 7},   {3, 29, 70, 274, 567, 7},
    {4, 33, 100, 282, 807, 7},  {5, 37, 134, 290, 1079, 7}, {6, 41, 172, 298, 1383, 7},
    {7, 45, 196, 457, 1568, 0}, {8, 49, 242, 465, 1936, 0},
};

inline bool IsDark(unsigned char module) {
    return (module & 0x11) != 0;
}

// Sets the fields that the layout stage reads and clears the encoder's
// matrix, as the stage before it would.
inline void PrepareState(const VersionFacts &v, int level = LEVEL_H) {
    std::memset(g_state.m_byModuleData, 0, sizeof g_state.m_byModuleData);
    g_state.QR_m_nVersion = v.version;
    g_state.m_nSymbleSize = v.width;
    g_state.m_ncAllCodeWord = v.totalCodewords;
    g_state.m_nLevel = level;
}

inline void Clear(ModuleMatrix m) {
    std::memset(m, 0, sizeof(ModuleMatrix));
}

// Codeword buffer of the full size, random throughout; only the first
// m_ncAllCodeWord bytes may influence the symbol.
inline std::vector<unsigned char> RandomCodewords(std::mt19937 &rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> words(qrenc::QR_ALL_CODEWORD_BYTES);
    for (auto &w : words) {
        w = static_cast<unsigned char>(byte(rng));
    }
    return words;
}

// Function patterns and placed codewords, before any mask: the matrix that
// the mask search starts from. Reads the state set by PrepareState.
inline void BuildUnmasked(ModuleMatrix m, const unsigned char *codewords) {
    Clear(m);
    qrenc::SetFunctionModule(m);
    qrenc::SetCodeWordPattern(m, codewords);
}

// Free modules in the order of the two-column zigzag of ISO/IEC 18004,
// written as a loop over column pairs (the timing column 6 belongs to none).
inline std::vector<std::pair<int, int>> ZigzagOrder(const ModuleMatrix m, int w) {
    std::vector<std::pair<int, int>> order;
    bool upward = true;
    for (int right = w - 1; right >= 1; right -= 2) {
        if (right == 6) {
            right = 5;
        }
        for (int step = 0; step < w; ++step) {
            const int y = upward ? w - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if ((m[x][y] & qrenc::MODULE_FUNCTION) == 0) {
                    order.emplace_back(x, y);
                }
            }
        }
        upward = !upward;
    }
    return order;
}

} // namespace qrtest

#endif // QR_TESTS_LAYOUT_TEST_UTIL_H
