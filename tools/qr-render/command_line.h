// command_line.h - the options of qr-render.
#ifndef QR_RENDER_COMMAND_LINE_H
#define QR_RENDER_COMMAND_LINE_H

#include "qr_picture.h"

#include <string>
#include <vector>

namespace qrrender {

struct CommandLine {
    enum class Action { kRender, kHelp, kVersion };
    Action action = Action::kRender;
    qr_picture_type format = QR_PICTURE_UTF8; // never QR_PICTURE_BITMAP
    std::string input = "file.tmp";
    std::string output; // empty or "-": standard output
    qr_picture_options look = qr_picture_defaults();
    bool formatGiven = false;  // -t named the format
    bool coloursGiven = false; // --foreground or --background
    bool inputGiven = false;   // FILE named (not the default file.tmp)
    bool marginGiven = false;  // -m; otherwise 4 for QR Code, 2 for Micro QR and rMQR
    bool scaleGiven = false;   // -s
    unsigned pictureGiven = 0; // --module-size, --symbol-width, --dpi, --data-uri, --svg-inline
    int width = 0;             // --size: columns and rows; 0: from the byte count
    int height = 0;
    bool force = false; // replace a file this user may not write
};

// Parses the arguments after the program name. Returns an empty string on
// success, otherwise the problem as one line. When no format is named, the
// extension of -o PATH picks one (.svg, .png, .pbm, .txt for ascii, in any
// case) and utf8 is the rest; the program then refuses a regular file whose
// extension says nothing (see tools/common/destination.h).
std::string ParseCommandLine(const std::vector<std::string> &args, CommandLine &commandLine);

// The one-line synopsis and the full --help text, both ending in a newline.
const char *UsageLine();
const char *HelpText();

} // namespace qrrender

#endif // QR_RENDER_COMMAND_LINE_H
