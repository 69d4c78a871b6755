// The version table of versions 1 to 40 against facts derived here without
// it: the codeword counts from the symbol geometry, the blocks from the
// error correction table (ISO/IEC 18004 table 9), the alignment coordinates
// from their rule and from the strict reader's own copy of table E.1.
#include "full_range_reference.h"
#include "qr_code_symbol.h"
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fullrange {
namespace {

using qrenc::BlockGroup;
using qrenc::QR_VersonInfo;

TEST(FullVersionTable, RowsAreIndexedByVersionAndGroupsFollowTheVersion) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        EXPECT_EQ(QR_VersonInfo[v].nVersion, v);
        EXPECT_EQ(qrenc::kQrModeGroup[v], GroupOf(v)) << "version " << v; // what qr_encode reads
    }
}

TEST(FullVersionTable, TotalCodewordsAreTheDataModulesInWholeBytes) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        EXPECT_EQ(QR_VersonInfo[v].ncTotalWords, DataModules(v) / 8);
        // Table 1 as the strict reader holds it.
        EXPECT_EQ(qrtest::TotalCodewords(v), DataModules(v) / 8);
        // The remainder bits of table 1: 0, 3, 4 or 7.
        const int remainder = DataModules(v) % 8;
        EXPECT_TRUE(remainder == 0 || remainder == 3 || remainder == 4 || remainder == 7);
    }
    EXPECT_EQ(TotalCodewords(40), 3706);
    EXPECT_EQ(DataModules(40) % 8, 0);
    EXPECT_EQ(DataModules(21) % 8, 4);
}

// Every level's blocks: the count and error correction codewords of table 9;
// the total T split into n - T mod n blocks of floor(T / n) codewords and
// T mod n blocks one longer; the data capacity what the blocks leave.
TEST(FullVersionTable, BlocksFollowTheErrorCorrectionTable) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int total = TotalCodewords(v);
        for (const int l : kLevels) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << kLevelNames[l]);
            const BlockGroup &g1 = QR_VersonInfo[v].blockGroup1[l];
            const BlockGroup &g2 = QR_VersonInfo[v].blockGroup2[l];
            const int n = BlockCount(v, l);
            const int ecc = EccPerBlock(v, l);
            EXPECT_EQ(QR_VersonInfo[v].ncDataWords[l], DataCodewords(v, l));
            EXPECT_EQ(g1.ncBlocks, n - total % n);
            EXPECT_EQ(g1.ncBlockWords, total / n);
            EXPECT_EQ(g1.ncBlockWords - g1.ncBlockData, ecc);
            EXPECT_EQ(g2.ncBlocks, total % n);
            if (total % n == 0) {
                EXPECT_EQ(g2.ncBlockWords, 0);
                EXPECT_EQ(g2.ncBlockData, 0);
            } else {
                EXPECT_EQ(g2.ncBlockWords, total / n + 1);
                EXPECT_EQ(g2.ncBlockWords - g2.ncBlockData, ecc);
            }
            // The encoder has a generator for the count and a work buffer for the block.
            EXPECT_NE(qrenc::byRSExp[ecc], nullptr);
            EXPECT_LE(total / n + 1, QR_MAX_BLOCK_BYTES);
        }
    }
}

// Table 7 of ISO/IEC 18004: characters of each mode that fill a version.
TEST(FullVersionTable, CharacterCapacitiesOfTheStandard) {
    struct Row {
        int version, level, numeric, alphanumeric, bytes, kanji;
    };
    const Row rows[] = {
        {1, LEVEL_L, 41, 25, 17, 10},          {1, LEVEL_H, 17, 10, 7, 4},
        {9, LEVEL_L, 552, 335, 230, 141},      {10, LEVEL_L, 652, 395, 271, 167},
        {40, LEVEL_L, 7089, 4296, 2953, 1817}, {40, LEVEL_M, 5596, 3391, 2331, 1435},
        {40, LEVEL_Q, 3993, 2420, 1663, 1024}, {40, LEVEL_H, 3057, 1852, 1273, 784},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "version " << r.version << " level " << kLevelNames[r.level]);
        EXPECT_EQ(Capacity(r.version, r.level, NUMERIC), r.numeric);
        EXPECT_EQ(Capacity(r.version, r.level, ALPHANUMERIC), r.alphanumeric);
        EXPECT_EQ(Capacity(r.version, r.level, BYTE), r.bytes);
        EXPECT_EQ(Capacity(r.version, r.level, KANJI), r.kanji);
    }
}

TEST(FullVersionTable, CapacityGrowsWithVersionAndShrinksWithLevel) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        for (const int l : kLevels) {
            if (v > 1) {
                EXPECT_GT(DataCodewords(v, l), DataCodewords(v - 1, l)) << v;
            }
            if (l > LEVEL_L) {
                EXPECT_LT(DataCodewords(v, l), DataCodewords(v, l - 1)) << v;
            }
        }
    }
}

// The smallest version for a bit count, at and just past each capacity.
TEST(FullVersionTable, SmallestVersionHoldsTheBitsAndNoSmallerDoes) {
    for (const int l : kLevels) {
        for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
            const int cap = 8 * DataCodewords(v, l);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap, l, 1, 40), v);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap + 1, l, 1, 40),
                      v == 40 ? 0 : v + 1);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, 1, l, v, 40), v);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap + 1, l, 1, v), 0);
        }
    }
}

// Annex E: the coordinates run from 6 to W - 7 in version / 7 + 1 steps;
// all but the first step are equal, the smallest even number at least
// (W - 13) / (count - 1), except version 32, whose steps are 26.
TEST(FullVersionTable, AlignmentCoordinatesFollowTheRuleAndTheStandardTable) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const std::vector<int> &standard = qrtest::AlignmentCentres(v);
        const int count = AlignmentCount(v);
        ASSERT_EQ(static_cast<int>(standard.size()), count);
        std::vector<int> rule;
        if (count > 0) {
            const int span = Width(v) - 13;
            int step = (span + count - 2) / (count - 1);
            step += step % 2;
            if (v == 32) {
                step = 26;
            }
            rule.assign(static_cast<size_t>(count), 6);
            for (int i = count - 1; i >= 1; --i) {
                rule[static_cast<size_t>(i)] = Width(v) - 7 - (count - 1 - i) * step;
            }
        }
        EXPECT_EQ(rule, standard);

        const qrenc::VersionEntry &e = QR_VersonInfo[v];
        ASSERT_EQ(e.ncAlignPos, count == 0 ? 0 : count - 1);
        std::vector<int> table;
        if (count > 0) {
            table.push_back(6);
        }
        for (int i = 0; i < 6; ++i) {
            if (i < e.ncAlignPos) {
                table.push_back(e.nAlignPos[i]);
            } else {
                EXPECT_EQ(e.nAlignPos[i], 0);
            }
        }
        EXPECT_EQ(table, standard);
    }
}

// qr_capacity and qr_symbol_size, the public queries: every family, version,
// level and mode, without headers and with one of the headers qr_encode
// writes, against qr_encode itself at that version alone (the longest text
// fits, one character more does not), and refused exactly where qr_encode
// refuses the options. The Micro QR and rMQR figures are also checked against
// the peers' (tests/families, capacities.tsv).

// `count` characters of the mode: digits, capitals, lower-case letters
// (byte mode only) or a Shift JIS Kanji character.
std::string CharactersOf(int mode, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (mode == QR_MODE_NUMERIC) {
            text += static_cast<char>('0' + i % 10);
        } else if (mode == QR_MODE_ALPHANUMERIC) {
            text += static_cast<char>('A' + i % 26);
        } else if (mode == QR_MODE_BYTE) {
            text += static_cast<char>('a' + i % 26);
        } else {
            text += "\x93\x5F";
        }
    }
    return text;
}

// The headers tried: none, ECI (8- and 24-bit designators), structured
// append, FNC1 in first and second position.
void WithHeader(int which, qr_options &o) {
    switch (which) {
    case 1:
        o.eci = QR_ECI_UTF8;
        break;
    case 2:
        o.eci = 100000;
        break;
    case 3:
        o.sa_count = 16;
        o.sa_index = 15;
        o.sa_parity = 255;
        break;
    case 4:
        o.fnc1 = QR_FNC1_GS1;
        break;
    case 5:
        o.fnc1 = QR_FNC1_AIM;
        o.fnc1_application = 100 + 'a';
        break;
    default:
        break;
    }
}

int EncodeAt(const qr_options &o, const std::string &text) {
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    return qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                     bitmap.data(), bitmap.size(), nullptr);
}

TEST(CapacityQuery, TheLongestTextFitsAndOneMoreDoesNot) {
    const struct {
        int family, last;
    } families[] = {{QR_FAMILY_QR, QR_VERSION_MAX_FULL},
                    {QR_FAMILY_MICRO, QR_MICRO_VERSION_MAX},
                    {QR_FAMILY_RMQR, QR_RMQR_VERSION_MAX}};
    int checked = 0, lacking = 0;
    for (const auto &f : families) {
        for (int v = 1; v <= f.last; ++v) {
            for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
                for (int mode = QR_MODE_NUMERIC; mode <= QR_MODE_KANJI; ++mode) {
                    for (int header : {0, 1 + (v + level + mode) % 5}) {
                        SCOPED_TRACE(testing::Message()
                                     << "family " << f.family << " version " << v << " level "
                                     << level << " mode " << mode << " header " << header);
                        qr_options o;
                        qr_options_init(&o);
                        o.family = f.family;
                        o.level = level;
                        o.min_version = o.max_version = v;
                        o.kanji = mode == QR_MODE_KANJI ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
                        WithHeader(header, o);
                        const int capacity = qr_capacity(&o, v, mode);
                        if (capacity == QR_ERROR_ARGUMENT) {
                            // A header the family lacks: refused alike. A level
                            // the version lacks (but the family has): no text fits.
                            const int refused = EncodeAt(o, "");
                            lacking += refused == QR_ERROR_TOO_LONG;
                            EXPECT_EQ(refused,
                                      refused == QR_ERROR_TOO_LONG ? refused : QR_ERROR_ARGUMENT);
                            continue;
                        }
                        ASSERT_GE(capacity, 0);
                        ++checked;
                        if (capacity > 0) {
                            EXPECT_GT(EncodeAt(o, CharactersOf(mode, capacity)), 0);
                        }
                        EXPECT_EQ(EncodeAt(o, CharactersOf(mode, capacity + 1)), QR_ERROR_TOO_LONG);
                    }
                }
            }
        }
    }
    // QR Code: 40 x 4 x 4, without and with a header; Micro QR: 8 version
    // and level pairs x 4 modes, without (it has no header); rMQR: 32 x 2 x
    // 4 without, and 205 of them with one (it has ECI and FNC1, but no
    // structured append).
    EXPECT_EQ(checked, 1280 + 32 + 256 + 205);
    // Micro QR M1 at M and Q, M2 and M3 at Q, in every mode.
    EXPECT_EQ(lacking, 16);
}

// ISO/IEC 18004 Table 7 at its corners: versions 1 and 40 at L and H.
TEST(CapacityQuery, QrCodeCornersOfTable7) {
    const struct {
        int version, level, numeric, alphanumeric, byte, kanji;
    } rows[] = {
        {1, LEVEL_L, 41, 25, 17, 10},
        {1, LEVEL_H, 17, 10, 7, 4},
        {40, LEVEL_L, 7089, 4296, 2953, 1817},
        {40, LEVEL_H, 3057, 1852, 1273, 784},
    };
    for (const auto &r : rows) {
        qr_options o;
        qr_options_init(&o);
        o.level = r.level;
        EXPECT_EQ(qr_capacity(&o, r.version, QR_MODE_NUMERIC), r.numeric);
        EXPECT_EQ(qr_capacity(&o, r.version, QR_MODE_ALPHANUMERIC), r.alphanumeric);
        EXPECT_EQ(qr_capacity(&o, r.version, QR_MODE_BYTE), r.byte);
        EXPECT_EQ(qr_capacity(&o, r.version, QR_MODE_KANJI), r.kanji);
    }
}

TEST(CapacityQuery, RefusesWhatQrEncodeRefuses) {
    qr_options o;
    qr_options_init(&o);
    EXPECT_EQ(qr_capacity(nullptr, 1, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_capacity(&o, 0, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_capacity(&o, 41, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_capacity(&o, 1, -1), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_capacity(&o, 1, 4), QR_ERROR_ARGUMENT);
    o.eci = 1000000;
    EXPECT_EQ(qr_capacity(&o, 1, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    qr_options_init(&o);
    o.family = 3;
    EXPECT_EQ(qr_capacity(&o, 1, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    o.family = QR_FAMILY_MICRO;
    o.level = LEVEL_H; // no Micro QR version has it
    EXPECT_EQ(qr_capacity(&o, 4, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    o.level = LEVEL_Q; // M4 alone has Q
    EXPECT_EQ(qr_capacity(&o, 3, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_capacity(&o, 4, QR_MODE_BYTE), 9);
    EXPECT_EQ(qr_capacity(&o, 5, QR_MODE_BYTE), QR_ERROR_ARGUMENT);
}

TEST(SymbolSizeQuery, SizesOfEveryFamily) {
    int width = 0, height = 0;
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        ASSERT_EQ(qr_symbol_size(QR_FAMILY_QR, v, &width, &height), 0);
        EXPECT_EQ(width, QR_WIDTH_OF(v));
        EXPECT_EQ(height, width);
    }
    for (int v = 1; v <= QR_MICRO_VERSION_MAX; ++v) {
        ASSERT_EQ(qr_symbol_size(QR_FAMILY_MICRO, v, &width, &height), 0);
        EXPECT_EQ(width, 2 * v + 9);
        EXPECT_EQ(height, width);
    }
    // rMQR (ISO/IEC 23941 Table 1): rows 7 to 17 by twos, each with the
    // columns it allows, by height, then width.
    std::vector<std::pair<int, int>> rmqr;
    for (int rows = 7; rows <= 17; rows += 2) {
        for (int columns : {27, 43, 59, 77, 99, 139}) {
            if (columns != 27 || rows == 11 || rows == 13) {
                rmqr.push_back({rows, columns});
            }
        }
    }
    ASSERT_EQ(rmqr.size(), static_cast<size_t>(QR_RMQR_VERSION_MAX));
    for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
        ASSERT_EQ(qr_symbol_size(QR_FAMILY_RMQR, v, &width, &height), 0);
        EXPECT_EQ(height, rmqr[v - 1].first) << v;
        EXPECT_EQ(width, rmqr[v - 1].second) << v;
    }
    // Either output may be null; a refusal writes nothing.
    EXPECT_EQ(qr_symbol_size(QR_FAMILY_RMQR, 1, nullptr, &height), 0);
    EXPECT_EQ(height, 7);
    width = height = -5;
    EXPECT_EQ(qr_symbol_size(QR_FAMILY_QR, 0, &width, &height), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_symbol_size(QR_FAMILY_QR, 41, &width, &height), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_symbol_size(QR_FAMILY_MICRO, 5, &width, &height), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_symbol_size(QR_FAMILY_RMQR, 33, &width, &height), QR_ERROR_ARGUMENT);
    EXPECT_EQ(qr_symbol_size(3, 1, &width, &height), QR_ERROR_ARGUMENT);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -5);
}

} // namespace
} // namespace fullrange
