// The empty text in every family: at every version and level that the
// version has, with boost and without, qr_encode makes a symbol that
// zxing-wasm reads as empty, with the version and the level that the symbol
// was asked for (boost: the highest level the version has), and writes
// nothing outside a bitmap and a workspace of exactly the bytes needed
// (canary bytes on both sides of each).
#include "decode_wasm.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kCanaryBytes = 16;
constexpr unsigned char kCanary = 0xA5;

// A buffer of `bytes` with canaries before and after it.
struct Guarded {
    explicit Guarded(size_t bytes) : storage(bytes + 2 * kCanaryBytes, kCanary), size(bytes) {}
    unsigned char *data() {
        return storage.data() + kCanaryBytes;
    }
    bool CanariesIntact() const {
        for (size_t i = 0; i < kCanaryBytes; ++i) {
            if (storage[i] != kCanary || storage[kCanaryBytes + size + i] != kCanary) {
                return false;
            }
        }
        return true;
    }
    std::vector<unsigned char> storage;
    size_t size;
};

struct Family {
    int family;
    const char *format; // as zxing-wasm names it
    int versions;
    size_t workspaceBytes;
    int levelsOf[41]; // by version: bit l set when the version has level l
    int quietZone;
};

constexpr int kLmqh = 0x0F;

std::vector<Family> Families() {
    Family qr{QR_FAMILY_QR, "QRCode", QR_VERSION_MAX_FULL, QR_WORKSPACE_BYTES(40), {}, 4};
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        qr.levelsOf[v] = kLmqh;
    }
    // M1 has error detection only (taken as level L), M2 and M3 have L and
    // M, M4 L, M and Q (ISO/IEC 18004 Table 9).
    Family micro{QR_FAMILY_MICRO,          "MicroQRCode",   QR_MICRO_VERSION_MAX,
                 QR_MICRO_WORKSPACE_BYTES, {0, 1, 3, 3, 7}, 2};
    Family rmqr{QR_FAMILY_RMQR, "RMQRCode", QR_RMQR_VERSION_MAX, QR_RMQR_WORKSPACE_BYTES, {}, 2};
    for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
        rmqr.levelsOf[v] = 1 << LEVEL_M | 1 << LEVEL_H; // ISO/IEC 23941
    }
    return {qr, micro, rmqr};
}

// zxing-wasm's name of a version.
std::string VersionName(const Family &f, int version, int width, int height) {
    if (f.family == QR_FAMILY_MICRO) {
        return "M" + std::to_string(version);
    }
    if (f.family == QR_FAMILY_RMQR) {
        return "R" + std::to_string(height) + "x" + std::to_string(width);
    }
    return std::to_string(version);
}

int HighestLevel(int levels) {
    int l = LEVEL_H;
    while ((levels >> l & 1) == 0) {
        --l;
    }
    return l;
}

struct Made {
    std::string what;
    std::string version;
    int level;
    bool hasLevel; // M1 shows none
    const char *format;
};

// Encodes the empty text into a bitmap of the symbol's bytes exactly (a
// first run finds them with a bitmap large enough for any symbol), checks
// the canaries and adds the symbol's image.
void EncodeEmpty(const qr_options &o, const Family &f, qr_symbol_info &info,
                 std::vector<qrtest::GreyImage> &images) {
    size_t bytes = QR_BITMAP_BYTES(40);
    for (int run = 0; run < 2; ++run) {
        Guarded bitmap(bytes), workspace(f.workspaceBytes);
        const int width = qr_encode(&o, "", 0, workspace.data(), workspace.size, bitmap.data(),
                                    bitmap.size, &info);
        ASSERT_GT(width, 0);
        ASSERT_EQ(width, info.width);
        EXPECT_TRUE(bitmap.CanariesIntact());
        EXPECT_TRUE(workspace.CanariesIntact());
        bytes = (static_cast<size_t>(info.width) * static_cast<size_t>(info.height) + 7) / 8;
        if (run == 1) {
            images.push_back(
                qrtest::RenderGreyImage(bitmap.data(), info.width, info.height, f.quietZone, 4));
        }
    }
}

TEST(EmptyText, EveryVersionAndLevelGivesItsOwnSymbolInsideTheBuffers) {
    std::vector<qrtest::GreyImage> images;
    std::vector<Made> made;
    for (const Family &f : Families()) {
        for (int v = 1; v <= f.versions; ++v) {
            for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
                if ((f.levelsOf[v] >> level & 1) == 0) {
                    continue;
                }
                for (int boost = 0; boost <= 1; ++boost) {
                    const std::string what = std::string(f.format) + " version " +
                                             std::to_string(v) + " level " + "LMQH"[level] +
                                             (boost ? " boost" : "");
                    SCOPED_TRACE(what);
                    qr_options o;
                    qr_options_init(&o);
                    o.family = f.family;
                    o.level = level;
                    o.min_version = v;
                    o.max_version = v;
                    o.boost_level = boost;
                    qr_symbol_info info{};
                    ASSERT_NO_FATAL_FAILURE(EncodeEmpty(o, f, info, images));
                    EXPECT_EQ(info.version, v);
                    EXPECT_EQ(info.data_bits, 0);
                    const int expected = boost ? HighestLevel(f.levelsOf[v]) : level;
                    EXPECT_EQ(info.level, expected);
                    made.push_back(Made{what, VersionName(f, v, info.width, info.height), expected,
                                        !(f.family == QR_FAMILY_MICRO && v == 1), f.format});
                }
            }
        }
    }
    // 40 x 4 QR Code, 1 + 2 + 2 + 3 Micro QR and 32 x 2 rMQR, with and
    // without boost.
    ASSERT_EQ(made.size(), 2u * (160 + 8 + 64));
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const auto read = qrtest::DecodeWasmImages(images, true);
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(made[i].what);
        ASSERT_EQ(read[i].size(), 1u);
        EXPECT_EQ(read[i][0].format, made[i].format);
        EXPECT_EQ(read[i][0].version, made[i].version);
        if (made[i].hasLevel) {
            EXPECT_EQ(read[i][0].ecLevel, std::string(1, "LMQH"[made[i].level]));
        }
        EXPECT_EQ(read[i][0].bytes, "");
    }
}

} // namespace
