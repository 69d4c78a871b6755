// Test-side helpers for the segmentation tests: running the segmentation
// stages on the test's own buffers (and, for the tests of the record entries,
// reading the segment list out of the encoder record), and an independent emitter that writes the
// data bit stream of a given segment list from the mode rules of ISO/IEC 18004. The emitter shares
// no code with the encoder; comparing its output with the encoder's stream checks the emission and
// the bit counts together.
#ifndef QR_TESTS_SEGMENT_HELPERS_H
#define QR_TESTS_SEGMENT_HELPERS_H

#include "qr_code_symbol.h"
#include "qr_encode_internal.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace segtest {

struct Seg {
    unsigned char mode;
    int length; // bytes of text
    bool operator==(const Seg &o) const {
        return mode == o.mode && length == o.length;
    }
};

inline const char *ModeName(unsigned char mode) {
    switch (mode) {
    case qrenc::MODE_NUMERAL:
        return "numeric";
    case qrenc::MODE_ALPHABET:
        return "alphanumeric";
    case qrenc::MODE_8BIT:
        return "8-bit";
    case qrenc::MODE_KANJI:
        return "Kanji";
    default:
        return "bad mode";
    }
}

inline void PrintTo(const Seg &s, std::ostream *os) {
    *os << ModeName(s.mode) << ' ' << s.length;
}

// The 45 characters of the alphanumeric mode, each at the index of its value.
inline const std::string &AlphanumericSet() {
    static const std::string set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    return set;
}

inline bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

inline bool IsAlphanumeric(unsigned char c) {
    return c != 0 && AlphanumericSet().find(static_cast<char>(c)) != std::string::npos;
}

// Shift JIS double-byte range of the Kanji mode, as 16-bit values.
inline bool IsKanjiPair(unsigned char lead, unsigned char trail) {
    const unsigned w = lead * 256u + trail;
    return trail >= 0x40 && ((w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF));
}

// Character count indicator widths of ISO/IEC 18004 for versions 1-9, 10-26
// and 27-40, by mode code.
inline int CountBits(unsigned char mode, int group) {
    static const int widths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return widths[mode][group];
}

inline std::vector<Seg> SegmentsInState() {
    std::vector<Seg> segs;
    for (int k = 0; k < qrenc::g_state.m_ncDataBlock && k < QR_MAX_DATA_BYTES; ++k) {
        segs.push_back({qrenc::g_state.m_byBlockMode[k], qrenc::g_state.m_nBlockLength[k]});
    }
    return segs;
}

// A data bit stream of the encoder's buffer size. An append that would end
// beyond the last bit is refused and so is every append after it.
struct RefStream {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(QR_MAX_DATA_BYTES, 0);
    int bits = 0; // -1 once refused

    void Put(unsigned value, int count) {
        if (bits < 0 || bits + count > QR_MAX_DATA_BITS) {
            bits = -1;
            return;
        }
        for (int i = 0; i < count; ++i, ++bits) {
            if ((value >> (count - 1 - i)) & 1u) {
                bytes[bits / 8] |= static_cast<unsigned char>(0x80 >> (bits % 8));
            }
        }
    }
};

// Writes the segments of `text` as ISO/IEC 18004 prescribes: mode indicator,
// character count (its low bits when it does not fit), then the data.
inline RefStream Emit(const std::string &text, const std::vector<Seg> &segs, int group) {
    static const unsigned indicator[4] = {1, 2, 4, 8};
    RefStream out;
    size_t o = 0;
    for (const Seg &s : segs) {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(text[o + k]); };
        const size_t n = static_cast<size_t>(s.length);
        const int width = CountBits(s.mode, group);
        const unsigned count = s.mode == qrenc::MODE_KANJI ? s.length / 2 : s.length;
        out.Put(indicator[s.mode], 4);
        out.Put(count & ((1u << width) - 1), width);
        switch (s.mode) {
        case qrenc::MODE_NUMERAL:
            for (size_t k = 0; k < n; k += 3) {
                unsigned v = 0;
                const size_t digits = std::min<size_t>(3, n - k);
                for (size_t d = 0; d < digits; ++d) {
                    v = v * 10 + (at(k + d) - '0');
                }
                out.Put(v, digits == 3 ? 10 : digits == 2 ? 7 : 4);
            }
            break;
        case qrenc::MODE_ALPHABET:
            for (size_t k = 0; k < n; k += 2) {
                const unsigned first = AlphanumericSet().find(static_cast<char>(at(k)));
                if (k + 1 < n) {
                    out.Put(first * 45 + AlphanumericSet().find(static_cast<char>(at(k + 1))), 11);
                } else {
                    out.Put(first, 6);
                }
            }
            break;
        case qrenc::MODE_8BIT:
            for (size_t k = 0; k < n; ++k) {
                out.Put(at(k), 8);
            }
            break;
        default: // Kanji: 0x8140-0x9FFC and 0xE040-0xEBBF folded into 13 bits
            for (size_t k = 0; k + 1 < n; k += 2) {
                unsigned w = at(k) * 256u + at(k + 1);
                w -= w <= 0x9FFC ? 0x8140 : 0xC140;
                out.Put((w >> 8) * 0xC0 + (w & 0xFF), 13);
            }
            break;
        }
        o += n;
    }
    return out;
}

inline std::vector<unsigned char> StreamInState() {
    return {qrenc::g_state.m_byDataCodeWord, qrenc::g_state.m_byDataCodeWord + QR_MAX_DATA_BYTES};
}

// The text in a heap block of exactly its size, so that AddressSanitizer
// reports any read past its last byte.
inline std::vector<char> ExactCopy(const std::string &text) {
    return std::vector<char>(text.begin(), text.end());
}

// The segmentation stages on the test's own buffers: the merged segment list
// in arrays of QR_MAX_DATA_BYTES entries and the stream written into a zeroed
// buffer of QR_MAX_DATA_BYTES bytes, each a heap block of exactly that size.
struct Segmented {
    int built = 0;             // of BuildMergedSegments
    std::vector<Seg> segments; // the list (also when not built)
    int bits = -1;             // of WriteSegmentList; -1 when refused or not built
    std::vector<unsigned char> stream = std::vector<unsigned char>(QR_MAX_DATA_BYTES, 0);
};

inline Segmented Segment(const std::string &text, int group) {
    const std::vector<char> bytes = ExactCopy(text);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    std::vector<int> lengths(QR_MAX_DATA_BYTES);
    std::vector<unsigned char> modes(QR_MAX_DATA_BYTES);
    qrenc::SegmentList list{lengths.data(), modes.data(), 0, QR_MAX_DATA_BYTES};
    Segmented out;
    out.built = qrenc::BuildMergedSegments(data, static_cast<int>(bytes.size()), group, list);
    for (int k = 0; k < list.count && k < QR_MAX_DATA_BYTES; ++k) {
        out.segments.push_back({modes[static_cast<size_t>(k)], lengths[static_cast<size_t>(k)]});
    }
    if (out.built) {
        out.bits = qrenc::WriteSegmentList(data, list, group, out.stream.data(), QR_MAX_DATA_BITS);
    }
    return out;
}

// The version EncodeData chooses for the text: the smallest of 1 to
// QR_MAX_VERSION whose capacity at the level holds the stream of group 0, or 0.
inline int ChooseVersion(const std::string &text, int level) {
    const Segmented s = Segment(text, 0);
    return s.bits < 0 ? 0
                      : qrenc::SmallestVersion(qrenc::kQrSymbol, s.bits, level, 1, QR_MAX_VERSION);
}

// --- The record entries ------------------------------------------------------

// GetEncodeVersion on the record's own arrays, as EncodeData calls it.
inline int ChooseVersionInRecord(const std::string &text, int level) {
    const std::vector<char> bytes = ExactCopy(text);
    qrenc::g_state.m_nLevel = level;
    return qrenc::GetEncodeVersion(bytes.data(), static_cast<int>(bytes.size()),
                                   qrenc::g_state.m_nBlockLength, qrenc::g_state.m_byBlockMode,
                                   qrenc::g_state.m_byDataCodeWord);
}

inline int EncodeSourceInRecord(const std::string &text, int group) {
    const std::vector<char> bytes = ExactCopy(text);
    return qrenc::EncodeSourceData(bytes.data(), static_cast<int>(bytes.size()), group,
                                   qrenc::g_state.m_nBlockLength, qrenc::g_state.m_byBlockMode,
                                   qrenc::g_state.m_byDataCodeWord);
}

inline std::string Repeat(const std::string &unit, size_t totalBytes) {
    std::string s;
    while (s.size() < totalBytes) {
        s += unit;
    }
    s.resize(totalBytes);
    return s;
}

} // namespace segtest

#endif // QR_TESTS_SEGMENT_HELPERS_H
