/*
 * Scores a square of modules by the four penalty rules in plain loops and evaluates the mask
 * conditions, as expected values for the tests. Runs and finder-like patterns are scored line by
 * line through a small view that treats columns and rows alike; blocks and the light count come
 * from a second pass over the modules. Nothing is written to the matrix, and the mask conditions
 * are independent of the scoring.
 */
#include "penalty_reference.h"

#include <cstdlib>

namespace qrtest {
namespace {

// One line of the square: a column (x fixed) or a row (y fixed). Positions
// outside 0..w-1 read as light, which is what the finder-like rule asks for.
struct Line {
    qrenc::ModuleView v;
    int w;
    bool column;
    int index;

    bool Dark(int p) const {
        if (p < 0 || p >= w) {
            return false;
        }
        const unsigned char module = column ? v.at(index, p) : v.at(p, index);
        // Either colour bit makes a module dark: 0x30 and 0x01 are dark, while 0x20 and 0x02 read
        // as light.
        return (module & 0x11) != 0;
    }
};

// Rule 1 on one line: the scan starts at 0 and goes on while p < w - 4;
// each run from p scores length - 2 when it is five or longer.
int RunScore(const Line &line) {
    int score = 0;
    int p = 0;
    // A run starting at w - 4 or later has at most four modules and cannot score; at width 21 the
    // last useful start is 16.
    while (p < line.w - 4) {
        int k = 1;
        while (p + k < line.w && line.Dark(p + k) == line.Dark(p)) {
            ++k;
        }
        if (k >= 5) {
            score += k - 2;
        }
        // Jumping past the whole run counts it once: seven equal modules give 5, not several
        // overlapping fives.
        p += k;
    }
    return score;
}

// Rule 3 on one line.
int FinderLikeScore(const Line &line) {
    static const bool kCore[7] = {true, false, true, true, true, false, true};
    int score = 0;
    for (int p = 0; p <= line.w - 7; ++p) {
        // Both neighbours must be light even if only one margin is complete, so "....#.###.##"
        // scores nothing.
        if (line.Dark(p - 1) || line.Dark(p + 7)) {
            continue;
        }
        bool core = true;
        for (int i = 0; i < 7; ++i) {
            if (line.Dark(p + i) != kCore[i]) {
                core = false;
            }
        }
        if (!core) {
            continue;
        }
        const bool marginBefore = !line.Dark(p - 2) && !line.Dark(p - 3) && !line.Dark(p - 4);
        const bool marginAfter = !line.Dark(p + 8) && !line.Dark(p + 9) && !line.Dark(p + 10);
        // A core with both margins still scores 40 once. At p = 0 the margin before lies outside
        // the line and counts as light.
        if (marginBefore || marginAfter) {
            score += 40;
        }
    }
    return score;
}

} // namespace

PenaltyParts ReferencePenaltyParts(qrenc::ModuleView v) {
    const int w = v.width;
    PenaltyParts parts{0, 0, 0, 0};
    for (int column = 1; column >= 0; --column) { // columns first, then rows
        for (int index = 0; index < w; ++index) {
            const Line line{v, w, column == 1, index};
            parts.runs += RunScore(line);
            parts.finderLike += FinderLikeScore(line);
        }
    }

    int light = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            const bool dark = (v.at(x, y) & 0x11) != 0;
            if (!dark) {
                ++light;
            }
            // Blocks may overlap, so a uniform 3 x 3 area holds four and scores 12. The bound
            // keeps the neighbour reads inside the square.
            if (x < w - 1 && y < w - 1) {
                const bool right = (v.at(x + 1, y) & 0x11) != 0;
                const bool below = (v.at(x, y + 1) & 0x11) != 0;
                const bool diagonal = (v.at(x + 1, y + 1) & 0x11) != 0;
                if (right == dark && below == dark && diagonal == dark) {
                    parts.blocks += 3;
                }
            }
        }
    }

    // Both divisions truncate. At width 21, 242 light modules give 54 percent and score 0, while
    // 243 give 55 and score 10. The width must not be 0.
    const int percent = light * 100 / (w * w);
    parts.balance = std::abs(50 - percent) / 5 * 10;
    return parts;
}

int ReferencePenalty(qrenc::ModuleView v) {
    return ReferencePenaltyParts(v).Total();
}

bool ReferenceMaskCondition(int mask, int row, int column) {
    using Condition = bool (*)(int, int);
    static const Condition kConditions[8] = {
        [](int i, int j) { return (i + j) % 2 == 0; },
        [](int i, int) { return i % 2 == 0; },
        [](int, int j) { return j % 3 == 0; },
        [](int i, int j) { return (i + j) % 3 == 0; },
        [](int i, int j) { return (i / 2 + j / 3) % 2 == 0; },
        [](int i, int j) { return (i * j) % 2 + (i * j) % 3 == 0; },
        [](int i, int j) { return ((i * j) % 2 + (i * j) % 3) % 2 == 0; },
        [](int i, int j) { return ((i + j) % 2 + (i * j) % 3) % 2 == 0; },
    };
    // The mask is not range-checked, so callers must pass 0 to 7. Row comes before column, the
    // reverse of at(x, y).
    return kConditions[mask](row, column);
}

} // namespace qrtest
