// A layout or penalty stage given a view outside its range (a width other
// than 21 to 177, a stride below the width, a null matrix) or a version that
// does not match the width refuses: it reads and writes nothing and a score
// is 0, instead of dividing by zero or writing at a negative offset.
#include "layout_test_util.h"
#include "module_matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

constexpr unsigned char kGuard = 0x5A;
constexpr size_t kMargin = 4096; // guard bytes before and after the matrix

// A matrix large enough for any view below, with guard bytes on both sides,
// so that a write at a negative offset or past the end shows.
struct GuardedBuffer {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(2 * kMargin + 200 * 200, kGuard);
    unsigned char *Matrix() {
        return bytes.data() + kMargin;
    }
    bool Untouched() const {
        for (unsigned char b : bytes) {
            if (b != kGuard) {
                return false;
            }
        }
        return true;
    }
};

struct BadView {
    const char *what;
    bool null;
    int width;
    int stride;
};

const BadView kBadViews[] = {
    {"width 0", false, 0, 0},
    {"width 0, stride 21", false, 0, 21},
    {"width -1", false, -1, 21},
    {"width -21", false, -21, 21},
    {"width 1", false, 1, 1},
    {"width 16", false, 16, 16},
    {"width 20", false, 20, 20},
    {"width 20, stride 177", false, 20, 177},
    {"width 178", false, 178, 178},
    {"width 181", false, 181, 181},
    {"stride below the width", false, 21, 20},
    {"stride 0", false, 21, 0},
    {"negative stride", false, 21, -21},
    {"null matrix", true, 21, 21},
    {"null matrix, width 177", true, 177, 177},
};

// Runs `stage` on every bad view; the guarded buffer must stay as it was.
void ExpectRefusesEveryBadView(const std::function<void(qrenc::ModuleView)> &stage) {
    for (const BadView &b : kBadViews) {
        GuardedBuffer buffer;
        const qrenc::ModuleView v{b.null ? nullptr : buffer.Matrix(), b.width, b.stride};
        stage(v);
        EXPECT_TRUE(buffer.Untouched()) << b.what;
    }
}

const std::vector<unsigned char> kCodewords(3706, 0xC3);

TEST(StageRefusal, DrawFunctionPatternsRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) {
        for (int version : {1, 7, 40}) {
            qrenc::DrawFunctionPatterns(v, version);
        }
    });
}

// A valid view with a version of another width, or no version at all.
TEST(StageRefusal, DrawFunctionPatternsRefusesAVersionOfAnotherWidth) {
    struct Case {
        int width;
        int version;
    };
    const Case cases[] = {{21, 2},  {21, 0},          {21, -1},         {25, 1},
                          {49, 7},  {177, 39},        {177, 41},        {177, 0},
                          {21, 40}, {45, 2147483647}, {21, -2147483647}};
    for (const Case &c : cases) {
        GuardedBuffer buffer;
        qrenc::DrawFunctionPatterns(qrenc::ModuleView{buffer.Matrix(), c.width, c.width},
                                    c.version);
        EXPECT_TRUE(buffer.Untouched()) << "width " << c.width << ", version " << c.version;
    }
}

TEST(StageRefusal, PlaceCodewordsRefusesBadViews) {
    ExpectRefusesEveryBadView(
        [](qrenc::ModuleView v) { qrenc::PlaceCodewords(v, kCodewords.data(), 26); });
}

TEST(StageRefusal, ScorePenaltyRefusesBadViewsWithZero) {
    for (auto score : {qrenc::ScorePenalty}) {
        ExpectRefusesEveryBadView([score](qrenc::ModuleView v) {
            std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(qrenc::QR_MAX_FULL_WIDTH) +
                                          64);
            EXPECT_EQ(score(v, scratch.data()), 0);
        });
    }
}

TEST(StageRefusal, ChooseMaskRefusesBadViewsWithZero) {
    for (auto choose : {qrenc::ChooseMask}) {
        ExpectRefusesEveryBadView([choose](qrenc::ModuleView v) {
            std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(qrenc::QR_MAX_FULL_WIDTH) +
                                          64);
            EXPECT_EQ(choose(v, LEVEL_H, scratch.data()), 0);
        });
    }
}

// A valid view with no scratch is refused as well.
TEST(StageRefusal, PenaltyAndChoiceRefuseANullScratch) {
    Modules m(21, 21);
    for (auto score : {qrenc::ScorePenalty}) {
        EXPECT_EQ(score(m.View(), nullptr), 0);
    }
    for (auto choose : {qrenc::ChooseMask}) {
        EXPECT_EQ(choose(m.View(), LEVEL_L, nullptr), 0);
    }
}

// The entry reads the width from the record; 0 there (nothing encoded yet)
// gives 0 instead of a division by zero.
TEST(StageRefusal, CountPenaltyWithTheRecordWidthUnset) {
    qrenc::ModuleMatrix m = {};
    for (int w : {0, -1, 20, 50, 178}) {
        g_state.m_nSymbleSize = w;
        EXPECT_EQ(qrenc::CountPenalty(m), 0) << "width " << w;
    }
}

// The stages that only write refuse the same views, leaving the buffer as it was.

TEST(StageRefusal, ApplyMaskRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) {
        for (int mask = 0; mask < 8; ++mask) {
            qrenc::ApplyMask(v, mask);
        }
    });
}

TEST(StageRefusal, DrawFormatInfoRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) { qrenc::DrawFormatInfo(v, LEVEL_H, 0); });
}

TEST(StageRefusal, DrawVersionInfoRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) { qrenc::DrawVersionInfo(v, 7); });
}

TEST(StageRefusal, ClearModulesRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) { qrenc::ClearModules(v); });
}

TEST(StageRefusal, FinishModulesRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) { qrenc::FinishModules(v); });
}

TEST(StageRefusal, BuildMatrixRefusesBadViews) {
    ExpectRefusesEveryBadView([](qrenc::ModuleView v) {
        std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(qrenc::QR_MAX_FULL_WIDTH) + 64);
        for (int mask : {-1, 3}) {
            qrenc::BuildMatrix(v, 1, LEVEL_H, mask, kCodewords.data(), 26, scratch.data());
        }
    });
}

// A valid view with a version of another width builds nothing either.
TEST(StageRefusal, BuildMatrixRefusesAVersionOfAnotherWidth) {
    std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(qrenc::QR_MAX_FULL_WIDTH));
    for (int version : {0, 2, 41}) {
        GuardedBuffer buffer;
        qrenc::BuildMatrix(qrenc::ModuleView{buffer.Matrix(), 21, 21}, version, LEVEL_H, -1,
                           kCodewords.data(), 26, scratch.data());
        EXPECT_TRUE(buffer.Untouched()) << "version " << version;
    }
}

} // namespace
