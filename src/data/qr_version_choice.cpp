// Version choice: codeword counts, block split and data capacity of a version
// of any family, read from its description, and the smallest version that
// holds a bit count.
#include "qr_data.h"
#include "qr_divide.h"
#include "qr_symbol.h"

namespace qrenc {

int TotalWords(const SymbolDescription &d, int version) {
    if (kQrOnly || d.codewords != nullptr) {
        return d.codewords[version].total;
    }
    return d.versions[version].ncTotalWords;
}

int DataWords(const SymbolDescription &d, int version, int level) {
    if (kQrOnly || d.codewords != nullptr) {
        const CodewordRow &c = d.codewords[version];
        return c.total - c.level[level].blocks * c.level[level].ecc;
    }
    return d.versions[version].ncDataWords[level];
}

BlockSplit SplitOfRow(const VersionEntry &row, int level) {
    const BlockGroup &g1 = row.blockGroup1[level];
    const BlockGroup &g2 = row.blockGroup2[level];
    return BlockSplit{row.ncTotalWords, row.ncDataWords[level], g1.ncBlocks + g2.ncBlocks,
                      g1.ncBlocks,      g1.ncBlockData,         g1.ncBlockWords - g1.ncBlockData};
}

BlockSplit SplitOf(const SymbolDescription &d, int version, int level) {
    if (!kQrOnly && d.codewords == nullptr) {
        return SplitOfRow(d.versions[version], level);
    }
    const CodewordRow &c = d.codewords[version];
    const int blocks = c.level[level].blocks;
    const int ecc = c.level[level].ecc;
    // The short block length, total / blocks, bit by bit: it is below 256
    // (at most 153 codewords a block), and Cortex-M0 has no divide.
    int shortTotal = 0;
    for (int bit = 128; bit != 0; bit >>= 1) {
        if ((shortTotal + bit) * blocks <= c.total) {
            shortTotal += bit;
        }
    }
    const int longBlocks = c.total - shortTotal * blocks;
    return BlockSplit{
        c.total, c.total - blocks * ecc, blocks, blocks - longBlocks, shortTotal - ecc, ecc};
}

int DataCapacityBits(const SymbolDescription &d, int version, int level) {
    const int words = DataWords(d, version, level);
    const int half = words != 0 && HalfWordVersion(d, version) ? 4 : 0;
    return 8 * words - half;
}

int LastOfModeGroup(const SymbolDescription &d, int version, int last) {
    while (version < last && d.modeGroup[version + 1] == d.modeGroup[version]) {
        ++version;
    }
    return version;
}

int SmallestVersion(const SymbolDescription &d, int bits, int level, int minVersion,
                    int maxVersion) {
    if (bits < 0 || level < 0 || level > 3 || (d.levels >> level & 1) == 0 ||
        minVersion < d.firstVersion || maxVersion > d.lastVersion) {
        return 0;
    }
    for (int v = minVersion; v <= maxVersion; ++v) {
        if (DataWords(d, v, level) != 0 && DataCapacityBits(d, v, level) >= bits) {
            return v;
        }
    }
    return 0;
}

int MaxTextBytes(int bits, const ModeBits &modes) {
    // A numeric segment spends 10 bits on 3 digits, 7 on 2 and 4 on 1, after
    // its mode and count indicators.
    const int header = modes.indicatorBits + modes.countBits[MODE_NUMERAL];
    if (bits < header) {
        return 0;
    }
    // Capacities are below 2^16 bits (QR Code's largest 23,648).
    using Tens = ConstantDivisor<10, (1 << 16)>;
    const int body = bits - header < (1 << 16) ? bits - header : (1 << 16) - 1;
    const int rest = Tens::Mod(body);
    return Tens::Of(body) * 3 + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
}

} // namespace qrenc
