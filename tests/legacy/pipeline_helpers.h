// Shared helpers of the EncodeData tests: one call with its printed output,
// texts that fill a symbol to its capacity, and the data codewords read back
// out of the finished symbol.
#ifndef QR_TESTS_PIPELINE_HELPERS_H
#define QR_TESTS_PIPELINE_HELPERS_H

#include "process.h"
#include "qr_encode.h"
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qrtest {

struct Encoding {
    int width = 0;
    std::string printed; // what EncodeData wrote to stdout
    std::array<unsigned char, QR_OUTPUT_BYTES> bitmap{};
};

// Calls EncodeData on a bitmap pre-filled with a non-zero pattern, so that a
// byte the encoder forgets to clear shows up.
inline Encoding Encode(int level, int version, const std::string &text, int length) {
    Encoding e;
    e.bitmap.fill(0xA5);
    StdoutCapture capture;
    e.width = EncodeData(level, version, text.c_str(), length, e.bitmap.data());
    e.printed = capture.Finish();
    return e;
}

// Texts given with their exact length, so that NUL bytes are data.
inline Encoding Encode(int level, int version, const std::string &text) {
    return Encode(level, version, text, static_cast<int>(text.size()));
}

enum Mode { NUMERIC, ALPHANUMERIC, BYTE, KANJI };

// `count` characters of one mode, chosen so that the segmentation keeps them
// as one segment of that mode: numeric digits; alphanumeric characters without
// digits (a run of digits could be cheaper as a numeric segment); lower-case
// letters for byte mode; Shift JIS Kanji pairs.
inline std::string TextOfMode(Mode mode, int count) {
    static const std::string alnum = "HELLO WORLD$%*+-./:ABCDEFGIJKMNPQSTUVXYZ";
    std::string text;
    for (int i = 0; i < count; ++i) {
        switch (mode) {
        case NUMERIC:
            text += static_cast<char>('0' + (i * 7) % 10);
            break;
        case ALPHANUMERIC:
            text += alnum[static_cast<size_t>(i) % alnum.size()];
            break;
        case BYTE:
            text += static_cast<char>('a' + (i * 5) % 26);
            break;
        case KANJI:
            text += static_cast<char>(0x88 + i % 8);
            text += static_cast<char>(0x9F + i % 90);
            break;
        }
    }
    return text;
}

// Characters of each mode that fill versions 1 to 8 at each level exactly:
// the character capacities of ISO/IEC 18004, table 7.
// kCapacity[version - 1][level][mode].
constexpr int kCapacity[QR_MAX_VERSION][4][4] = {
    {{41, 25, 17, 10}, {34, 20, 14, 8}, {27, 16, 11, 7}, {17, 10, 7, 4}},
    {{77, 47, 32, 20}, {63, 38, 26, 16}, {48, 29, 20, 12}, {34, 20, 14, 8}},
    {{127, 77, 53, 32}, {101, 61, 42, 26}, {77, 47, 32, 20}, {58, 35, 24, 15}},
    {{187, 114, 78, 48}, {149, 90, 62, 38}, {111, 67, 46, 28}, {82, 50, 34, 21}},
    {{255, 154, 106, 65}, {202, 122, 84, 52}, {144, 87, 60, 37}, {106, 64, 44, 27}},
    {{322, 195, 134, 82}, {255, 154, 106, 65}, {178, 108, 74, 45}, {139, 84, 58, 36}},
    {{370, 224, 154, 95}, {293, 178, 122, 75}, {207, 125, 86, 53}, {154, 93, 64, 39}},
    {{461, 279, 192, 118}, {365, 221, 152, 93}, {259, 157, 108, 66}, {202, 122, 84, 52}},
};

inline int WidthOf(int version) {
    return 4 * version + 17;
}

// The data codewords of a symbol EncodeData made at `level`, read by the
// strict reader and taken out of their Reed-Solomon blocks; empty when the
// symbol is not well-formed.
inline std::vector<uint8_t> DataCodewordsOf(const Encoding &e, int level) {
    const SymbolReading reading = ReadSymbol(e.bitmap.data(), e.width);
    if (!reading.problem.empty() || reading.level != level) {
        return {};
    }
    const int version = (e.width - 17) / 4;
    const qrenc::BlockGroup &g1 = qrenc::QR_VersonInfo[version].blockGroup1[level];
    const qrenc::BlockGroup &g2 = qrenc::QR_VersonInfo[version].blockGroup2[level];
    std::vector<uint8_t> data;
    for (const Block &b : Deinterleave(reading.codewords, g1.ncBlocks, g1.ncBlockData, g2.ncBlocks,
                                       g1.ncBlockWords - g1.ncBlockData)) {
        data.insert(data.end(), b.data.begin(), b.data.end());
    }
    return data;
}

// Reads data codewords of versions 1 to 9 as ISO/IEC 18004 lays them out:
// segments (mode indicator, count in the widths of versions 1 to 9, data),
// the terminator (shortened at the end of the capacity), zero bits to the
// byte boundary, then the pad codewords 236 and 17 alternately. `problem`
// names the first rule broken, or is empty.
struct ParsedData {
    std::string text;
    std::string problem;
};

inline ParsedData ParseDataCodewords(const std::vector<uint8_t> &data) {
    ParsedData out;
    const int total = 8 * static_cast<int>(data.size());
    int pos = 0;
    bool ok = true;
    auto read = [&](int bits) {
        unsigned value = 0;
        for (int i = 0; i < bits; ++i, ++pos) {
            if (pos >= total) {
                ok = false;
                return 0u;
            }
            value = value << 1 | ((data[static_cast<size_t>(pos / 8)] >> (7 - pos % 8)) & 1u);
        }
        return value;
    };
    static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    auto fail = [&](const std::string &why) {
        out.problem = why + " at bit " + std::to_string(pos);
        return out;
    };
    while (total - pos >= 4) {
        const unsigned mode = read(4);
        if (mode == 0) {
            break; // the terminator
        }
        if (mode == 1) {
            for (unsigned n = read(10); n > 0 && ok;) {
                const unsigned digits = n >= 3 ? 3 : n;
                const unsigned v = read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
                if (v >= (digits == 3 ? 1000u : digits == 2 ? 100u : 10u)) {
                    return fail("numeric group out of range");
                }
                const std::string s = std::to_string(v);
                out.text += std::string(digits - s.size(), '0') + s;
                n -= digits;
            }
        } else if (mode == 2) {
            for (unsigned n = read(9); n > 0 && ok;) {
                if (n >= 2) {
                    const unsigned v = read(11);
                    if (v >= 45 * 45) {
                        return fail("alphanumeric pair out of range");
                    }
                    out.text += kAlphanumeric[v / 45];
                    out.text += kAlphanumeric[v % 45];
                    n -= 2;
                } else {
                    const unsigned v = read(6);
                    if (v >= 45) {
                        return fail("alphanumeric character out of range");
                    }
                    out.text += kAlphanumeric[v];
                    n -= 1;
                }
            }
        } else if (mode == 4) {
            for (unsigned n = read(8); n > 0 && ok; --n) {
                out.text += static_cast<char>(read(8));
            }
        } else if (mode == 8) {
            for (unsigned n = read(8); n > 0 && ok; --n) {
                const unsigned c = read(13);
                unsigned v = (c / 0xC0) << 8 | (c % 0xC0);
                v += v < 0x1F00 ? 0x8140 : 0xC140;
                out.text += static_cast<char>(v >> 8);
                out.text += static_cast<char>(v & 0xFF);
            }
        } else {
            return fail("mode indicator " + std::to_string(mode));
        }
        if (!ok) {
            return fail("segment runs past the data codewords");
        }
    }
    // A shortened terminator and the bits up to the byte boundary are 0.
    while (pos < total && pos % 8 != 0) {
        if (read(1) != 0) {
            return fail("non-zero bit after the terminator");
        }
    }
    for (int i = pos / 8; i < static_cast<int>(data.size()); ++i) {
        const uint8_t pad = (i - pos / 8) % 2 == 0 ? 0xEC : 0x11;
        if (data[static_cast<size_t>(i)] != pad) {
            return fail("pad codeword " + std::to_string(i));
        }
    }
    return out;
}

} // namespace qrtest

#endif // QR_TESTS_PIPELINE_HELPERS_H
