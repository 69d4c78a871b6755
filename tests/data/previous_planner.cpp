// The shortest segmentation as qr_encode planned it before the planner over
// runs: a dynamic program character by character with 3 plan bytes per text
// byte, Kanji pairs wherever two bytes form one. Kept unchanged as the
// reference that the planner over runs must agree with, bit for bit and tie
// for tie, on every text where it splits no Shift JIS character.
//
// Shortest segmentation: a dynamic program over the text that finds, for one
// count-indicator group, the split into numeric, alphanumeric, byte and Kanji
// segments with the fewest bits, and writes it into the data bit stream.
//
// The bits of a segment add up character by character when the state
// remembers the mode and, for numeric and alphanumeric mode, the count modulo
// 3 or 2: a numeric segment of n digits takes 10 bits per 3 digits and 4 or 7
// for the last 1 or 2 (ISO/IEC 18004 7.4.4), that is +4, +3, +3 for the
// first, second and third digit of each group; an alphanumeric one takes 11
// bits per pair and 6 for a last single character, +6 then +5. Opening a
// segment adds its mode and count indicators. So the shortest stream ending
// in each state after each byte follows from those after the byte before (or
// two bytes before, for a Kanji character), and the decisions kept per byte
// give the segmentation back.
#include "previous_planner.h"

#include "qr_encode_internal.h"

#include <climits>

namespace previous {

using namespace qrenc;

namespace {

// States after a character: the mode and the count modulo 3 (numeric) or 2
// (alphanumeric).
enum State : unsigned {
    NUM_1, // numeric, count mod 3 == 1
    NUM_2, // numeric, count mod 3 == 2
    NUM_0, // numeric, count mod 3 == 0
    ALNUM_1,
    ALNUM_0,
    BYTE,
    KANJI,
    STATE_COUNT,
};
constexpr unsigned FROM_START = 7; // predecessor of the first character

constexpr int MODE_BITS = 4;
constexpr int INF = INT_MAX / 4;

constexpr unsigned char ModeOf(unsigned s) {
    return s <= NUM_0     ? MODE_NUMERAL
           : s <= ALNUM_0 ? MODE_ALPHABET
           : s == BYTE    ? MODE_8BIT
                          : MODE_KANJI;
}

// One record of 3 bytes per text position p (0 .. length): bits 0-20 hold the
// predecessor of each state at p (3 bits per state), bits 21-23 the state
// chosen for the character that starts at p.
constexpr int RECORD_BYTES = 3;
constexpr unsigned CHOSEN_SHIFT = 21;

inline uint32_t LoadRecord(const unsigned char *plan, int p) {
    const unsigned char *r = plan + RECORD_BYTES * p;
    return r[0] | (static_cast<uint32_t>(r[1]) << 8) | (static_cast<uint32_t>(r[2]) << 16);
}

inline void StoreRecord(unsigned char *plan, int p, uint32_t v) {
    unsigned char *r = plan + RECORD_BYTES * p;
    r[0] = static_cast<unsigned char>(v);
    r[1] = static_cast<unsigned char>(v >> 8);
    r[2] = static_cast<unsigned char>(v >> 16);
}

// Cheapest state among those whose mode differs from `mode`: a new segment
// only ever follows one of another mode.
struct Best {
    int cost;
    unsigned state;
};

inline Best CheapestOther(const int *cost, unsigned char mode, bool atStart) {
    if (atStart) {
        return {0, FROM_START};
    }
    Best b{INF, FROM_START};
    for (unsigned s = 0; s < STATE_COUNT; ++s) {
        if (ModeOf(s) != mode && cost[s] < b.cost) {
            b = {cost[s], s};
        }
    }
    return b;
}

// Character classes by byte: bit 0 a digit, bit 1 a member of the
// alphanumeric set of ISO/IEC 18004 Table 5 (digits, A-Z, space $ % * + - . / :).
constexpr unsigned char CLASS_DIGIT = 1;
constexpr unsigned char CLASS_ALNUM = 2;

struct ClassTable {
    unsigned char c[256];
};

constexpr ClassTable MakeClassTable() {
    ClassTable t{};
    const char alnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int i = 0; alnum[i] != '\0'; ++i) {
        t.c[static_cast<unsigned char>(alnum[i])] = CLASS_ALNUM;
    }
    for (int d = '0'; d <= '9'; ++d) {
        t.c[d] |= CLASS_DIGIT;
    }
    return t;
}

constexpr ClassTable kClass = MakeClassTable();

} // namespace

size_t SegmentPlanBytes(int length) {
    return length < 0 ? 0 : static_cast<size_t>(RECORD_BYTES) * (static_cast<size_t>(length) + 1);
}

int PlanSegments(const unsigned char *text, int length, int group, bool kanji,
                 unsigned char *plan) {
    const int headNum = MODE_BITS + nIndicatorLenNumeral[group];
    const int headAlnum = MODE_BITS + nIndicatorLenAlphabet[group];
    const int headByte = MODE_BITS + nIndicatorLen8Bit[group];
    const int headKanji = MODE_BITS + nIndicatorLenKanji[group];

    // Costs at positions p - 2, p - 1 and p, rolled along the text.
    int before2[STATE_COUNT], before1[STATE_COUNT], now[STATE_COUNT];
    for (unsigned s = 0; s < STATE_COUNT; ++s) {
        before2[s] = before1[s] = INF;
    }
    StoreRecord(plan, 0, 0);
    bool onlyByte = false; // no state but BYTE reached position p - 1

    for (int p = 1; p <= length; ++p) {
        const int c = text[p - 1];
        const unsigned char cls = kClass.c[c];
        const bool kanjiPair = kanji && p >= 2 && IsKanjiData(text[p - 2], c);
        if (onlyByte && cls == 0 && !kanjiPair) {
            // Only byte mode takes this byte, and only a byte segment leads
            // here: it goes on (the common case in running text).
            StoreRecord(plan, p, BYTE << (3 * BYTE));
            if (kanji) {
                for (unsigned s = 0; s < STATE_COUNT; ++s) {
                    before2[s] = before1[s];
                }
            }
            before1[BYTE] += 8;
            continue;
        }
        uint32_t record = 0;
        auto set = [&](unsigned s, int cost, unsigned from) {
            now[s] = cost;
            record |= from << (3 * s);
        };
        for (unsigned s = 0; s < STATE_COUNT; ++s) {
            now[s] = INF;
        }
        const bool start1 = p == 1;

        if (cls & CLASS_DIGIT) {
            const Best open = CheapestOther(before1, MODE_NUMERAL, start1);
            if (!start1 && before1[NUM_0] + 4 <= open.cost + headNum + 4) {
                set(NUM_1, before1[NUM_0] + 4, NUM_0);
            } else if (open.cost < INF) {
                set(NUM_1, open.cost + headNum + 4, open.state);
            }
            if (!start1 && before1[NUM_1] < INF) {
                set(NUM_2, before1[NUM_1] + 3, NUM_1);
            }
            if (!start1 && before1[NUM_2] < INF) {
                set(NUM_0, before1[NUM_2] + 3, NUM_2);
            }
        }
        if (cls & CLASS_ALNUM) {
            const Best open = CheapestOther(before1, MODE_ALPHABET, start1);
            if (!start1 && before1[ALNUM_0] + 6 <= open.cost + headAlnum + 6) {
                set(ALNUM_1, before1[ALNUM_0] + 6, ALNUM_0);
            } else if (open.cost < INF) {
                set(ALNUM_1, open.cost + headAlnum + 6, open.state);
            }
            if (!start1 && before1[ALNUM_1] < INF) {
                set(ALNUM_0, before1[ALNUM_1] + 5, ALNUM_1);
            }
        }
        {
            const Best open = CheapestOther(before1, MODE_8BIT, start1);
            if (!start1 && before1[BYTE] + 8 <= open.cost + headByte + 8) {
                set(BYTE, before1[BYTE] + 8, BYTE);
            } else {
                set(BYTE, open.cost + headByte + 8, open.state);
            }
        }
        if (kanjiPair) {
            const bool start2 = p == 2;
            const Best open = CheapestOther(before2, MODE_KANJI, start2);
            if (!start2 && before2[KANJI] + 13 <= open.cost + headKanji + 13) {
                set(KANJI, before2[KANJI] + 13, KANJI);
            } else if (open.cost < INF) {
                set(KANJI, open.cost + headKanji + 13, open.state);
            }
        }
        StoreRecord(plan, p, record);
        onlyByte = true;
        for (unsigned s = 0; s < STATE_COUNT; ++s) {
            before2[s] = before1[s];
            before1[s] = now[s];
            onlyByte = onlyByte && (s == BYTE || now[s] == INF);
        }
    }

    if (length == 0) {
        return 0;
    }
    // Walk the decisions back from the cheapest final state, noting at the
    // first byte of every character the state it was encoded in.
    Best end{INF, FROM_START};
    for (unsigned s = 0; s < STATE_COUNT; ++s) {
        if (before1[s] < end.cost) {
            end = {before1[s], s};
        }
    }
    int p = length;
    unsigned s = end.state;
    while (p > 0) {
        const unsigned from = (LoadRecord(plan, p) >> (3 * s)) & 7;
        const int first = p - (s == KANJI ? 2 : 1);
        StoreRecord(plan, first, LoadRecord(plan, first) | (s << CHOSEN_SHIFT));
        p = first;
        s = from;
    }
    return end.cost;
}

int WritePlannedSegments(const unsigned char *text, int length, int group,
                         const unsigned char *plan, int pos, unsigned char *stream,
                         int capacityBits) {
    // Consecutive characters in states of one mode form one segment.
    int first = 0;
    while (first < length && pos != -1) {
        const unsigned char mode = ModeOf(LoadRecord(plan, first) >> CHOSEN_SHIFT);
        const int step = mode == MODE_KANJI ? 2 : 1;
        int end = first + step;
        while (end < length && ModeOf(LoadRecord(plan, end) >> CHOSEN_SHIFT) == mode) {
            end += step;
        }
        if (!CountFits(mode, end - first, group)) {
            return -1; // never for a text that fits the group's versions
        }
        pos = WriteSegment(pos, mode, text + first, end - first, group, stream, capacityBits);
        first = end;
    }
    return pos;
}

std::vector<Segment> PlannedSegments(int length, const unsigned char *plan) {
    std::vector<Segment> segments;
    int first = 0;
    while (first < length) {
        const unsigned char mode = ModeOf(LoadRecord(plan, first) >> CHOSEN_SHIFT);
        const int step = mode == MODE_KANJI ? 2 : 1;
        int end = first + step;
        while (end < length && ModeOf(LoadRecord(plan, end) >> CHOSEN_SHIFT) == mode) {
            end += step;
        }
        segments.push_back({mode, first, end - first});
        first = end;
    }
    return segments;
}

} // namespace previous
