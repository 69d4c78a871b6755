// sheet.cpp - see sheet.h.
#include "sheet.h"

#include "command_options.h"
#include "destination.h"
#include "options.h"
#include "qr_encode.h"

namespace qrencode {

namespace {

// Write callback for the sheet layer, with the SafeOutput as `context`. A non-zero return reports
// the failure; its reason stays in the SafeOutput until Finish() is asked for it.
int WriteToOutput(void *context, const void *data, size_t size) {
    auto *output = static_cast<qrtools::SafeOutput *>(context);
    output->Write(data, size);
    return output->Failed() ? 1 : 0;
}

} // namespace

std::string SheetCellProblem(const Options &options, int width, int height) {
    char message[QR_PICTURE_MESSAGE_SIZE * 2];
    if (qr_sheet_check(&options.batch.layout, &options.look, width, height, message,
                       sizeof message) != QR_PICTURE_OK) {
        return message;
    }
    return "";
}

std::string CheckSheet(const Options &options) {
    if (options.output.empty() || options.output == "-" || options.type != QR_PICTURE_PDF) {
        return "--sheet writes the pages of one PDF: give -o NAME.pdf";
    }
    // The smallest symbol of the family and -v: a larger line that does not
    // fit is that line's failure.
    int width = 0;
    int height = 0;
    if (qr_symbol_size(options.family, options.minVersion, &width, &height) != 0) {
        return "no symbol of this family and version";
    }
    return SheetCellProblem(options, width, height);
}

SheetWriter::~SheetWriter() {
    qr_sheet_free(sheet_); // unfinished: the output is dropped with it
}

std::string SheetWriter::Open(const Options &options) {
    output_.SetRefuseWriteProtected(!options.force);
    output_.SetCleanStale(true);
    std::string problem = output_.Resolve(options.output);
    if (problem.empty()) {
        problem = output_.Begin();
    }
    if (!problem.empty()) {
        return problem;
    }
    // The sheet keeps writing through the address of output_, so output_ must be begun before this
    // call and must stay in place while the sheet lives; the deleted copy operations help to keep
    // it so.
    sheet_ = qr_sheet_begin(&options.batch.layout, &options.look, WriteToOutput, &output_);
    return sheet_ != nullptr ? "" : "cannot begin the sheet: its options are out of range";
}

std::string SheetWriter::Add(const std::string &bitmap, int width, int height,
                             const std::string &caption) {
    const int status = qr_sheet_add(
        sheet_, bitmap.empty() ? nullptr : reinterpret_cast<const unsigned char *>(bitmap.data()),
        width, height, caption.c_str());
    // On a failed write the sheet layer knows only that the callback refused, so output_.Finish()
    // supplies the text of the problem.
    return status == QR_PICTURE_WRITE_FAILED ? output_.Finish() : "";
}

std::string SheetWriter::Finish() {
    qr_sheet *sheet = sheet_;
    // Cleared before finishing, so that the destructor passes null to qr_sheet_free and not a
    // sheet that has already been finished.
    sheet_ = nullptr;
    qr_sheet_finish(sheet); // a failed write stays in the output, for its Finish
    return output_.Finish();
}

} // namespace qrencode
