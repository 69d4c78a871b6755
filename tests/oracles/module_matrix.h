// The layout on module bytes that only the tests use, beside the library's
// byte forms (qr_encode_internal.h): the function patterns, the codeword
// placement and packing drawn module by module, the independent references
// that the bit engine (and the record's entries over it) are compared with;
// clearing and finishing a view, and the mask choice read from module bytes.
#ifndef QR_TEST_MODULE_MATRIX_H
#define QR_TEST_MODULE_MATRIX_H

#include "qr_encode_internal.h"

#include <cstdint>

namespace qrenc {

// Finders, separators, reserved format area, version information, alignment
// and timing patterns of the version whose width the view has.
void DrawFunctionPatterns(ModuleView v, int version);
// Lays `count` codewords along the two-column zigzag (ISO/IEC 18004 7.7.3).
void PlaceCodewords(ModuleView v, const unsigned char *codewords, int count);

// Sets every module of a valid view to 0.
void ClearModules(ModuleView v);
// Reduces every module of a valid view to 1 (dark) or 0.
void FinishModules(ModuleView v);

// The mask (0 to 7) of lowest penalty for the symbol in the view, whose
// function patterns and codewords are in place and whose format area is
// reserved light; the first on ties. The matrix is not changed.
int ChooseMask(ModuleView v, int level, uint64_t *scratch);

// Packs the finished square (modules 0 or 1) row by row from the most
// significant bit of bitmap[0]: bit y * width + x is module (x, y). Writes
// exactly ceil(width^2 / 8) bytes.
void PackModules(ModuleView v, unsigned char *bitmap);

} // namespace qrenc

#endif // QR_TEST_MODULE_MATRIX_H
