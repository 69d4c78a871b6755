// symbol_size.cpp - see symbol_size.h.
#include "symbol_size.h"

namespace qrtools {

namespace {

// Micro QR versions M1 to M4 are 2 * version + 9 modules square (ISO/IEC
// 18004); rMQR has rows 7 to 17 by twos with the columns that ISO/IEC 23941
// allows for each, ordered by height, then width.
std::vector<SymbolSize> MakeSizes() {
    std::vector<SymbolSize> sizes;
    for (int version = 1; version <= 40; ++version) {
        sizes.push_back({4 * version + 17, 4 * version + 17, std::to_string(version)});
    }
    for (int version = 1; version <= 4; ++version) {
        sizes.push_back({2 * version + 9, 2 * version + 9, "M" + std::to_string(version)});
    }
    for (int rows = 7; rows <= 17; rows += 2) {
        for (int columns : {27, 43, 59, 77, 99, 139}) {
            if (columns == 27 && rows != 11 && rows != 13) {
                continue; // 27 columns only at 11 and 13 rows
            }
            sizes.push_back(
                {columns, rows, "R" + std::to_string(rows) + "x" + std::to_string(columns)});
        }
    }
    return sizes;
}

} // namespace

const std::vector<SymbolSize> &AllSizes() {
    static const std::vector<SymbolSize> sizes = MakeSizes();
    return sizes;
}

bool ParseSymbolSize(const std::string &text, int &width, int &height) {
    for (const SymbolSize &size : AllSizes()) {
        if (text == size.name || (text.size() > 1 && (text[0] == 'm' || text[0] == 'r') &&
                                  static_cast<char>(text[0] - 32) + text.substr(1) == size.name)) {
            width = size.width;
            height = size.height;
            return true;
        }
    }
    return false;
}

} // namespace qrtools
