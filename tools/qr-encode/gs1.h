// gs1.h - GS1 data typed in the bracketed form, e.g.
// "(01)09501101530003(17)270101(10)AB-123", turned into the element string
// that a symbol with FNC1 in first position carries.
#ifndef QR_ENCODE_TOOL_GS1_H
#define QR_ENCODE_TOOL_GS1_H

#include <string>

namespace qrencode {

// The byte that stands for FNC1 in an element string (ASCII GS).
constexpr char kGs1Separator = '\x1D';

// The total length (AI and data) of the element strings whose AI begins as
// `ai` does, when the GS1 general standard predefines it; otherwise 0
// (a variable-length AI, which must be followed by FNC1 unless it is last).
int Gs1PredefinedLength(const std::string &ai);

// Turns the bracketed form into the element string: each AI (2 to 4 digits in
// brackets) followed by its data, with kGs1Separator after the data of every
// AI without a predefined length except the last. Brackets always delimit
// AIs, so data cannot hold them. Returns an empty string on success,
// otherwise the problem as one line that names the AI concerned; `elements`
// is then left empty.
std::string Gs1ElementString(const std::string &bracketed, std::string &elements);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_GS1_H
