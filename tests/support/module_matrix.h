// The byte-matrix helpers that only the tests use, beside the library's byte
// forms (qr_encode_internal.h): clearing and finishing a view, the mask
// choice read from module bytes, and packing module bytes module by module,
// the independent reference that the bit engine's packing is compared with.
#ifndef QR_TEST_MODULE_MATRIX_H
#define QR_TEST_MODULE_MATRIX_H

#include "qr_encode_internal.h"

#include <cstdint>

namespace qrenc {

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
