// The zxing-wasm harness on every member of the QR family: Micro QR, rMQR,
// GS1 and structured append symbols written by the peers (kept as packed
// bitmaps in peer_symbols.tsv) are rendered with the quiet zone of their
// family and read back with the version, level, bytes, content type,
// symbology identifier and sequence fields recorded beside them.
#include "decode_wasm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PeerSymbol {
    std::string name;
    int width = 0;
    int height = 0;
    qrtest::WasmSymbol expected;
    std::vector<unsigned char> bitmap;
};

std::string FromHex(const std::string &hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The rows of peer_symbols.tsv, comments and the header skipped.
std::vector<PeerSymbol> ReadPeerSymbols() {
    std::ifstream in(QR_FAMILIES_DATA_DIR "/peer_symbols.tsv");
    std::vector<PeerSymbol> symbols;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0) {
            continue;
        }
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) {
            f.push_back(field);
        }
        if (f.size() != 13) {
            ADD_FAILURE() << "malformed row: " << line;
            continue;
        }
        PeerSymbol s;
        s.name = f[0];
        s.width = std::stoi(f[1]);
        s.height = std::stoi(f[2]);
        s.expected.format = f[3];
        s.expected.version = f[4];
        s.expected.ecLevel = f[5];
        s.expected.bytes = FromHex(f[6]);
        s.expected.contentType = f[7];
        s.expected.symbologyIdentifier = f[8];
        s.expected.sequenceSize = std::stoi(f[9]);
        s.expected.sequenceIndex = std::stoi(f[10]);
        s.expected.sequenceId = f[11] == "-" ? "" : f[11];
        const std::string bitmap = FromHex(f[12]);
        s.bitmap.assign(bitmap.begin(), bitmap.end());
        EXPECT_EQ(s.bitmap.size(), static_cast<size_t>(s.width * s.height + 7) / 8) << s.name;
        symbols.push_back(std::move(s));
    }
    return symbols;
}

TEST(WasmOracle, ReadsEveryFamilyFromPeerSymbols) {
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::vector<PeerSymbol> symbols = ReadPeerSymbols();
    ASSERT_GE(symbols.size(), 10u);
    std::vector<qrtest::GreyImage> images;
    for (const PeerSymbol &s : symbols) {
        // Quiet zones: 4 modules for QR Code, 2 for Micro QR and rMQR.
        const int quietZone = s.expected.format == "QRCode" ? 4 : 2;
        images.push_back(qrtest::RenderGreyImage(s.bitmap.data(), s.width, s.height, quietZone, 4));
    }
    const auto found = qrtest::DecodeWasmImages(images);
    ASSERT_EQ(found.size(), symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(symbols[i].name);
        ASSERT_EQ(found[i].size(), 1u);
        const qrtest::WasmSymbol &got = found[i][0];
        const qrtest::WasmSymbol &want = symbols[i].expected;
        EXPECT_EQ(got.format, want.format);
        EXPECT_EQ(got.version, want.version);
        EXPECT_EQ(got.ecLevel, want.ecLevel);
        EXPECT_EQ(got.bytes, want.bytes) << qrtest::Printable(got.bytes);
        EXPECT_EQ(got.contentType, want.contentType);
        EXPECT_EQ(got.symbologyIdentifier, want.symbologyIdentifier);
        EXPECT_EQ(got.sequenceSize, want.sequenceSize);
        EXPECT_EQ(got.sequenceIndex, want.sequenceIndex);
        EXPECT_EQ(got.sequenceId, want.sequenceId);
    }
}

} // namespace
