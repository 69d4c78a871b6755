// Shortest segmentation: a dynamic program over runs of one character class
// that finds the split of a text into numeric, alphanumeric, byte and Kanji
// segments with the fewest bits (its plan's writer: qr_segment_writer.cpp).
//
// Why runs suffice. A character is a digit (numeric, alphanumeric or byte
// mode), another member of the alphanumeric set (alphanumeric or byte), a
// Kanji character (Kanji or byte) or any other byte (byte only). Within a
// maximal run of one class a shortest segmentation never changes mode: moving
// the character at a mode change into the neighbouring segment of the cheaper
// mode saves bits (a digit costs 3 1/3 bits in numeric mode, 5 1/2 in
// alphanumeric, 8 in byte; a Kanji character 13 in Kanji mode, 16 in byte;
// ISO/IEC 18004 7.4.3 to 7.4.6). For the same reason a byte segment never
// opens on a digit or alphanumeric run right after an alphanumeric segment.
// So each run takes one mode, a segment is a stretch of runs of one mode, and
// the shortest stream ending in each state after each run follows from the
// states after the run before. The states are the mode of the last segment
// and, for alphanumeric mode, the parity of its count (11 bits per pair,
// 6 for a last single character); a numeric or Kanji segment is always one
// run.
//
// Under FNC1 GS is one more alphanumeric character (written '%') and '%' a
// class of its own, CLASS_DOUBLE: two alphanumeric characters ('%%', 11 bits,
// the count's parity unchanged) or a byte. Every character of a run of them
// costs the same in each mode, so such a run takes one mode too.
//
// Two kinds of stretch are certain to stay in one segment and are taken as
// one run: after bytes, short clusters of other characters followed by more
// bytes; after alphanumeric characters, short digit runs followed by more of
// them (see ByteStretchEnd and AlnumStretchEnd). The plan keeps one record
// per run in the plan bytes under the run, at most one byte per text byte.
//
// Ties break as the character-by-character program before this one broke
// them: an open segment goes on rather than a new one opening, a new segment
// follows the earliest of equally short states in the order numeric,
// alphanumeric (odd count, then even), byte, Kanji, and the cheapest final
// state is the earliest of that order.
#include "compiler.h"
#include "qr_char_class.h"
#include "qr_data.h"
#include "qr_segment_bits.h"
#include "qr_segment_plan_format.h"

#include <cstdint>

namespace qrenc {

namespace {

// ---------------------------------------------------------------------------
// Classes of runs
// ---------------------------------------------------------------------------

// A plan record keeps a class in two bits: a run of CLASS_DOUBLE is recorded
// as alphanumeric (the text tells them apart), as the rules of what may
// follow either are the same.
inline unsigned RecordClass(unsigned cls) {
    return cls == CLASS_DOUBLE ? unsigned{CLASS_ALNUM} : cls;
}

constexpr int RUNS_KANJI_SHIFT = 4;

// 1 << class of each byte in bits 0-3, for skipping runs eight bytes at a
// time; the same in bits 4-7 for texts read as Shift JIS, where a lead byte
// has none, so that the careful loop reads the pair. A table of its own, left
// out of a build for size with the loop that reads it.
struct RunTable {
    uint8_t runs[256];
};
constexpr RunTable MakeRunTable() {
    const ByteTable bytes = MakeByteTable();
    RunTable t{};
    for (int b = 0; b < 256; ++b) {
        const unsigned plain = 1u << (bytes.flags[b] & FLAG_CLASS);
        const unsigned kanji = (bytes.flags[b] & FLAG_LEAD) ? 0 : plain;
        t.runs[b] = static_cast<uint8_t>(plain | kanji << RUNS_KANJI_SHIFT);
    }
    return t;
}
constexpr RunTable kRuns = MakeRunTable();

// ---------------------------------------------------------------------------
// States and the rules of moving between them
// ---------------------------------------------------------------------------

// States after a run, in the order in which ties break.
enum State : uint8_t {
    ST_NUM,    // numeric
    ST_ALNUM1, // alphanumeric, odd count
    ST_ALNUM0, // alphanumeric, even count
    ST_BYTE,
    ST_KANJI,
    ST_START, // nothing encoded yet
    STATE_COUNT,
};
constexpr uint8_t NO_MODE = 4;
constexpr uint8_t kStateMode[STATE_COUNT] = {MODE_NUMERAL, MODE_ALPHABET, MODE_ALPHABET,
                                             MODE_8BIT,    MODE_KANJI,    NO_MODE};

// Ways of reaching a state after a run: numeric, alphanumeric reached by a
// new segment or by one whose count was even before the run ("fresh", count
// parity that of the run), alphanumeric whose count was odd ("carry"), byte,
// Kanji.
enum Slot : uint8_t { SLOT_NUM, SLOT_FRESH, SLOT_CARRY, SLOT_BYTE, SLOT_KANJI, SLOT_COUNT };
constexpr uint8_t kSlotMode[SLOT_COUNT] = {MODE_NUMERAL, MODE_ALPHABET, MODE_ALPHABET, MODE_8BIT,
                                           MODE_KANJI};

// Slots of each class, as a bit set.
constexpr unsigned kClassSlots[5] = {
    1u << SLOT_NUM | 1u << SLOT_FRESH | 1u << SLOT_CARRY | 1u << SLOT_BYTE, // digits
    1u << SLOT_FRESH | 1u << SLOT_CARRY | 1u << SLOT_BYTE,                  // alphanumeric
    1u << SLOT_BYTE,                                                        // bytes
    1u << SLOT_BYTE | 1u << SLOT_KANJI,                                     // Kanji
    1u << SLOT_FRESH | 1u << SLOT_CARRY | 1u << SLOT_BYTE,                  // double
};

// States that a run of a class (or the start) leaves reachable, as a bit set.
constexpr unsigned kStatesAfter[6] = {
    1u << ST_NUM | 1u << ST_ALNUM1 | 1u << ST_ALNUM0 | 1u << ST_BYTE,
    1u << ST_ALNUM1 | 1u << ST_ALNUM0 | 1u << ST_BYTE,
    1u << ST_BYTE,
    1u << ST_KANJI | 1u << ST_BYTE,
    1u << ST_ALNUM1 | 1u << ST_ALNUM0 | 1u << ST_BYTE,
    1u << ST_START,
};

// Where a slot may come from after a run of a given class: the state whose
// segment goes on (first, as it wins ties), then the states a new segment may
// follow, in state order. A segment goes on from the state of its own mode
// (alphanumeric: of the parity the slot needs); a new one follows a state of
// another mode. The carry slot only goes on. The choice made is kept in the
// plan as a field of `bits` bits at `shift`. Only the slots of a class have
// rules: the 13 of the five classes follow each other, class by class in slot
// order (digits 4, alphanumeric 3, bytes 1, Kanji 2, double 3).
constexpr int RULES_PER_CLASS_ROW = 13;
struct SlotRule {
    uint8_t count : 3; // up to 4 states
    uint8_t shift : 3; // within the 4 bits of a run's choices
    uint8_t bits : 2;  // 0 to 2
    uint8_t from[4];
};
static_assert(sizeof(SlotRule) == 5, "a slot rule packs into five bytes");
struct RuleTable {
    SlotRule r[6][RULES_PER_CLASS_ROW]; // [previous class][rule of a class's slot]
    uint8_t first[6];                   // first rule of each class; first[5]: their count
    uint8_t slot[RULES_PER_CLASS_ROW];  // slot of each rule
    uint8_t index[5][SLOT_COUNT];       // rule of a class's slot
    bool fits;                          // see ChoicesFit
};

constexpr uint8_t kGoesOnFrom[SLOT_COUNT] = {STATE_COUNT, ST_ALNUM0, ST_ALNUM1, ST_BYTE, ST_KANJI};

constexpr RuleTable MakeRules() {
    RuleTable t{};
    t.fits = true;
    int rules = 0;
    for (int c = 0; c < 5; ++c) {
        t.first[c] = static_cast<uint8_t>(rules);
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            if (kClassSlots[c] >> slot & 1) {
                t.index[c][slot] = static_cast<uint8_t>(rules);
                t.slot[rules++] = static_cast<uint8_t>(slot);
            }
        }
    }
    t.first[5] = static_cast<uint8_t>(rules);
    t.fits = rules == RULES_PER_CLASS_ROW;
    for (int pc = 0; pc < 6; ++pc) {
        for (int c = 0; c < 5; ++c) {
            uint8_t shift = 0;
            for (int slot = 0; slot < SLOT_COUNT; ++slot) {
                if (!(kClassSlots[c] >> slot & 1)) {
                    continue;
                }
                SlotRule &r = t.r[pc][t.index[c][slot]];
                const uint8_t goesOn = kGoesOnFrom[slot];
                if (goesOn != STATE_COUNT && (kStatesAfter[pc] >> goesOn & 1)) {
                    r.from[r.count] = goesOn;
                    r.count = static_cast<uint8_t>(r.count + 1);
                }
                for (int s = 0; s < STATE_COUNT && slot != SLOT_CARRY; ++s) {
                    const bool opens =
                        (kStatesAfter[pc] >> s & 1) && kStateMode[s] != kSlotMode[slot];
                    // A byte segment does not open on a run that the
                    // alphanumeric segment before it takes for fewer bits
                    // (not so a double run: 11 bits a character there, 8 in
                    // bytes).
                    const bool dearer = slot == SLOT_BYTE &&
                                        (c == CLASS_DIGIT || c == CLASS_ALNUM) &&
                                        kStateMode[s] == MODE_ALPHABET;
                    if (opens && !dearer) {
                        r.from[r.count] = static_cast<uint8_t>(s);
                        r.count = static_cast<uint8_t>(r.count + 1);
                    }
                }
                r.bits = static_cast<uint8_t>(r.count <= 1 ? 0 : r.count == 2 ? 1 : 2);
                r.shift = shift & 7;
                shift = static_cast<uint8_t>(shift + r.bits);
                if (pc != c && shift > 4) {
                    t.fits = false;
                }
            }
        }
    }
    return t;
}

constexpr RuleTable kRules = MakeRules();

// The choices of one run fit the 4 bits that a plan record keeps for them
// (runs are maximal: a run never follows one of its own class), and the
// classes' slots are the table's 13 rules.
constexpr bool ChoicesFit() {
    return kRules.fits;
}
static_assert(ChoicesFit(), "a run's choices fit 4 bits");

// ---------------------------------------------------------------------------
// Costs
// ---------------------------------------------------------------------------

constexpr int INF = 1 << 29; // unreachable; sums of two stay far below INT_MAX

// Bits of a segment's mode and count indicators, by mode; INF for a mode the
// version does not allow.
struct Heads {
    int bits[4];
};
inline Heads HeadsOf(const ModeBits &modes) {
    Heads h{};
    for (int m = 0; m < 4; ++m) {
        h.bits[m] = modes.countBits[m] == 0 ? INF : modes.indicatorBits + modes.countBits[m];
    }
    return h;
}

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

// Class of the byte at j (j < n) as a character of its own. Under FNC1 '%' is
// End of the run of class `cls` whose first character ends at j.
inline int RunEnd(bool fnc1, const unsigned char *t, int n, int j, unsigned cls, bool kanji) {
    if (cls < CLASS_KANJI && !fnc1) {
        // Whole groups of eight bytes first (under FNC1 the classes of GS and
        // '%' differ from the table's: byte by byte; for size, byte by byte).
        const uint8_t *bit = kRuns.runs;
        const unsigned want = 1u << (cls + (kanji ? RUNS_KANJI_SHIFT : 0));
        while (!QR_FOR_SIZE && j + 8 <= n &&
               (bit[t[j]] & bit[t[j + 1]] & bit[t[j + 2]] & bit[t[j + 3]] & bit[t[j + 4]] &
                bit[t[j + 5]] & bit[t[j + 6]] & bit[t[j + 7]] & want)) {
            j += 8;
        }
        if (!QR_FOR_SIZE && j + 4 <= n &&
            (bit[t[j]] & bit[t[j + 1]] & bit[t[j + 2]] & bit[t[j + 3]] & want)) {
            j += 4;
        }
    } else if (cls == CLASS_KANJI) {
        while (j + 1 < n && IsKanjiChar(t[j], t[j + 1])) {
            j += 2;
        }
        return j;
    }
    if (cls != CLASS_BYTE || !kanji) {
        // Lead bytes are of the byte class, so no pair starts in such a run.
        while (j < n && ByteClass(fnc1, t, n, j) == cls) {
            ++j;
        }
        return j;
    }
    // Bytes and double-byte characters outside the Kanji ranges.
    while (j < n) {
        const uint8_t f = kCharClasses.flags[t[j]];
        if (j + 1 < n && (f & FLAG_LEAD) && IsPair(t[j], t[j + 1])) {
            if (IsKanjiChar(t[j], t[j + 1])) {
                break;
            }
            j += 2;
        } else if (ByteClass(fnc1, t, n, j) == CLASS_BYTE) {
            ++j;
        } else {
            break;
        }
    }
    return j;
}

// Most bits that one byte of each class can save against byte mode, in sixths
// of a bit: a digit 8 - 10/3 (numeric), another alphanumeric character
// 8 - 11/2, a Kanji character (16 - 13) / 2 per byte, a double character
// none. A segment of another mode saves at most their sum over its bytes.
constexpr int kSavingSixths[5] = {28, 15, 0, 9, 0};

// After a run of the byte class (when only the byte state is left), the end
// of the stretch that the shortest segmentation keeps in that byte segment for
// certain: each following cluster of other characters up to the next byte
// character is taken in when a segment of another mode in it could save no
// more than its own indicators and those of the byte segment that must follow
// it (`limit`, in sixths of a bit). Ties keep the byte segment going, as the
// program would. A cluster at the end of the text is left to the program.
inline int ByteStretchEnd(bool fnc1, const unsigned char *t, int n, int j, bool kanji, int limit) {
    for (;;) {
        int k = j;
        int saving = 0;
        int bytes = 1;
        unsigned cls = CLASS_BYTE;
        while (k < n) {
            cls = ClassAt(fnc1, t, n, k, kanji, &bytes);
            if (cls == CLASS_BYTE) {
                break;
            }
            saving += kSavingSixths[cls] * bytes;
            if (saving > limit) {
                return j;
            }
            k += bytes;
        }
        if (k >= n) {
            return j;
        }
        j = RunEnd(fnc1, t, n, k + bytes, CLASS_BYTE, kanji);
    }
}

// Most digits in a run between two alphanumeric runs that a numeric segment
// can never take for fewer bits, whatever the modes around it: it saves at
// most 13/6 bits a digit against alphanumeric mode (plus half a bit of
// rounding), less than its indicators, and 14/3 a digit against byte mode,
// less than its indicators and those of the byte segment after it. In sixths
// of a bit: 6 hNum > 13 k + 3 and 6 (hNum + hByte) > 28 k.
inline int ShortDigitsMax(const Heads &h) {
    if (h.bits[MODE_NUMERAL] >= INF) {
        return kMaxPlanLength;
    }
    const int byNumeric = (6 * h.bits[MODE_NUMERAL] - 4) / 13;
    const int byBytes = h.bits[MODE_8BIT] >= INF
                            ? kMaxPlanLength
                            : (6 * (h.bits[MODE_NUMERAL] + h.bits[MODE_8BIT]) - 1) / 28;
    return byNumeric < byBytes ? byNumeric : byBytes;
}

// After a run of the alphanumeric class, the end of the stretch that the
// shortest segmentation keeps in one mode: each following run of at most
// `shortDigits` digits, and the alphanumeric run after it, is taken in. Such
// digits go the way of the alphanumeric characters around them (a shorter
// stream then exists for any other way), so the stretch is one run.
inline int AlnumStretchEnd(bool fnc1, const unsigned char *t, int n, int j, int shortDigits) {
    while (j < n && ByteClass(fnc1, t, n, j) == CLASS_DIGIT) {
        const int digitsEnd = RunEnd(fnc1, t, n, j + 1, CLASS_DIGIT, false);
        if (digitsEnd - j > shortDigits || digitsEnd == n ||
            ByteClass(fnc1, t, n, digitsEnd) != CLASS_ALNUM) {
            break;
        }
        j = RunEnd(fnc1, t, n, digitsEnd + 1, CLASS_ALNUM, false);
    }
    return j;
}

// Data bits of a run of `chars` characters in `bytes` bytes in a slot: those
// of the slot's mode, and for an alphanumeric segment whose count was odd
// those that the run adds to it.
inline int SlotBits(unsigned slot, int chars, int bytes) {
    if (slot == SLOT_CARRY) {
        return AlnumBits(chars + 1) - AlnumBits(1);
    }
    return DataBits(kSlotMode[slot], slot == SLOT_BYTE ? bytes : chars);
}

// State that a slot reaches after a run of `chars` characters.
inline unsigned SlotState(unsigned slot, int chars) {
    switch (slot) {
    case SLOT_NUM:
        return ST_NUM;
    case SLOT_FRESH:
        return chars % 2 ? ST_ALNUM1 : ST_ALNUM0;
    case SLOT_CARRY:
        return chars % 2 ? ST_ALNUM0 : ST_ALNUM1;
    case SLOT_BYTE:
        return ST_BYTE;
    default:
        return ST_KANJI;
    }
}

// Slot through which a state is reached after a run of `chars` characters.
inline unsigned SlotOf(unsigned state, int chars) {
    switch (state) {
    case ST_NUM:
        return SLOT_NUM;
    case ST_ALNUM1:
        return chars % 2 ? SLOT_FRESH : SLOT_CARRY;
    case ST_ALNUM0:
        return chars % 2 ? SLOT_CARRY : SLOT_FRESH;
    case ST_BYTE:
        return SLOT_BYTE;
    default:
        return SLOT_KANJI;
    }
}

// Moves the costs past one run of class `cls` of `chars` characters in
// `bytes` bytes: `cost` holds the states after the run before (of class pc)
// and receives those after this one. Each slot takes the cheapest of its
// sources (the first on ties), as the rule table gives them for the class's
// slots; a slot without sources (none reachable) stays unreached.
// Returns the choices made. One routine for every class: the rule table
// carries what differs between them.
unsigned StepRun(int *cost, unsigned cls, unsigned pc, int chars, int bytes, const Heads &heads) {
    int next[STATE_COUNT] = {INF, INF, INF, INF, INF, INF};
    unsigned choices = 0;
    for (unsigned i = kRules.first[cls]; i < kRules.first[cls + 1]; ++i) {
        const SlotRule &r = kRules.r[pc][i];
        const unsigned slot = kRules.slot[i];
        const unsigned mode = kSlotMode[slot];
        const int head = heads.bits[mode];
        int best = INF;
        unsigned pick = 0;
        for (unsigned k = 0; k < r.count; ++k) {
            const unsigned s = r.from[k];
            const int v = cost[s] + (kStateMode[s] == mode ? 0 : head);
            if (v < best) {
                best = v;
                pick = k;
            }
        }
        choices |= pick << r.shift;
        if (best < INF) {
            next[SlotState(slot, chars)] = best + SlotBits(slot, chars, bytes);
        }
    }
    for (int s = 0; s < STATE_COUNT; ++s) {
        cost[s] = next[s];
    }
    return choices;
}

// Characters of a run of `bytes` bytes of a class in the class's own mode.
inline int CharsOf(unsigned cls, int bytes) {
    return cls == CLASS_KANJI ? bytes / 2 : cls == CLASS_DOUBLE ? 2 * bytes : bytes;
}

} // namespace

size_t SegmentPlanBytes(int length) {
    return length < 0 ? 0 : static_cast<size_t>(length);
}

namespace {

// The forward pass of PlanSegments: the costs after each run (from `cost`
// before the text), and each run's choices in its record. One copy for each
// character rule (FNC1 fixed), so that plain texts pay nothing for FNC1's;
// compiled for size, one copy that reads the rule from `fnc1`.
template <bool FNC1>
void PlanForward(const unsigned char *text, int length, bool kanji, bool fnc1, const Heads &heads,
                 int limit, int *cost, unsigned char *plan) {
    fnc1 = FNC1 || fnc1;
    unsigned pc = CLASS_START;
    const int shortDigits = ShortDigitsMax(heads);
    for (int first = 0; first < length;) {
        int bytes = 1;
        const unsigned cls = ClassAt(fnc1, text, length, first, kanji, &bytes);
        int end = RunEnd(fnc1, text, length, first + bytes, cls, kanji);
        // Stretches certain to stay in one segment are taken as one run, to
        // save steps (compiled for size, run by run: the same plan).
        if (cls == CLASS_BYTE && !QR_FOR_SIZE) {
            end = ByteStretchEnd(fnc1, text, length, end, kanji, limit);
        } else if (cls == CLASS_ALNUM && !QR_FOR_SIZE) {
            end = AlnumStretchEnd(fnc1, text, length, end, shortDigits);
        }
        const unsigned choices =
            StepRun(cost, cls, pc, CharsOf(cls, end - first), end - first, heads);
        PutRecord(plan, first, end - first, RecordClass(cls), choices);
        pc = RecordClass(cls);
        first = end;
    }
}

} // namespace

int PlanSegments(const unsigned char *text, int length, const ModeBits &modes, bool kanji,
                 unsigned char *plan, bool fnc1) {
    if (length < 0 || length > kMaxPlanLength) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    const Heads heads = HeadsOf(modes);
    const int cheapestOther = heads.bits[MODE_NUMERAL] < heads.bits[MODE_ALPHABET]
                                  ? heads.bits[MODE_NUMERAL]
                                  : heads.bits[MODE_ALPHABET];
    const int limit = heads.bits[MODE_8BIT] >= INF
                          ? -1
                          : 6 * (heads.bits[MODE_8BIT] + (cheapestOther < heads.bits[MODE_KANJI]
                                                              ? cheapestOther
                                                              : heads.bits[MODE_KANJI]));
    int cost[STATE_COUNT];
    for (int s = 0; s < STATE_COUNT; ++s) {
        cost[s] = INF;
    }
    cost[ST_START] = 0;

    // Forward: the costs after each run, and each run's choices in its record.
    if (fnc1 && !QR_FOR_SIZE) {
        PlanForward<true>(text, length, kanji, true, heads, limit, cost, plan);
    } else {
        PlanForward<false>(text, length, kanji, fnc1, heads, limit, cost, plan);
    }

    // The cheapest final state, the earliest on ties.
    unsigned state = ST_NUM;
    for (unsigned s = ST_NUM; s < ST_START; ++s) {
        if (cost[s] < cost[state]) {
            state = s;
        }
    }
    const int bits = cost[state];
    if (bits >= INF) {
        return -1;
    }

    // Backward: follow the choices from the final state, leave each run's mode
    // in its first head byte and check the count of every segment.
    unsigned segMode = NO_MODE;
    int segCount = 0;
    for (int end = length; end > 0;) {
        const int runBytes = LengthBefore(plan, end);
        const int first = end - runBytes;
        const unsigned head = plan[end - 1];
        const unsigned recorded = head >> 2 & 3;
        const unsigned cls =
            recorded == CLASS_ALNUM ? ByteClass(fnc1, text, length, first) : recorded;
        const int chars = CharsOf(cls, runBytes);
        const unsigned mode = kStateMode[state];
        if (mode != segMode) {
            if (segMode != NO_MODE && !CountHolds(segCount, modes.countBits[segMode])) {
                return -1;
            }
            segMode = mode;
            segCount = 0;
        }
        segCount += mode == MODE_8BIT ? runBytes : chars;
        const unsigned prev = first == 0 ? CLASS_START : plan[first - 1] >> 2 & 3;
        const SlotRule &r = kRules.r[prev][kRules.index[cls][SlotOf(state, chars)]];
        const unsigned pick = (head >> 4) >> r.shift & ((1u << r.bits) - 1);
        state = r.from[pick];
        plan[first] = static_cast<unsigned char>((plan[first] & ~0x0Cu) | mode << 2);
        end = first;
    }
    if (!CountHolds(segCount, modes.countBits[segMode])) {
        return -1;
    }
    return bits;
}

int ForcedCount(const unsigned char *text, int length, unsigned mode, bool fnc1) {
    if (mode == MODE_8BIT) {
        return length;
    }
    if (mode == MODE_KANJI) {
        for (int k = 0; k < length; k += 2) {
            if (k + 1 >= length || !IsKanjiChar(text[k], text[k + 1])) {
                return -1;
            }
        }
        return length / 2;
    }
    int count = 0;
    for (int k = 0; k < length; ++k) {
        const unsigned cls = ByteClass(fnc1, text, length, k);
        const bool holds =
            mode == MODE_NUMERAL ? cls == CLASS_DIGIT : cls <= CLASS_ALNUM || cls == CLASS_DOUBLE;
        if (!holds) {
            return -1;
        }
        count += cls == CLASS_DOUBLE ? 2 : 1;
    }
    return count;
}

int OneSegmentBits(const ModeBits &modes, unsigned mode, int count) {
    const int countBits = modes.countBits[mode];
    if (countBits == 0 || !CountHolds(count, countBits)) {
        return -1;
    }
    return modes.indicatorBits + countBits + DataBits(mode, count);
}

} // namespace qrenc
