// The one tail refuses a version, level or mask that the family's layout does
// not take before it writes any of its buffers, so that qr_encode, which
// stages the codewords in the caller's bitmap, leaves that bitmap all 0 when
// it returns the refusal.
#include "qr_code_symbol.h"
#include "qr_layout.h"
#include "qr_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qrenc;

struct Refusal {
    int version, level, mask;
};

TEST(FinishSymbol, RefusesBeforeWritingAnyBuffer) {
    const Refusal cases[] = {
        {1, 0, 8},   // a mask past the last
        {1, 0, -2},  // below "choose"
        {1, 4, 0},   // a level past H
        {0, 0, 0},   // no version 0
        {41, 0, -1}, // past version 40
    };
    for (const Refusal &r : cases) {
        std::vector<unsigned char> data(4096, 0xA5), ecc(64, 0xA5), codewords(4096, 0xA5),
            bitmap(4096, 0xA5);
        std::vector<uint64_t> scratch(LayoutScratchBytes(kQrCodeLayout, 40) / 8,
                                      0xA5A5A5A5A5A5A5A5);
        const TailBuffers b{data.data(), ecc.data(), codewords.data(), scratch.data(),
                            bitmap.data()};
        EXPECT_EQ(FinishSymbol(kQrSymbol, r.version, r.level, r.mask, 16, b), -1)
            << "version " << r.version << ", level " << r.level << ", mask " << r.mask;
        for (const auto *buffer : {&data, &ecc, &codewords, &bitmap}) {
            for (const unsigned char byte : *buffer) {
                ASSERT_EQ(byte, 0xA5) << "version " << r.version << ", mask " << r.mask;
            }
        }
        for (const uint64_t word : scratch) {
            ASSERT_EQ(word, 0xA5A5A5A5A5A5A5A5) << "version " << r.version;
        }
    }
}

} // namespace
