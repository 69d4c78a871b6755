// encode.h - the symbol for a prepared text, and what the user reads when
// there is none.
#ifndef QR_ENCODE_TOOL_ENCODE_H
#define QR_ENCODE_TOOL_ENCODE_H

#include "options.h"
#include "safe_output.h"
#include "text.h"

#include <string>
#include <vector>

namespace qrencode {

struct Encoded {
    int width = 0;  // columns
    int height = 0; // rows
    int family = 0;
    int version = 0;
    int level = 0;
    std::string bitmap; // packed, exactly ceil(width * height / 8) bytes
};

// Encodes with the options' level, smallest version, mask and boost, and the
// text's Kanji setting and ECI. Returns "" on success, otherwise one line for
// the user: for a text too long, its size, the level, what version 40 holds
// at that level and, when one would fit, the highest lower level.
// A text that is not plain ASCII (`typed`, before preparation) is measured in
// characters as typed, with how many of them fit at that level.
std::string EncodeText(const Options &options, const PreparedText &text, const std::string &typed,
                       Encoded &encoded);
std::string EncodeText(const Options &options, const PreparedText &text, Encoded &encoded);

// --structured: the fewest QR Code symbols of at most options.maxVersion
// that hold the text, each with the structured append header (one symbol,
// without it, when one holds the whole text). Returns "" or the problem.
std::string EncodeSequence(const Options &options, const PreparedText &text,
                           std::vector<Encoded> &symbols);

// The picture (or the packed bitmap) that the options' type asks for,
// streamed by the picture layer into `output` (which has begun); see
// qrtools::DrawTo for its failures.
void RenderOutput(const Options &options, const Encoded &encoded, qrtools::SafeOutput &output);
// The same appended to `bytes`.
void RenderOutput(const Options &options, const Encoded &encoded, std::string &bytes);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_ENCODE_H
