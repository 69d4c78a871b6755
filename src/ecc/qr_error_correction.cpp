// Error correction: GF(256) tables, the generator polynomials, the
// Reed-Solomon remainder of one block (ISO/IEC 18004 7.5.2, Annex A), and the
// split into blocks with the interleaving of their codewords (7.6).
#include "qr_ecc.h"

#include "compiler.h"

#include <cstring>

namespace qrenc {

// GF(256) over the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D), with
// alpha = 2. byExpToInt[i] = alpha^i: start at 1 and double, XOR 0x11D when the
// doubled value passes 255; entry 255 wraps round to 1.
// byIntToExp[v] = the exponent e (0 to 254) with alpha^e = v; entry 0 is unused.
// Each rule is written once, as a constexpr function: the default build
// stores what it gives at compile time; QR_TABLES_AT_LOAD (the
// WebAssembly build, smaller without the stored bytes) fills writable tables
// with the same functions in qr_ecc_tables_fill().
static constexpr void FillGf(unsigned char *exp, unsigned char *log) {
    unsigned x = 1;
    for (int i = 0; i < 256; ++i) {
        exp[i] = static_cast<unsigned char>(x);
        x <<= 1;
        if (x > 255) {
            x ^= 0x11D;
        }
    }
    log[0] = 0;
    for (int i = 0; i < 255; ++i) {
        log[exp[i]] = static_cast<unsigned char>(i);
    }
}

#if QR_TABLES_AT_LOAD
unsigned char byExpToInt[256];
unsigned char byIntToExp[256];
#else
struct GfTables {
    unsigned char exp[256];
    unsigned char log[256];
};
static constexpr GfTables MakeGf() {
    GfTables t{};
    FillGf(t.exp, t.log);
    return t;
}
static constexpr GfTables kGf = MakeGf();
// The 256 entries of a table by index, as an initialiser (kGf itself is not
// stored: only its entries, as the two arrays).
#define QR_GF_4(t, i) kGf.t[i], kGf.t[i + 1], kGf.t[i + 2], kGf.t[i + 3]
#define QR_GF_16(t, i) QR_GF_4(t, i), QR_GF_4(t, i + 4), QR_GF_4(t, i + 8), QR_GF_4(t, i + 12)
#define QR_GF_64(t, i) QR_GF_16(t, i), QR_GF_16(t, i + 16), QR_GF_16(t, i + 32), QR_GF_16(t, i + 48)
#define QR_GF_256(t) QR_GF_64(t, 0), QR_GF_64(t, 64), QR_GF_64(t, 128), QR_GF_64(t, 192)
const unsigned char byExpToInt[256] = {QR_GF_256(exp)};
const unsigned char byIntToExp[256] = {QR_GF_256(log)};
#undef QR_GF_256
#undef QR_GF_64
#undef QR_GF_16
#undef QR_GF_4
#endif

// alpha^i for i = 0 to 509: byExpToInt repeated, so that the exponent of a
// product, a sum of two logarithms (at most 508), needs no reduction.
struct ExpTable {
    unsigned char v[2 * 255];
};

static constexpr ExpTable MakeExpTable() {
    ExpTable t{};
    unsigned char log[256] = {};
    FillGf(t.v, log);
    for (int i = 0; i < 255; ++i) {
        t.v[i + 255] = t.v[i];
    }
    return t;
}

static constexpr ExpTable kExp = MakeExpTable();

// The generator polynomials that the blocks of the symbols use (counts up to
// MAX_BLOCK_ECC), again, as one block of data read through 16-bit offsets (no
// table of pointers to relocate, and nothing of byRSExp linked on qr_encode's
// path), computed by their rule: g_n(x) = (x - alpha^0)(x - alpha^1) ...
// (x - alpha^(n-1)), each stored as the exponents of its coefficients of
// x^(n-1) down to x^0, the leading 1 left out. The tests check them equal to
// byRSExp, entry by entry.

// QR Code's counts, and those of the families built into the library: Micro
// QR's (2, 5, 6, 8, 14) and rMQR's (8, 9, 12, 14).
static constexpr bool HasGenerator(int n) {
    return n == 7 || n == 10 || n == 13 || (n >= 15 && n <= 18) ||
           (n >= 20 && n <= MAX_BLOCK_ECC && n % 2 == 0) ||
           (QR_WITH_MICRO && (n == 2 || n == 5 || n == 6 || n == 8 || n == 14)) ||
           (QR_WITH_RMQR && (n == 8 || n == 9 || n == 12 || n == 14));
}

static constexpr int GeneratorBytes() {
    int bytes = 0;
    for (int n = 0; n <= MAX_BLOCK_ECC; ++n) {
        bytes += HasGenerator(n) ? n : 0;
    }
    return bytes;
}
constexpr int GENERATOR_BYTES = GeneratorBytes();
constexpr uint16_t NO_GENERATOR = 0xFFFF;

struct GeneratorTable {
    uint16_t offset[MAX_BLOCK_ECC + 1]; // NO_GENERATOR where no generator is kept
    unsigned char exps[GENERATOR_BYTES];
};

// The rule of the generators: g_n for each kept count n, by the tables of
// GF(256) (exp as byExpToInt, log as byIntToExp).
static constexpr void FillGenerators(GeneratorTable &t, const unsigned char *exp,
                                     const unsigned char *log) {
    int next = 0;
    for (int n = 0; n <= MAX_BLOCK_ECC; ++n) {
        t.offset[n] = NO_GENERATOR;
        if (!HasGenerator(n)) {
            continue;
        }
        // poly[k]: coefficient of x^k; times (x + alpha^i) for each i < n.
        unsigned char poly[MAX_BLOCK_ECC + 1] = {}; // not {1}: no stored initialiser
        poly[0] = 1;
        for (int i = 0; i < n; ++i) {
            for (int k = i + 1; k >= 0; --k) {
                const unsigned char times = poly[k] == 0 ? 0 : exp[(log[poly[k]] + i) % 255];
                poly[k] = static_cast<unsigned char>((k > 0 ? poly[k - 1] : 0) ^ times);
            }
        }
        for (int j = 0; j < n; ++j) {
            t.exps[next + j] = log[poly[n - 1 - j]];
        }
        t.offset[n] = static_cast<uint16_t>(next);
        next += n;
    }
}

#if QR_TABLES_AT_LOAD
static GeneratorTable kGenerators;

void qr_ecc_tables_fill() {
    FillGf(byExpToInt, byIntToExp);
    FillGenerators(kGenerators, byExpToInt, byIntToExp);
}
#else
static constexpr GeneratorTable MakeGenerators() {
    GeneratorTable t{};
    FillGenerators(t, kGf.exp, kGf.log);
    return t;
}

static constexpr GeneratorTable kGenerators = MakeGenerators();
static_assert(kGenerators.offset[MAX_BLOCK_ECC] + MAX_BLOCK_ECC == GENERATOR_BYTES,
              "the block holds every generator up to MAX_BLOCK_ECC");
#endif

const unsigned char *GeneratorExponents(int n) {
    return n >= 0 && n <= MAX_BLOCK_ECC && kGenerators.offset[n] != NO_GENERATOR
               ? kGenerators.exps + kGenerators.offset[n]
               : nullptr;
}

// alpha^(log + g), given exp = kExp + log: read from the doubled table; when
// compiled for size, from byExpToInt with the exponent reduced (the doubled
// table is then left out of the program).
inline unsigned char Times(const unsigned char *exp, unsigned log, unsigned g) {
    if (QR_FOR_SIZE) {
        const unsigned e = log + g;
        return byExpToInt[e >= 255 ? e - 255 : e];
    }
    return exp[g];
}

// The remainder of D(x) * x^n divided by g_n(x), computed as the shift
// register of ISO/IEC 18004 7.5.2: for each data codeword, the feedback
// c = codeword + ecc[0] leaves the register and c * g_n(x) is added to what
// remains, one place further on. Compiled for size, a zero feedback takes the
// same loop with its products masked to zero, so that no memmove is linked.
void RemainderBy(const unsigned char *g, const unsigned char *data, int d, int n,
                 unsigned char *ecc) {
    memset(ecc, 0, static_cast<size_t>(n));
    for (int i = 0; i < d; ++i) {
        const unsigned c = data[i] ^ ecc[0];
        if (QR_FOR_SIZE || c != 0) {
            const unsigned keep = c != 0 ? 0xFFu : 0u; // 0xFF where c != 0 is known
            const unsigned log = byIntToExp[c];
            const unsigned char *exp = kExp.v + log;
            int j = 0;
            for (; !QR_FOR_SIZE && j + 4 <= n - 1; j += 4) { // four places a step: fewer tests
                ecc[j] = static_cast<unsigned char>(ecc[j + 1] ^ exp[g[j]]);
                ecc[j + 1] = static_cast<unsigned char>(ecc[j + 2] ^ exp[g[j + 1]]);
                ecc[j + 2] = static_cast<unsigned char>(ecc[j + 3] ^ exp[g[j + 2]]);
                ecc[j + 3] = static_cast<unsigned char>(ecc[j + 4] ^ exp[g[j + 3]]);
            }
            for (; j < n - 1; ++j) {
                ecc[j] = static_cast<unsigned char>(ecc[j + 1] ^ (Times(exp, log, g[j]) & keep));
            }
            ecc[n - 1] = static_cast<unsigned char>(Times(exp, log, g[n - 1]) & keep);
        } else {
            memmove(ecc, ecc + 1, static_cast<size_t>(n - 1));
            ecc[n - 1] = 0;
        }
    }
}

#if !QR_FOR_SIZE
// GF(256) doubling of the eight bytes of a word at once: each byte shifted
// left, 0x1D (0x11D less x^8) added where its top bit fell out.
static inline uint64_t Doubled(uint64_t v) {
    const uint64_t carried = (v >> 7) & 0x0101010101010101u;
    return ((v & 0x7F7F7F7F7F7F7F7Fu) << 1) ^ (carried * 0x1Du);
}

// Products are linear in the factor: x * g is the sum of the 2^b * g of x's
// bits, so eight doublings of g give all 32 rows (each row the one without
// x's lowest bit plus the doubling of that bit).
void BuildRsTables(const unsigned char *g, int n, uint64_t *tables) {
    const int k = RsWords(n);
    for (int w = 0; w < k; ++w) {
        uint64_t powers[8]; // 2^b * g
        powers[0] = 0;
        for (int j = 8 * w; j < n && j < 8 * w + 8; ++j) {
            powers[0] |= static_cast<uint64_t>(byExpToInt[g[j]]) << (8 * (j - 8 * w));
        }
        for (int b = 1; b < 8; ++b) {
            powers[b] = Doubled(powers[b - 1]);
        }
        for (int half = 0; half < 2; ++half) { // low nibble, high nibble
            uint64_t *row = tables + 16 * k * half + w;
            row[0] = 0;
            for (int x = 1; x < 16; ++x) {
                const int low = x & -x;
                const int bit = low == 1 ? 0 : low == 2 ? 1 : low == 4 ? 2 : 3;
                row[x * k] = row[(x - low) * k] ^ powers[4 * half + bit];
            }
        }
    }
}

// The shift register of RemainderBy in K words, byte j of the register in
// bits 8 (j % 8) of word j / 8: a step shifts the words down one byte and adds
// the product c * g, the sum of the tables' rows for c's two nibbles. The
// bytes from n up stay 0, as the tables' are.
template <int K>
static void RemainderWords(const uint64_t *tables, const unsigned char *data, int d,
                           uint64_t (&r)[K]) {
    for (int w = 0; w < K; ++w) {
        r[w] = 0;
    }
    for (int i = 0; i < d; ++i) {
        const unsigned c = (data[i] ^ static_cast<unsigned>(r[0])) & 0xFFu;
        const uint64_t *lo = tables + (c & 15u) * K;
        const uint64_t *hi = tables + (16u + (c >> 4)) * K;
        for (int w = 0; w < K; ++w) {
            const uint64_t next = w + 1 < K ? r[w + 1 < K ? w + 1 : w] << 56 : 0;
            r[w] = ((r[w] >> 8) | next) ^ lo[w] ^ hi[w];
        }
    }
}

template <int K>
static void RemainderWordsTo(const uint64_t *tables, const unsigned char *data, int d, int n,
                             unsigned char *out, int stride) {
    uint64_t r[K];
    RemainderWords<K>(tables, data, d, r);
    for (int j = 0; j < n; ++j) {
        out[j * stride] = static_cast<unsigned char>(r[j / 8] >> (8 * (j % 8)));
    }
}

void RemainderByWords(const uint64_t *tables, const unsigned char *data, int d, int n,
                      unsigned char *out, int stride) {
    switch (RsWords(n)) {
    case 1:
        RemainderWordsTo<1>(tables, data, d, n, out, stride);
        break;
    case 2:
        RemainderWordsTo<2>(tables, data, d, n, out, stride);
        break;
    case 3:
        RemainderWordsTo<3>(tables, data, d, n, out, stride);
        break;
    default:
        RemainderWordsTo<4>(tables, data, d, n, out, stride);
        break;
    }
}

#endif // !QR_FOR_SIZE

// Block b takes the next D1 (group 1) or D2 = D1 + 1 (group 2) data codewords.
// Data codeword j of block b goes to j * S + b while j < D1; the extra last
// codeword of a group-2 block follows all the others, in block order. Every
// block of a level has the same number E of error correction codewords;
// codeword j of block b goes to cap + j * S + b.
QR_ALWAYS_INLINE inline void Interleave(const BlockSplit &s, const unsigned char *data,
                                        unsigned char *out, unsigned char *rsWork,
                                        uint64_t *tables) {
    // Locals, not reads through `s`, which a store to `out` might alias.
    const int blocks = s.blocks;
    const int shortBlocks = s.shortBlocks;
    const int d1 = s.shortData;
    const int e = s.ecc;
    const int cap = s.data;
    const unsigned char *generator = GeneratorExponents(e);
    if (!QR_FOR_SIZE && tables != nullptr) {
        BuildRsTables(generator, e, tables);
    }
    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        const int d = b >= shortBlocks ? d1 + 1 : d1;
        if (QR_FOR_SIZE) { // one loop: the least code
            for (int j = 0; j < d; ++j) {
                const int dst = j < d1 ? j * blocks + b : blocks * d1 + (b - shortBlocks);
                out[dst] = data[src + j];
            }
        } else { // a pointer down the block's column of the interleaving
            unsigned char *to = out + b;
            for (int j = 0; j < d1; ++j, to += blocks) {
                *to = data[src + j];
            }
            if (d > d1) {
                out[blocks * d1 + (b - shortBlocks)] = data[src + d1];
            }
        }
        if (!QR_FOR_SIZE && tables != nullptr) {
            RemainderByWords(tables, data + src, d, e, out + cap + b, blocks);
        } else {
            RemainderBy(generator, data + src, d, e, rsWork);
            for (int j = 0; j < e; ++j) {
                out[cap + j * blocks + b] = rsWork[j];
            }
        }
        src += d;
    }
}

void InterleaveCodewords(const BlockSplit &split, const unsigned char *data, unsigned char *out,
                         unsigned char *rsWork) {
    Interleave(split, data, out, rsWork, nullptr);
}

#if !QR_FOR_SIZE
void InterleaveCodewords(const BlockSplit &split, const unsigned char *data, unsigned char *out,
                         unsigned char *rsWork, uint64_t *tables) {
    Interleave(split, data, out, rsWork, tables);
}
#endif

// The 4-bit codeword is the high nibble of codewords[data - 1]; each byte
// behind it takes the low nibble of its own and the high one of the next.
void CloseHalfCodeword(unsigned char *codewords, int data, int total) {
    for (int j = data - 1; j < total; ++j) {
        const unsigned high = j == data - 1 ? codewords[j] & 0xF0u : (codewords[j] << 4) & 0xF0u;
        const unsigned low = j + 1 < total ? codewords[j + 1] >> 4 : 0u;
        codewords[j] = static_cast<unsigned char>(high | low);
    }
}

} // namespace qrenc
