// sheet.h - qr-encode --batch --sheet: the symbols laid out on the pages of
// one PDF by the picture layer's label sheets (qr_sheet_*), written through
// a SafeOutput, so the sheet is complete or absent like any output: a
// failure, a signal or a kill leaves the old file (or nothing) and no stray
// file.
#ifndef QR_ENCODE_TOOL_SHEET_H
#define QR_ENCODE_TOOL_SHEET_H

#include "qr_picture.h"
#include "safe_output.h"

#include <string>

namespace qrencode {

struct Options;

// The checks of a sheet before anything is read: the output a file whose
// type is pdf, and a cell that holds the smallest symbol the options allow.
// Returns "" or the problem (a usage problem).
std::string CheckSheet(const Options &options);

// Whether one cell holds a `width` x `height` symbol: "" or why not.
std::string SheetCellProblem(const Options &options, int width, int height);

// One sheet written page by page as symbols come, in their order.
class SheetWriter {
  public:
    SheetWriter() = default;
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // Opens the sheet at `path` (a SafeOutput that refuses a write-protected
    // file unless options.force). Returns "" or the problem.
    std::string Open(const Options &options);
    // The next cell: a symbol (packed, as the encoder writes it) and its
    // caption, or an empty cell when `bitmap` is empty. Returns "" or the
    // problem of the output.
    std::string Add(const std::string &bitmap, int width, int height, const std::string &caption);
    // Writes the last page and puts the sheet in place. Returns "" or the problem.
    std::string Finish();

  private:
    qrtools::SafeOutput output_;
    qr_sheet *sheet_ = nullptr;
};

} // namespace qrencode

#endif // QR_ENCODE_TOOL_SHEET_H
