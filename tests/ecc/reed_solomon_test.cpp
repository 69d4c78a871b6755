// GF(256) tables, generator polynomials and the Reed-Solomon remainder.
//
// Every constant table is rebuilt here from its rule (ISO/IEC 18004: primitive
// polynomial 0x11D, alpha = 2, g_n(x) = (x - alpha^0) ... (x - alpha^(n-1)))
// with a bit-serial field multiplication that shares nothing with the
// encoder's log/antilog tables, so a mistyped entry cannot hide.
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using qrenc::byExpToInt;
using qrenc::byIntToExp;
using qrenc::byRSExp;
using qrenc::GetRSCodeWord;

using Bytes = std::vector<uint8_t>;

// Shift-and-add multiplication in GF(256) modulo x^8 + x^4 + x^3 + x^2 + 1.
uint8_t GfMul(unsigned a, unsigned b) {
    unsigned product = 0;
    while (b != 0) {
        if (b & 1) {
            product ^= a;
        }
        b >>= 1;
        a <<= 1;
        if (a & 0x100) {
            a ^= 0x11D;
        }
    }
    return static_cast<uint8_t>(product);
}

uint8_t AlphaPow(int e) {
    uint8_t v = 1;
    for (int i = 0; i < e; ++i) {
        v = GfMul(v, 2);
    }
    return v;
}

// Discrete logarithm by search, independent of byIntToExp.
int Log(uint8_t v) {
    uint8_t p = 1;
    for (int e = 0; e < 255; ++e, p = GfMul(p, 2)) {
        if (p == v) {
            return e;
        }
    }
    return -1;
}

// Coefficients of g_n, highest degree first; element 0 is the leading 1.
Bytes Generator(int n) {
    Bytes g{1};
    for (int i = 0; i < n; ++i) {
        const uint8_t root = AlphaPow(i);
        Bytes next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
            next[j] ^= g[j];                  // g * x
            next[j + 1] ^= GfMul(root, g[j]); // g * alpha^i (minus is plus)
        }
        g = next;
    }
    return g;
}

// Textbook long division of D(x) * x^n by g_n(x); returns the n remainder
// coefficients, highest degree first.
Bytes LongDivisionRemainder(const Bytes &data, int n) {
    const Bytes g = Generator(n);
    Bytes dividend(data);
    dividend.resize(data.size() + n, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t lead = dividend[i];
        for (int j = 0; j <= n; ++j) {
            dividend[i + j] ^= GfMul(lead, g[j]);
        }
    }
    return Bytes(dividend.end() - n, dividend.end());
}

// Runs GetRSCodeWord on a full-size work buffer whose bytes from d+n on hold
// `tail` (zero when not given); returns the whole buffer afterwards.
Bytes RunRS(const Bytes &data, int n, uint8_t tail = 0) {
    Bytes work(QR_MAX_BLOCK_BYTES, tail);
    std::copy(data.begin(), data.end(), work.begin());
    std::fill(work.begin() + data.size(), work.begin() + data.size() + n, 0);
    GetRSCodeWord(work.data(), static_cast<int>(data.size()), n);
    return work;
}

Bytes Head(const Bytes &work, int n) {
    return Bytes(work.begin(), work.begin() + n);
}

Bytes RandomBytes(std::mt19937 &rng, int count) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes out(count);
    for (auto &b : out) {
        b = static_cast<uint8_t>(byte(rng));
    }
    return out;
}

bool HasGenerator(int n) {
    return n == 7 || n == 10 || n == 13 || n == 15 || n == 16 || n == 17 || n == 18 ||
           (n >= 20 && n <= 68 && n % 2 == 0);
}

// Error correction counts of versions 1 to 8, with the data codeword counts
// of the blocks that use them.
struct BlockShape {
    int n;
    std::vector<int> dataCounts;
};
const BlockShape kBlockShapes[] = {
    {7, {19}},
    {10, {16, 34}},
    {13, {13}},
    {15, {55}},
    {16, {28, 9, 27}},
    {17, {9}},
    {18, {17, 32, 15, 16, 68, 31, 14}},
    {20, {80, 78}},
    {22, {22, 13, 11, 12, 38, 39, 18, 19}},
    {24, {43, 19, 97}},
    {26, {44, 24, 108, 13, 14}},
    {28, {16, 15}},
};

TEST(GaloisField, AntilogTableFollowsDoublingRule) {
    unsigned v = 1;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(byExpToInt[i], v) << "alpha^" << i;
        v <<= 1;
        if (v > 255) {
            v ^= 0x11D;
        }
    }
    EXPECT_EQ(byExpToInt[255], 1);
    EXPECT_EQ(byExpToInt[254], 142);
}

TEST(GaloisField, LogTableInvertsAntilogTable) {
    EXPECT_EQ(byIntToExp[0], 0);
    for (int v = 1; v < 256; ++v) {
        ASSERT_EQ(byIntToExp[v], Log(static_cast<uint8_t>(v))) << "log " << v;
        ASSERT_EQ(byExpToInt[byIntToExp[v]], v);
    }
    for (int e = 0; e < 255; ++e) {
        ASSERT_EQ(byIntToExp[byExpToInt[e]], e);
    }
    EXPECT_EQ(byIntToExp[3], 25);
    EXPECT_EQ(byIntToExp[255], 175);
}

TEST(GeneratorPolynomials, TableHoldsExactlyTheSupportedCounts) {
    for (int n = 0; n <= 68; ++n) {
        EXPECT_EQ(byRSExp[n] != nullptr, HasGenerator(n)) << "n = " << n;
    }
}

// The interleaving reads the polynomials of the counts that blocks use from a
// block computed by their rule; it must hold byRSExp exactly, and the counts
// of Micro QR's blocks (2, 5, 6, 8, 14) and rMQR's (9, 12), which byRSExp
// lacks, as the product of their root factors.
bool MicroCount(int n) {
    return n == 2 || n == 5 || n == 6 || n == 8 || n == 14 || n == 9 || n == 12;
}
TEST(GeneratorPolynomials, ComputedBlockEqualsTheTable) {
    for (int n = 0; n <= 68; ++n) {
        const unsigned char *g = qrenc::GeneratorExponents(n);
        ASSERT_EQ(g != nullptr,
                  (byRSExp[n] != nullptr && n <= qrenc::MAX_BLOCK_ECC) || MicroCount(n))
            << "n = " << n;
        if (g != nullptr && MicroCount(n)) {
            const Bytes product = Generator(n);
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(g[j], Log(product[j + 1])) << "n = " << n << ", x^" << (n - 1 - j);
            }
            continue;
        }
        for (int j = 0; g != nullptr && j < n; ++j) {
            EXPECT_EQ(g[j], byRSExp[n][j]) << "n = " << n << ", x^" << (n - 1 - j);
        }
    }
    EXPECT_EQ(qrenc::GeneratorExponents(-1), nullptr);
    EXPECT_EQ(qrenc::GeneratorExponents(69), nullptr);
}

TEST(GeneratorPolynomials, EveryCoefficientMatchesProductOfRootFactors) {
    for (int n = 0; n <= 68; ++n) {
        if (!HasGenerator(n) || byRSExp[n] == nullptr) {
            continue;
        }
        const Bytes g = Generator(n);
        ASSERT_EQ(g[0], 1);
        for (int j = 0; j < n; ++j) {
            const int expected = Log(g[j + 1]);
            ASSERT_GE(expected, 0) << "zero coefficient, n = " << n;
            EXPECT_EQ(byRSExp[n][j], expected) << "n = " << n << ", x^" << (n - 1 - j);
        }
    }
}

TEST(GeneratorPolynomials, SevenCodewordGeneratorMatchesPublishedLogs) {
    const std::array<int, 7> expected{87, 229, 146, 149, 238, 102, 21};
    ASSERT_NE(byRSExp[7], nullptr);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(byRSExp[7][j], expected[j]);
    }
}

TEST(GetRSCodeWord, Version1MVector) {
    const Bytes data{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                     0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    const Bytes expected{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    EXPECT_EQ(Head(RunRS(data, 10), 10), expected);
}

TEST(GetRSCodeWord, LeadingZeroCodewordsDoNotChangeResult) {
    std::mt19937 rng(11);
    for (const auto &shape : kBlockShapes) {
        const Bytes s = RandomBytes(rng, shape.dataCounts[0]);
        Bytes padded{0, 0};
        padded.insert(padded.end(), s.begin(), s.end());
        EXPECT_EQ(Head(RunRS(padded, shape.n), shape.n), Head(RunRS(s, shape.n), shape.n))
            << "n = " << shape.n;
    }
}

TEST(GetRSCodeWord, AllZeroBlockGivesZeroCodewords) {
    for (const auto &shape : kBlockShapes) {
        const Bytes work = RunRS(Bytes(shape.dataCounts[0], 0), shape.n);
        EXPECT_EQ(Head(work, shape.n), Bytes(shape.n, 0)) << "n = " << shape.n;
    }
}

TEST(GetRSCodeWord, NoDataLeavesBufferUnchanged) {
    std::mt19937 rng(12);
    Bytes work = RandomBytes(rng, QR_MAX_BLOCK_BYTES);
    std::fill(work.begin(), work.begin() + 17, 0);
    const Bytes before = work;
    GetRSCodeWord(work.data(), 0, 17);
    EXPECT_EQ(work, before);
}

TEST(GetRSCodeWord, BytesBeyondBlockAreNeitherReadNorWritten) {
    std::mt19937 rng(13);
    for (const auto &shape : kBlockShapes) {
        const int d = shape.dataCounts[0];
        const Bytes data = RandomBytes(rng, d);
        const Bytes clean = RunRS(data, shape.n);

        Bytes work(data);
        work.resize(d + shape.n, 0);
        const Bytes tail = RandomBytes(rng, QR_MAX_BLOCK_BYTES - d - shape.n);
        work.insert(work.end(), tail.begin(), tail.end());
        GetRSCodeWord(work.data(), d, shape.n);

        EXPECT_EQ(Head(work, shape.n), Head(clean, shape.n)) << "n = " << shape.n;
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), work.begin() + d + shape.n))
            << "n = " << shape.n;
    }
}

TEST(GetRSCodeWord, DataAreaIsZeroAfterCall) {
    std::mt19937 rng(14);
    for (const auto &shape : kBlockShapes) {
        for (int d : shape.dataCounts) {
            Bytes data = RandomBytes(rng, d);
            data[0] |= 1; // a non-zero leading codeword exercises the subtraction at once
            const Bytes work = RunRS(data, shape.n, 0xFF);
            for (int i = shape.n; i < d + shape.n; ++i) {
                ASSERT_EQ(work[i], 0) << "n = " << shape.n << ", d = " << d << ", byte " << i;
            }
        }
    }
}

TEST(GetRSCodeWord, MatchesLongDivisionForBlocksOfVersions1To8) {
    std::mt19937 rng(15);
    for (const auto &shape : kBlockShapes) {
        for (int d : shape.dataCounts) {
            for (int trial = 0; trial < 20; ++trial) {
                const Bytes data = RandomBytes(rng, d);
                ASSERT_EQ(Head(RunRS(data, shape.n), shape.n), LongDivisionRemainder(data, shape.n))
                    << "n = " << shape.n << ", d = " << d << ", trial " << trial;
            }
        }
    }
}

TEST(GetRSCodeWord, MatchesLongDivisionForEveryGenerator) {
    std::mt19937 rng(16);
    for (int n = 0; n <= 68; ++n) {
        if (!HasGenerator(n)) {
            continue;
        }
        std::uniform_int_distribution<int> length(1, QR_MAX_BLOCK_BYTES - n);
        for (int trial = 0; trial < 5; ++trial) {
            const Bytes data = RandomBytes(rng, length(rng));
            ASSERT_EQ(Head(RunRS(data, n), n), LongDivisionRemainder(data, n))
                << "n = " << n << ", d = " << data.size();
        }
    }
}

// The remainder makes the whole block a multiple of g_n: every alpha^i with
// i < n is a root of data followed by codewords (Horner evaluation).
TEST(GetRSCodeWord, CompletedBlockVanishesAtGeneratorRoots) {
    std::mt19937 rng(17);
    for (const auto &shape : kBlockShapes) {
        const int d = shape.dataCounts.back();
        Bytes block = RandomBytes(rng, d);
        const Bytes ec = Head(RunRS(block, shape.n), shape.n);
        block.insert(block.end(), ec.begin(), ec.end());
        for (int i = 0; i < shape.n; ++i) {
            const uint8_t root = AlphaPow(i);
            uint8_t value = 0;
            for (uint8_t c : block) {
                value = static_cast<uint8_t>(GfMul(value, root) ^ c);
            }
            ASSERT_EQ(value, 0) << "n = " << shape.n << ", root alpha^" << i;
        }
    }
}

// ReedSolomonRemainder reads the data where it lies and writes exactly the n
// codewords to their own buffer: the data stays, nothing past ecc[n - 1]
// changes, and the codewords are those of the long division.
TEST(ReedSolomonRemainder, MatchesLongDivisionForEveryGenerator) {
    std::mt19937 rng(18);
    for (int n = 0; n <= 68; ++n) {
        if (!HasGenerator(n)) {
            continue;
        }
        std::uniform_int_distribution<int> length(1, QR_MAX_BLOCK_BYTES - n);
        for (int trial = 0; trial < 5; ++trial) {
            // Heap blocks of exactly their size, for AddressSanitizer.
            const Bytes data = RandomBytes(rng, trial == 0 ? 1 : length(rng));
            const Bytes dataBefore = data;
            Bytes ecc(static_cast<size_t>(n) + 8, 0xA5);
            qrenc::ReedSolomonRemainder(data.data(), static_cast<int>(data.size()), n, ecc.data());
            ASSERT_EQ(Head(ecc, n), LongDivisionRemainder(data, n))
                << "n = " << n << ", d = " << data.size();
            ASSERT_EQ(data, dataBefore);
            ASSERT_EQ(Bytes(ecc.begin() + n, ecc.end()), Bytes(8, 0xA5));
        }
    }
}

} // namespace

#if !QR_FOR_SIZE
// The word register (long blocks) against the long division, for every
// generator qr_encode keeps, short and long blocks, its codewords written
// with a stride as the interleaving writes them: the tables' nibble products,
// the word shifts and the write-out all take part.
TEST(RemainderByWords, MatchesLongDivisionForEveryGenerator) {
    std::mt19937 rng(26);
    for (int n = 1; n <= qrenc::MAX_BLOCK_ECC; ++n) {
        const unsigned char *g = qrenc::GeneratorExponents(n);
        if (g == nullptr) {
            continue;
        }
        std::vector<uint64_t> tables(qrenc::RsTableBytes(n) / 8);
        qrenc::BuildRsTables(g, n, tables.data());
        std::uniform_int_distribution<int> length(1, QR_MAX_BLOCK_BYTES - n);
        for (int trial = 0; trial < 5; ++trial) {
            const Bytes data = RandomBytes(rng, trial == 0 ? 1 : length(rng));
            const int stride = 1 + trial % 3;
            Bytes out(static_cast<size_t>(n * stride), 0xA5);
            qrenc::RemainderByWords(tables.data(), data.data(), static_cast<int>(data.size()), n,
                                    out.data(), stride);
            Bytes ecc;
            for (int j = 0; j < n; ++j) {
                ecc.push_back(out[static_cast<size_t>(j * stride)]);
            }
            ASSERT_EQ(ecc, LongDivisionRemainder(data, n))
                << "n = " << n << ", d = " << data.size();
        }
    }
}
#endif
