// The tables that QR_TABLES_AT_LOAD fills at load (the WebAssembly
// build) are exactly the ones the default build stores: GF(256) both ways,
// every generator, and the same error correction codewords from them.
#include "qr_ecc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qrenc_at_load {
extern unsigned char byExpToInt[256];
extern unsigned char byIntToExp[256];
void qr_ecc_tables_fill();
const unsigned char *GeneratorExponents(int n);
void RemainderBy(const unsigned char *g, const unsigned char *data, int d, int n,
                 unsigned char *ecc);
} // namespace qrenc_at_load

namespace {

class TablesAtLoad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        qrenc_at_load::qr_ecc_tables_fill();
    }
};

TEST_F(TablesAtLoad, GfTablesEqualTheStoredOnes) {
    EXPECT_EQ(std::memcmp(qrenc_at_load::byExpToInt, qrenc::byExpToInt, 256), 0);
    EXPECT_EQ(std::memcmp(qrenc_at_load::byIntToExp, qrenc::byIntToExp, 256), 0);
}

TEST_F(TablesAtLoad, GeneratorsEqualTheStoredOnes) {
    for (int n = -1; n <= qrenc::MAX_BLOCK_ECC + 1; ++n) {
        const unsigned char *stored = qrenc::GeneratorExponents(n);
        const unsigned char *filled = qrenc_at_load::GeneratorExponents(n);
        ASSERT_EQ(stored == nullptr, filled == nullptr) << "n = " << n;
        if (stored != nullptr) {
            EXPECT_EQ(std::memcmp(stored, filled, static_cast<size_t>(n)), 0) << "n = " << n;
        }
    }
}

// A second fill (a module instantiated twice shares nothing, but a repeated
// call must not change what the first gave) and codewords from the tables.
TEST_F(TablesAtLoad, RemaindersEqualTheStoredOnes) {
    qrenc_at_load::qr_ecc_tables_fill();
    unsigned char data[100];
    for (int i = 0; i < 100; ++i) {
        data[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    for (int n = 1; n <= qrenc::MAX_BLOCK_ECC; ++n) {
        const unsigned char *g = qrenc::GeneratorExponents(n);
        if (g == nullptr) {
            continue;
        }
        unsigned char stored[qrenc::MAX_BLOCK_ECC];
        unsigned char filled[qrenc::MAX_BLOCK_ECC];
        qrenc::RemainderBy(g, data, 100, n, stored);
        qrenc_at_load::RemainderBy(qrenc_at_load::GeneratorExponents(n), data, 100, n, filled);
        EXPECT_EQ(std::memcmp(stored, filled, static_cast<size_t>(n)), 0) << "n = " << n;
    }
}

} // namespace
