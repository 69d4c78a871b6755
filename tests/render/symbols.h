// symbols.h - the symbols the render tests draw: one text for each version 1
// to 8, encoded by the encoder under test.
#ifndef QR_RENDER_TEST_SYMBOLS_H
#define QR_RENDER_TEST_SYMBOLS_H

#include "render.h"

#include <ostream>
#include <string>
#include <vector>

namespace rendertest {

struct SymbolCase {
    int version;
    int level;
    std::string text;
};

// Names the case in test failures.
inline void PrintTo(const SymbolCase &symbolCase, std::ostream *out) {
    *out << "version " << symbolCase.version << " level " << symbolCase.level;
}

// Texts in every encoding mode the decoders return unchanged (numeric,
// alphanumeric, 8-bit with NUL and high bytes), at all four levels.
const std::vector<SymbolCase> &SymbolCases();

// The packed bitmap EncodeData writes for the case, as file.tmp holds it.
std::string EncodeBitmap(const SymbolCase &symbolCase);
qrrender::Symbol EncodeSymbol(const SymbolCase &symbolCase);

} // namespace rendertest

#endif // QR_RENDER_TEST_SYMBOLS_H
