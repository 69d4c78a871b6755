// putBitToPos, the plain form of packing the finished matrix into the
// caller's bitmap, and PackModules against it; PackBits, packing from the
// dark plane of the layout, for square and oblong symbols; min is the small
// helper of the terminator length.
#include "module_matrix.h"
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <vector>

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

// PackModules packs the finished square a row at a time; it must set exactly
// the bits that the plain form, one putBitToPos per module of a cleared
// bitmap, sets, and write exactly ceil(w^2 / 8) bytes. Checked on random 0/1
// squares of every width, in tight buffers and in wider ones (the encoder
// record's stride 49 among them), with noise below each column's square.
TEST(PackModules, EqualsOnePutBitToPosPerModule) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> bit(0, 1);
    std::uniform_int_distribution<int> noise(2, 255);
    constexpr size_t kGuard = 16;
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int stride : {w, w + 1, QR_MAX_WIDTH, qrenc::QR_MAX_FULL_WIDTH}) {
            if (stride < w) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "width " << w << " stride " << stride);
            std::vector<unsigned char> modules(static_cast<size_t>(w) *
                                               static_cast<size_t>(stride));
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < stride; ++y) {
                    modules[static_cast<size_t>(x * stride + y)] =
                        static_cast<unsigned char>(y < w ? bit(rng) : noise(rng));
                }
            }
            const size_t bytes = (static_cast<size_t>(w) * static_cast<size_t>(w) + 7) / 8;
            std::vector<unsigned char> reference(bytes, 0);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < w; ++y) {
                    qrenc::putBitToPos(static_cast<unsigned int>(w * y + x + 1),
                                       modules[static_cast<size_t>(x * stride + y)],
                                       reference.data());
                }
            }
            // The bitmap starts dirty: every byte is written, none beyond.
            std::vector<unsigned char> packed(bytes + kGuard, 0xA5);
            qrenc::PackModules(qrenc::ModuleView{modules.data(), w, stride}, packed.data());
            ASSERT_EQ(std::vector<unsigned char>(packed.begin(), packed.begin() + bytes),
                      reference);
            ASSERT_EQ(std::vector<unsigned char>(packed.begin() + bytes, packed.end()),
                      std::vector<unsigned char>(kGuard, 0xA5));
        }
    }
}

// PackBits writes module (x, y) of the dark plane at bit y * width + x from
// the most significant bit of byte 0, exactly ceil(width * height / 8) bytes,
// for square symbols and for oblong ones of every height up to 192 rows
// (one to three words per column), with random modules.
TEST(PackBits, EveryModuleAtItsBitForSquareAndOblongSymbols) {
    struct Size {
        int width, height;
    };
    std::mt19937_64 rng(808);
    for (const Size size : {Size{21, 21}, Size{49, 49}, Size{57, 57}, Size{64, 64}, Size{65, 65},
                            Size{129, 129}, Size{177, 177}, Size{43, 7}, Size{139, 17},
                            Size{27, 13}, Size{7, 100}, Size{3, 192}, Size{1, 1}}) {
        const int w = size.width, h = size.height;
        // The small work area packs module by module, the full one by blocks.
        for (const int work : {qrenc::SMALL_WORK_WORDS, qrenc::LAYOUT_WORK_WORDS}) {
            std::vector<uint64_t> scratch(qrenc::LayoutScratchWords(w, h, work));
            const qrenc::BitPlanes p = qrenc::PlanesIn(scratch.data(), w, h, work);
            for (int x = 0; x < w; ++x) {
                for (int i = 0; i < p.words; ++i) {
                    const int rows = h - 64 * i;
                    const uint64_t valid = rows >= 64 ? ~0ULL : (1ULL << rows) - 1;
                    p.Dark(x)[i] = rng() & valid;
                }
            }
            const size_t bytes = (static_cast<size_t>(w) * static_cast<size_t>(h) + 7) / 8;
            std::vector<unsigned char> bitmap(bytes + 4, 0xA5);
            qrenc::PackBits(p, bitmap.data());
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const size_t k =
                        static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                    const int expected = static_cast<int>((p.Dark(x)[y >> 6] >> (y & 63)) & 1);
                    ASSERT_EQ((bitmap[k / 8] >> (7 - k % 8)) & 1, expected)
                        << w << " x " << h << " module " << x << ", " << y;
                }
            }
            // The bits after the last module are 0 and the bytes after the bitmap untouched.
            const size_t total = static_cast<size_t>(w) * static_cast<size_t>(h);
            for (size_t k = total; k < 8 * bytes; ++k) {
                ASSERT_EQ((bitmap[k / 8] >> (7 - k % 8)) & 1, 0) << w << " x " << h;
            }
            for (size_t b = bytes; b < bitmap.size(); ++b) {
                ASSERT_EQ(bitmap[b], 0xA5) << w << " x " << h;
            }
        }
    }
}
