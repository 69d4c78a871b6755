// The firmware test table on the host: every symbol that the boards print a
// digest of is a valid symbol of its text. zbar and zxing-cpp read each one
// back, byte for byte, at the entry's level and forced version (zbar all but
// the binary texts behind a UTF-8 ECI header), and the strict reader finds
// well-formed function patterns, format and version information, so a board
// whose digests equal the host's has drawn the same valid symbols. The rMQR
// rows are read back by zxing-wasm with their size and level.
#include "decode_wasm.h"
#include "decoders.h"
#include "symbol_reader.h"
#include "table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const kLevelNames[] = {"L", "M", "Q", "H"};

TEST(FirmwareTable, EverySymbolDecodesToItsText) {
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    const int count = qrfw::EntryCount(QR_VERSION_MAX_FULL);
    // Every version of the spread at every level, long and short; four rMQR
    // sizes at M and H.
    ASSERT_EQ(count, 16 * 8 + 4 * 2);
    EXPECT_EQ(qrfw::EntryCount(QR_VERSION_MAX_FULL, 1), 16 * 8);
    std::vector<qrtest::GreyImage> rmqr;
    std::vector<std::string> rmqrTexts, rmqrLevels;
    for (int i = 0; i < count; ++i) {
        const qrfw::Entry e = qrfw::EntryAt(QR_VERSION_MAX_FULL, i);
        size_t length = 0;
        const unsigned char *text = qrfw::TextOf(e, length);
        const std::string expected(reinterpret_cast<const char *>(text), length);
        SCOPED_TRACE(testing::Message()
                     << "entry " << i << ": version " << e.version << ", level "
                     << kLevelNames[e.level] << ", kind " << e.kind
                     << (e.fill ? ", long text " : ", short text ") << length << " bytes");
        const qr_options options = qrfw::MakeOptions(e);
        qr_symbol_info info;
        const int width = qr_encode(&options, text, length, workspace.data(), workspace.size(),
                                    bitmap.data(), bitmap.size(), &info);
        if (e.family == qrfw::FAMILY_RMQR) {
            ASSERT_GT(width, 0);
            EXPECT_EQ(info.version, e.version);
            EXPECT_EQ(info.level, e.level);
            rmqr.push_back(qrtest::RenderGreyImage(bitmap.data(), width, info.height, 2, 4));
            rmqrTexts.push_back(expected);
            rmqrLevels.push_back(kLevelNames[e.level]);
            continue;
        }
        ASSERT_EQ(width, QR_WIDTH_OF(e.version));
        EXPECT_EQ(info.level, e.level);
        const qrtest::SymbolReading r = qrtest::ReadSymbol(bitmap.data(), width);
        EXPECT_EQ(r.problem, "");
        EXPECT_EQ(r.version, e.version);
        EXPECT_EQ(r.level, e.level);
        EXPECT_EQ(r.mask, info.mask);
        if (options.mask != QR_MASK_AUTO) {
            EXPECT_EQ(r.mask, options.mask);
        }
        const qrtest::Decoded d = qrtest::DecodeBitmap(bitmap.data(), width);
        EXPECT_EQ(d.zxing, std::vector<std::string>{expected}) << "zxing";
        EXPECT_EQ(d.zxingLevels, std::vector<std::string>{kLevelNames[e.level]});
        // zbar converts the bytes after a UTF-8 ECI header and drops a symbol
        // whose bytes are not UTF-8, as the binary texts are not.
        if (e.kind != qrfw::BYTES_ECI) {
            EXPECT_EQ(d.zbar, std::vector<std::string>{expected}) << "zbar";
        }
    }
    ASSERT_EQ(rmqr.size(), 8U);
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    const auto read = qrtest::DecodeWasmImages(rmqr);
    ASSERT_EQ(read.size(), rmqr.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), 1U) << "rMQR row " << i;
        EXPECT_EQ(read[i][0].format, "RMQRCode");
        EXPECT_EQ(read[i][0].ecLevel, rmqrLevels[i]);
        EXPECT_EQ(read[i][0].bytes, rmqrTexts[i]) << "rMQR row " << i;
    }
}

// The long texts fill much of their version: at least half of what byte
// mode holds, so that each version's data capacity is exercised.
TEST(FirmwareTable, LongTextsFitByteModeAndFillMostOfIt) {
    // Data codewords of versions 1 and 40 at each level (ISO/IEC 18004 table 7).
    const int data1[4] = {19, 16, 13, 9}, data40[4] = {2956, 2334, 1666, 1276};
    for (int level = 0; level < 4; ++level) {
        for (const auto &[version, data] : {std::pair{1, data1[level]}, {40, data40[level]}}) {
            const int count = version < 10 ? 8 : 16;                  // byte mode's count indicator
            const int byteCapacity = (8 * data - 4 - count - 12) / 8; // with the ECI header
            EXPECT_LE(qrfw::FillBytes(version, level), static_cast<size_t>(byteCapacity))
                << "version " << version << " level " << level;
            EXPECT_GE(2 * qrfw::FillBytes(version, level), static_cast<size_t>(byteCapacity))
                << "version " << version << " level " << level;
        }
    }
}

} // namespace
