// bitmap.cpp - see bitmap.h.
#include "bitmap.h"

#include "qr_encode.h"
#include "symbol_size.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qrrender {

namespace {

// Turns packed bytes into a Symbol by finding dimensions whose byte count matches and then
// checking the padding bits. ParseAnyBitmap tries each size from AllSizes through the sized
// ParseBitmap and compares finder patterns when more than one size fits. When none fits, it calls
// the version-only ParseBitmap for the error text. The caller's symbol is written only on success.
constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;

int WidthOfVersion(int version) {
    int width = 0;
    qr_symbol_size(QR_FAMILY_QR, version, &width, nullptr);
    return width;
}

// Rounds up to whole bytes: 21 x 21 is 441 bits, and (441 + 7) / 8 gives 56. The casts come before
// the product so that it is computed in size_t.
size_t BytesOfSize(int width, int height) {
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(height);
    return (bits + 7) / 8;
}

// Whether the square of `side` modules at (left, top) is a finder pattern
// (side 7) or an rMQR finder sub-pattern (side 5): dark rings about a dark
// centre of 3 or 1 modules.
bool HasRings(const Symbol &symbol, int left, int top, int side) {
    // IsDark checks only the bottom edge, so a column outside the symbol would read a module of a
    // neighbouring row.
    if (left < 0 || top < 0 || left + side > symbol.width || top + side > symbol.Rows()) {
        return false;
    }
    const int middle = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The distance to the centre counted in square rings. Side 7 has rings 0 to 3 with
            // ring 2 light; side 5 has rings 0 to 2 with ring 1 light.
            const int ring = std::max(std::abs(x - middle), std::abs(y - middle));
            const bool dark = side == 7 ? ring != 2 : ring != 1;
            if (symbol.IsDark(left + x, top + y) != dark) {
                return false;
            }
        }
    }
    return true;
}

// Whether the finder patterns stand where the size's family puts them.
bool FindersFit(const Symbol &symbol) {
    const int w = symbol.width;
    const int h = symbol.Rows();
    if (!HasRings(symbol, 0, 0, 7)) {
        return false;
    }
    if (w != h) {
        return HasRings(symbol, w - 5, h - 5, 5); // rMQR: the sub-pattern bottom right
    }
    // Below 21 modules a square symbol is Micro QR, which has only the top left finder; QR Code
    // also needs the top right and bottom left ones.
    return w < 21 || (HasRings(symbol, w - 7, 0, 7) && HasRings(symbol, 0, h - 7, 7));
}

} // namespace

std::string ParseBitmap(const std::string &bytes, Symbol &symbol) {
    int width = 0;
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        // Byte counts grow with the version, so at most one matches: 79 bytes can only be width 25
        // (625 bits).
        if (bytes.size() == BytesOfSize(WidthOfVersion(version), WidthOfVersion(version))) {
            width = WidthOfVersion(version);
        }
    }
    if (width == 0) {
        return "is " + std::to_string(bytes.size()) +
               " bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or 3917 (W * W / 8 "
               "rounded up, for its width W = 4 * version + 17)";
    }
    return ParseBitmap(bytes, width, width, symbol);
}

std::string ParseBitmap(const std::string &bytes, int width, int height, Symbol &symbol) {
    // Positive dimensions need at least one byte, so passing this test also makes bytes.back()
    // below valid.
    if (width <= 0 || height <= 0 || bytes.size() != BytesOfSize(width, height)) {
        return "is " + std::to_string(bytes.size()) + " bytes, not the " +
               std::to_string(BytesOfSize(width, height)) + " of a symbol of " +
               std::to_string(width) + " x " + std::to_string(height) + " modules";
    }
    // The encoder clears the bits after the last module.
    const size_t modules = static_cast<size_t>(width) * static_cast<size_t>(height);
    // From 0 to 7: version 1 leaves 448 - 441 = 7, so the mask is 0x7F; with 0 the mask is empty
    // and the test passes.
    const unsigned unused = static_cast<unsigned>(bytes.size() * 8 - modules);
    if ((static_cast<unsigned char>(bytes.back()) & ((1U << unused) - 1U)) != 0) {
        return "the " + std::to_string(unused) + " unused low bits of its last byte are not 0";
    }
    symbol.width = width;
    symbol.height = height == width ? 0 : height;
    symbol.bitmap = bytes;
    return "";
}

std::string ParseAnyBitmap(const std::string &bytes, Symbol &symbol) {
    std::vector<Symbol> fitting;
    std::string names;
    for (const qrtools::SymbolSize &size : qrtools::AllSizes()) {
        Symbol candidate;
        // Stray padding bits rule out a candidate even when its byte count fits.
        if (BytesOfSize(size.width, size.height) != bytes.size() ||
            !ParseBitmap(bytes, size.width, size.height, candidate).empty()) {
            continue;
        }
        names += (names.empty() ? "" : " or ") + size.name;
        fitting.push_back(std::move(candidate));
    }
    if (fitting.size() == 1) {
        symbol = std::move(fitting[0]);
        return "";
    }
    if (fitting.empty()) {
        const std::string problem = ParseBitmap(bytes, symbol);
        // Relies on the wording above: a wrong byte count starts with "is ", stray bits with "the
        // ".
        if (problem.rfind("is ", 0) != 0) {
            return problem; // a QR Code size with stray bits
        }
        return problem + "; Micro QR M1 to M4 has 16, 22, 29 or 37, rMQR R7x43 to R17x139 "
                         "has 38 to 296 (W * H / 8)";
    }
    std::vector<Symbol> plausible;
    for (Symbol &candidate : fitting) {
        if (FindersFit(candidate)) {
            plausible.push_back(std::move(candidate));
        }
    }
    // Two plausible sizes are as undecided as none, so both cases end in the request for --size.
    if (plausible.size() == 1) {
        symbol = std::move(plausible[0]);
        return "";
    }
    return "is " + std::to_string(bytes.size()) + " bytes, the size of " + names +
           ", and its finder patterns do not tell which: give --size";
}

} // namespace qrrender
