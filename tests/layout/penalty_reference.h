// Plain reference forms of the mask penalty and of the eight data mask
// conditions, written rule by rule for clarity rather than speed. Optimised
// forms of the penalty and of the masks are checked against these.
#ifndef QR_TESTS_PENALTY_REFERENCE_H
#define QR_TESTS_PENALTY_REFERENCE_H

#include "qr_encode_internal.h"

namespace qrtest {

// Penalty of the square of the view (any width from 1, any stride), split by
// rule. A module is dark when its byte has 0x10 or 0x01 set. Bytes outside
// the square are not read.
struct PenaltyParts {
    int runs;       // rule 1: runs of five or more, columns then rows
    int blocks;     // rule 2: 2 x 2 blocks of one colour
    int finderLike; // rule 3: dark-light-dark-dark-dark-light-dark with margins
    int balance;    // rule 4: distance of the light share from one half
    int Total() const {
        return runs + blocks + finderLike + balance;
    }
};

PenaltyParts ReferencePenaltyParts(qrenc::ModuleView v);
int ReferencePenalty(qrenc::ModuleView v);

// Data mask condition of ISO/IEC 18004 for mask 0 to 7 at row i, column j.
bool ReferenceMaskCondition(int mask, int row, int column);

} // namespace qrtest

#endif // QR_TESTS_PENALTY_REFERENCE_H
