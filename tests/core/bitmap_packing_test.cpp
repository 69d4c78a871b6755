// putBitToPos packs the finished matrix into the caller's bitmap; min is the
// small helper of the terminator length.
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

using Bitmap = std::array<unsigned char, QR_OUTPUT_BYTES>;

struct BitCase {
    unsigned int pos; // counted from 1
    int byte;
    unsigned char mask;
};

// Positions at byte edges, plus the modules (0, 1) and (20, 20) of a version 1
// symbol (bits 21 and 440) and the last module of a version 8 symbol.
constexpr BitCase kBitCases[] = {
    {1, 0, 0x80},  {2, 0, 0x40},  {7, 0, 0x02},    {8, 0, 0x01},      {9, 1, 0x80},
    {16, 1, 0x01}, {22, 2, 0x04}, {441, 55, 0x80}, {2401, 300, 0x80},
};

TEST(PutBitToPos, TogglesExactlyOneBit) {
    for (const BitCase &c : kBitCases) {
        SCOPED_TRACE(testing::Message() << "position " << c.pos);
        Bitmap bitmap{};
        Bitmap expected{};
        expected[c.byte] = c.mask;
        qrenc::putBitToPos(c.pos, 1, bitmap.data());
        EXPECT_EQ(bitmap, expected);
        qrenc::putBitToPos(c.pos, 1, bitmap.data());
        EXPECT_EQ(bitmap, Bitmap{});
    }
}

TEST(PutBitToPos, TogglesRatherThanSetsAndIgnoresAZeroFlag) {
    for (const BitCase &c : kBitCases) {
        SCOPED_TRACE(testing::Message() << "position " << c.pos);
        Bitmap bitmap;
        bitmap.fill(0xFF);
        Bitmap expected = bitmap;
        qrenc::putBitToPos(c.pos, 0, bitmap.data());
        EXPECT_EQ(bitmap, expected);
        expected[c.byte] = static_cast<unsigned char>(0xFF ^ c.mask);
        qrenc::putBitToPos(c.pos, -7, bitmap.data()); // any non-zero flag counts
        EXPECT_EQ(bitmap, expected);
    }
}

TEST(Min, ReturnsTheSmaller) {
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {
        {1, 2, 1}, {2, 1, 1}, {-3, -3, -3}, {0, -1, -1}, {INT_MIN, INT_MAX, INT_MIN}, {4, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qrenc::min(c.a, c.b), c.expected) << c.a << ", " << c.b;
    }
}

} // namespace

// EncodeData packs the finished square a row at a time; it must set exactly the
// bits that the plain form, one putBitToPos per module of a cleared bitmap,
// sets. Checked on real encodings of every version and level.
TEST(Packing, EqualsOnePutBitToPosPerModule) {
    testing::internal::CaptureStdout();
    for (int version = 1; version <= QR_MAX_VERSION; ++version) {
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const char text[] = "Qr 42"; // small enough for version 1 at level H
            Bitmap packed{};
            const int w = EncodeData(level, version, text, 0, packed.data());
            ASSERT_EQ(w, 4 * version + 17);

            Bitmap reference{};
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < w; ++y) {
                    qrenc::putBitToPos(static_cast<unsigned int>(w * y + x + 1),
                                       qrenc::g_state.m_byModuleData[x][y] != 0 ? 1 : 0,
                                       reference.data());
                }
            }
            EXPECT_EQ(packed, reference);
        }
    }
    testing::internal::GetCapturedStdout();
}
