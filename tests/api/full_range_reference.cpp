#include "full_range_reference.h"

#include "decoders.h"
#include "symbol_reader.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace fullrange {

const char *const kLevelNames[4] = {"L", "M", "Q", "H"};

namespace {

// ISO/IEC 18004 table 9, by level (L, M, Q, H) and version 1 to 40: error
// correction codewords per block, and the number of blocks.
constexpr int kEccPerBlock[4][40] = {
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int kBlocks[4][40] = {
    {1, 1, 1, 1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

const std::string kAlphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Reads bits MSB first from a byte sequence.
class BitReader {
  public:
    explicit BitReader(const std::vector<uint8_t> &bytes) : bytes_(bytes) {}
    int left() const {
        return static_cast<int>(bytes_.size()) * 8 - pos_;
    }
    int pos() const {
        return pos_;
    }
    // -1 when fewer than `count` bits are left.
    long Read(int count) {
        if (count > left()) {
            pos_ = static_cast<int>(bytes_.size()) * 8;
            return -1;
        }
        long v = 0;
        for (int i = 0; i < count; ++i, ++pos_) {
            v = (v << 1) | ((bytes_[static_cast<size_t>(pos_ / 8)] >> (7 - pos_ % 8)) & 1);
        }
        return v;
    }

  private:
    const std::vector<uint8_t> &bytes_;
    int pos_ = 0;
};

std::string ReadSegmentData(BitReader &in, Mode mode, long count, std::string &out) {
    switch (mode) {
    case NUMERIC:
        for (long k = 0; k < count; k += 3) {
            const int digits = static_cast<int>(std::min<long>(3, count - k));
            const long v = in.Read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
            if (v < 0 || v >= (digits == 3 ? 1000 : digits == 2 ? 100 : 10)) {
                return "bad numeric group";
            }
            char buf[4];
            std::snprintf(buf, sizeof buf, "%0*ld", digits, v);
            out += buf;
        }
        return "";
    case ALPHANUMERIC:
        for (long k = 0; k < count; k += 2) {
            if (k + 1 < count) {
                const long v = in.Read(11);
                if (v < 0 || v >= 45 * 45) {
                    return "bad alphanumeric pair";
                }
                out += kAlphanumerics[static_cast<size_t>(v / 45)];
                out += kAlphanumerics[static_cast<size_t>(v % 45)];
            } else {
                const long v = in.Read(6);
                if (v < 0 || v >= 45) {
                    return "bad alphanumeric character";
                }
                out += kAlphanumerics[static_cast<size_t>(v)];
            }
        }
        return "";
    case BYTE:
        for (long k = 0; k < count; ++k) {
            const long v = in.Read(8);
            if (v < 0) {
                return "byte segment past the end";
            }
            out += static_cast<char>(v);
        }
        return "";
    case KANJI:
        for (long k = 0; k < count; ++k) {
            const long v = in.Read(13);
            if (v < 0) {
                return "Kanji segment past the end";
            }
            long w = (v / 0xC0) * 256 + v % 0xC0;
            w += w < 0x1F00 ? 0x8140 : 0xC140;
            const auto lead = static_cast<unsigned char>(w >> 8);
            const auto trail = static_cast<unsigned char>(w & 0xFF);
            if (!IsKanjiPair(lead, trail)) {
                return "Kanji value outside the Shift JIS ranges";
            }
            out += static_cast<char>(lead);
            out += static_cast<char>(trail);
        }
        return "";
    }
    return "bad mode";
}

} // namespace

int Width(int version) {
    return 4 * version + 17;
}

int GroupOf(int version) {
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

int AlignmentCount(int version) {
    return version == 1 ? 0 : version / 7 + 2;
}

int DataModules(int version) {
    const int w = Width(version);
    int modules = w * w;
    modules -= 3 * 64;       // finder patterns with their separators
    modules -= 2 * (w - 16); // timing patterns between the separators
    modules -= 2 * 15 + 1;   // two copies of the format information, the dark module
    const int coords = AlignmentCount(version);
    if (coords > 0) {
        const int patterns = coords * coords - 3; // none on the finders
        const int onTiming = 2 * (coords - 2);    // these share 5 modules with timing
        modules -= 25 * patterns - 5 * onTiming;
    }
    if (version >= 7) {
        modules -= 2 * 18; // two copies of the version information
    }
    return modules;
}

int BlockCount(int version, int level) {
    return kBlocks[level][version - 1];
}

int EccPerBlock(int version, int level) {
    return kEccPerBlock[level][version - 1];
}

int TotalCodewords(int version) {
    return DataModules(version) / 8;
}

int DataCodewords(int version, int level) {
    return TotalCodewords(version) - BlockCount(version, level) * EccPerBlock(version, level);
}

int CountBits(Mode mode, int group) {
    static const int widths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return widths[mode][group];
}

int SegmentBits(Mode mode, int chars, int group) {
    int data = 0;
    switch (mode) {
    case NUMERIC:
        data = 10 * (chars / 3) + (chars % 3 == 0 ? 0 : chars % 3 == 1 ? 4 : 7);
        break;
    case ALPHANUMERIC:
        data = 11 * (chars / 2) + 6 * (chars % 2);
        break;
    case BYTE:
        data = 8 * chars;
        break;
    case KANJI:
        data = 13 * chars;
        break;
    }
    return 4 + CountBits(mode, group) + data;
}

int EciBits(int eci) {
    return 4 + (eci < 128 ? 8 : eci < 16384 ? 16 : 24);
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsAlphanumeric(unsigned char c) {
    return c != 0 && kAlphanumerics.find(static_cast<char>(c)) != std::string::npos;
}

bool IsKanjiPair(unsigned char lead, unsigned char trail) {
    const unsigned w = lead * 256u + trail;
    return trail >= 0x40 && ((w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF));
}

bool IsShiftJisCharacter(unsigned char lead, unsigned char trail) {
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

int ShortestBits(const std::string &text, int group, bool kanji) {
    const int n = static_cast<int>(text.size());
    const auto at = [&](int k) { return static_cast<unsigned char>(text[static_cast<size_t>(k)]); };
    // With Kanji the text is Shift JIS, read left to right: segments start and
    // end at characters, and Kanji segments hold characters of its ranges only.
    std::vector<char> starts(static_cast<size_t>(n) + 1, 1);
    std::vector<char> kanjiChar(static_cast<size_t>(n), 0);
    for (int i = 0; kanji && i < n; ++i) {
        if (i + 1 < n && IsShiftJisCharacter(at(i), at(i + 1))) {
            kanjiChar[static_cast<size_t>(i)] = IsKanjiPair(at(i), at(i + 1));
            starts[static_cast<size_t>(++i)] = 0;
        }
    }
    const int inf = INT_MAX / 2;
    // best[i]: fewest bits for the first i bytes, ending at a segment boundary.
    std::vector<int> best(static_cast<size_t>(n) + 1, inf);
    best[0] = 0;
    for (int end = 1; end <= n; ++end) {
        if (!starts[static_cast<size_t>(end)]) {
            continue;
        }
        bool digits = true;
        bool alnum = true;
        bool pairs = true; // every character from start to end is a Kanji character
        int &b = best[static_cast<size_t>(end)];
        for (int start = end - 1; start >= 0; --start) {
            const int len = end - start;
            digits = digits && IsDigit(at(start));
            alnum = alnum && IsAlphanumeric(at(start));
            if (!starts[static_cast<size_t>(start)]) {
                continue;
            }
            pairs = pairs && kanjiChar[static_cast<size_t>(start)];
            const int before = best[static_cast<size_t>(start)];
            if (before >= inf) {
                continue;
            }
            const auto consider = [&](Mode mode, int chars) {
                if (chars < (1 << CountBits(mode, group))) {
                    b = std::min(b, before + SegmentBits(mode, chars, group));
                }
            };
            if (digits) {
                consider(NUMERIC, len);
            }
            if (alnum) {
                consider(ALPHANUMERIC, len);
            }
            consider(BYTE, len);
            if (kanji && pairs) {
                consider(KANJI, len / 2);
            }
        }
    }
    return best[static_cast<size_t>(n)] >= inf ? -1 : best[static_cast<size_t>(n)];
}

int Capacity(int version, int level, Mode mode) {
    const int bits = 8 * DataCodewords(version, level);
    const int group = GroupOf(version);
    int n = 0;
    while (n + 1 < (1 << CountBits(mode, group)) && SegmentBits(mode, n + 1, group) <= bits) {
        ++n;
    }
    return n;
}

std::string TextOfMode(Mode mode, int count) {
    static const std::string alnum = "HELLO WORLD$%*+-./:ABCDEFGIJKMNPQSTUVXYZ";
    std::string text;
    for (int i = 0; i < count; ++i) {
        switch (mode) {
        case NUMERIC:
            text += static_cast<char>('0' + (i * 7 + i / 10) % 10);
            break;
        case ALPHANUMERIC:
            text += alnum[static_cast<size_t>(i * 3 + i / 40) % alnum.size()];
            break;
        case BYTE:
            text += static_cast<char>('a' + (i * 5 + i / 26) % 26);
            break;
        case KANJI:
            text += static_cast<char>(0x88 + i % 8);
            text += static_cast<char>(0x9F + (i * 7) % 90);
            break;
        }
    }
    return text;
}

int ExpectedVersion(const std::string &text, int level, int minVersion, int maxVersion, bool kanji,
                    int eci, int *bits) {
    int byGroup[3] = {-2, -2, -2}; // -2: not computed yet
    for (int v = minVersion; v <= maxVersion; ++v) {
        int &segments = byGroup[GroupOf(v)];
        if (segments == -2) {
            segments = ShortestBits(text, GroupOf(v), kanji);
        }
        if (segments < 0) {
            continue;
        }
        const int total = segments + (eci >= 0 ? EciBits(eci) : 0);
        if (total <= 8 * DataCodewords(v, level)) {
            *bits = total;
            return v;
        }
    }
    *bits = -1;
    return 0;
}

StreamReading ReadStream(const std::vector<uint8_t> &data, int group) {
    StreamReading r;
    BitReader in(data);
    static const int kModeOfIndicator[16] = {-1,    NUMERIC, ALPHANUMERIC, -1, BYTE, -1, -1, -1,
                                             KANJI, -1,      -1,           -1, -1,   -1, -1, -1};
    for (;;) {
        if (in.left() < 4) {
            r.dataBits = in.pos();
            if (in.Read(in.left()) != 0) {
                r.problem = "a truncated terminator with non-zero bits";
            }
            return r;
        }
        const long indicator = in.Read(4);
        if (indicator == 0) {
            r.dataBits = in.pos() - 4;
            break;
        }
        if (indicator == 7) {
            long eci = in.Read(8);
            if ((eci & 0x80) == 0) {
                // one byte: 7 bits
            } else if ((eci & 0xC0) == 0x80) {
                eci = ((eci & 0x3F) << 8) | in.Read(8);
            } else if ((eci & 0xE0) == 0xC0) {
                eci = ((eci & 0x1F) << 16) | in.Read(16);
            } else {
                r.problem = "bad ECI designator";
                return r;
            }
            r.ecis.push_back(static_cast<int>(eci));
            continue;
        }
        const int modeCode = kModeOfIndicator[indicator];
        if (modeCode < 0) {
            r.problem = "unexpected mode indicator " + std::to_string(indicator);
            return r;
        }
        const Mode mode = static_cast<Mode>(modeCode);
        const long count = in.Read(CountBits(mode, group));
        if (count < 0) {
            r.problem = "count indicator past the end";
            return r;
        }
        if (count == 0) {
            r.problem = "empty segment";
            return r;
        }
        r.modes.push_back(mode);
        r.problem = ReadSegmentData(in, mode, count, r.bytes);
        if (!r.problem.empty()) {
            return r;
        }
    }
    // Zero bits up to the byte boundary, then the pad codewords 236, 17, ...
    if (in.pos() % 8 != 0 && in.Read(8 - in.pos() % 8) != 0) {
        r.problem = "non-zero bits after the terminator";
        return r;
    }
    for (int k = 0; in.left() > 0; ++k) {
        if (in.Read(8) != (k % 2 == 0 ? 236 : 17)) {
            r.problem = "wrong pad codeword " + std::to_string(k);
            return r;
        }
    }
    return r;
}

StreamReading CheckSymbol(const unsigned char *bitmap, int width, const Expected &expected) {
    StreamReading fail;
    const qrtest::SymbolReading reading = qrtest::ReadSymbol(bitmap, width);
    if (!reading.problem.empty()) {
        fail.problem = "strict reader: " + reading.problem;
        return fail;
    }
    const int v = expected.version;
    if (reading.version != v || reading.level != expected.level ||
        (expected.mask >= 0 && reading.mask != expected.mask)) {
        fail.problem = "symbol of version " + std::to_string(reading.version) + ", level " +
                       std::to_string(reading.level) + ", mask " + std::to_string(reading.mask);
        return fail;
    }
    if (static_cast<int>(reading.codewords.size()) != TotalCodewords(v)) {
        fail.problem = "codeword count " + std::to_string(reading.codewords.size());
        return fail;
    }
    const int n = BlockCount(v, expected.level);
    const int d = DataCodewords(v, expected.level);
    const std::vector<qrtest::Block> blocks = qrtest::Deinterleave(
        reading.codewords, n - d % n, d / n, d % n, EccPerBlock(v, expected.level));
    std::vector<uint8_t> data;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (!qrtest::IsReedSolomonCodeword(blocks[b])) {
            fail.problem = "block " + std::to_string(b) + " is no Reed-Solomon codeword";
            return fail;
        }
        data.insert(data.end(), blocks[b].data.begin(), blocks[b].data.end());
    }
    return ReadStream(data, GroupOf(v));
}

qr_options Options(int level, int minVersion, int maxVersion, int mask, int kanji, int eci,
                   int boost) {
    qr_options o;
    qr_options_init(&o);
    o.level = level;
    o.min_version = minVersion;
    o.max_version = maxVersion;
    o.mask = mask;
    o.kanji = kanji;
    o.eci = eci;
    o.boost_level = boost;
    return o;
}

Encoding Encode(const qr_options &options, const std::string &text) {
    const int maxVersion =
        options.max_version >= 1 && options.max_version <= 40 ? options.max_version : 40;
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(maxVersion));
    const std::vector<char> bytes(text.begin(), text.end());
    Encoding e;
    e.bitmap.assign(QR_BITMAP_BYTES(maxVersion), 0xA5);
    e.result = qr_encode(&options, bytes.data(), bytes.size(), workspace.data(), workspace.size(),
                         e.bitmap.data(), e.bitmap.size(), &e.info);
    return e;
}

std::string Show(const std::string &text) {
    if (text.size() > 80) {
        return qrtest::Printable(text.substr(0, 80)) + "... (" + std::to_string(text.size()) +
               " bytes)";
    }
    return qrtest::Printable(text);
}

} // namespace fullrange
