// destination.h - where qr-render and qr-encode write (a file, standard
// output, a terminal or a device), and what that decides: the type to write
// when none was named, binary data kept off terminals, colour escapes, and
// the picture layer's output streamed into a SafeOutput.
#ifndef QR_TOOLS_DESTINATION_H
#define QR_TOOLS_DESTINATION_H

#include "command_options.h"
#include "qr_picture.h"
#include "safe_output.h"

#include <string>

namespace qrtools {

// Looks at where -o PATH leads ("" and "-": standard output) without
// changing anything. Returns "" or the problem. A file destination is set
// to remove what killed runs left beside it.
std::string ResolveDestination(const std::string &path, SafeOutput &output);

// The type to write when -t did not name one: the extension's
// (qr_picture_type_for_name), otherwise utf8 for standard output, a
// terminal, a device or a pipe. A regular file (or a new one) whose
// extension says nothing is a problem: returns utf8 and sets `problem`.
qr_picture_type DefaultType(const std::string &path, const SafeOutput &output,
                            std::string &problem);

// The type that -o PATH asks for as the command lines read it before the
// destination is known: the extension's, or utf8.
qr_picture_type TypeOfPath(const std::string &path);

// Checks a type against the destination and the drawing options given
// (QR_PICTURE_GIVEN_*): binary data (png, pbm, the packed bitmap) is never
// written to a terminal, and an option that the type would ignore is refused
// (qr_picture_check_given). Returns "" or the problem (a usage problem).
std::string CheckOutput(qr_picture_type type, unsigned given, const SafeOutput &output);

// The options of a picture's physical size and web form, the same in both
// programs: each program's table names them (--module-size, --symbol-width,
// --dpi, --data-uri, --svg-inline) with these ids and hands them to
// ApplyPictureOption.
enum PictureOption : int {
    kModuleSizeOption = 1000, // above every program's own ids
    kSymbolWidthOption,
    kDpiOption,
    kDataUriOption,
    kSvgInlineOption,
};
// The largest --dpi.
constexpr int kMaxDpi = 100000;

bool IsPictureOption(int id);
// Stores the option `id` (one of PictureOption) in `look` and its
// QR_PICTURE_GIVEN_* flag in `given`. Returns "" or the problem.
std::string ApplyPictureOption(int id, const std::string &spelling, const std::string &value,
                               qr_picture_options &look, unsigned &given);

// The physical size of a `type` picture of a symbol `width` modules wide
// (qr_picture_check_size): "" or the refusal (a usage problem); a warning
// for the user goes to `warning`.
std::string CheckSize(qr_picture_type type, int width, const qr_picture_options &look,
                      std::string &warning);

// False when the environment asks for no colour escapes: NO_COLOR set to any
// value but the empty one (no-color.org), or TERM=dumb. The terminal picture
// is then drawn in the terminal's own colours (qr_picture_options.escapes).
bool ColourEscapesWanted();

// The picture layer's warning for colours whose contrast readers may not
// manage, or "".
std::string ContrastWarning(const qr_picture_options &options);

// Draws into `output` (which has begun). A failed write is left in `output`
// for its Finish to report; throws std::runtime_error when libpng fails for
// another reason.
void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, SafeOutput &output);
// The same appended to `bytes` (a member of an archive).
void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, std::string &bytes);

// Writes all of `data` to file descriptor 1 (--help, --version). Returns ""
// or the problem with the system's reason.
std::string WriteToStandardOutput(const std::string &data);

} // namespace qrtools

#endif // QR_TOOLS_DESTINATION_H
