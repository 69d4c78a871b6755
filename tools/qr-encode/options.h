// options.h - the command line of qr-encode.
#ifndef QR_ENCODE_TOOL_OPTIONS_H
#define QR_ENCODE_TOOL_OPTIONS_H

#include "batch.h"
#include "qr_picture.h"
#include "text.h"

#include <string>
#include <vector>

namespace qrencode {

// --gs1: what is checked beyond the syntax of the GS1 Syntax Dictionary.
struct Gs1Checks {
    bool linters = true; // check digits, dates, codes...; false: --gs1-no-check
    bool strict = false; // --gs1-strict: a pairing (req=, ex=) not met is an error
};

struct Options {
    enum class Action { kEncode, kHelp, kVersion };
    Action action = Action::kEncode;
    int level = 1; // LEVEL_L .. LEVEL_H; M by default
    bool levelGiven = false;
    bool boost = true;  // raise the level as far as the version allows
    int family = 0;     // QR_FAMILY_QR, QR_FAMILY_MICRO or QR_FAMILY_RMQR
    int minVersion = 1; // smallest version within the family (QR 1 .. 40, Micro 1 .. 4)
    int maxVersion = 0; // largest version; 0: the family's last (rMQR -v: the same as min)
    bool versionGiven = false;
    int mask = -1;           // -1: chosen by penalty, else 0 .. 7 (Micro QR 0 .. 3, rMQR 0)
    bool gs1 = false;        // TEXT is GS1 data in the bracketed form
    Gs1Checks gs1Checks;     // --gs1-strict, --gs1-no-check
    int aim = -1;            // --aim: AIM application indicator as qr_encode takes it, or -1
    bool structured = false; // split into a structured append sequence
    int mode = -1;      // --mode: QR_MODE_* forced as one segment, or -1: the shortest segmentation
    bool force = false; // replace files this user may not write
    bool marginGiven = false; // -m; otherwise 4 for QR Code, 2 for Micro QR and rMQR
    bool scaleGiven = false;  // -s
    // A picture, or the packed bitmap itself (the form of file.tmp, for any
    // version).
    qr_picture_type type = QR_PICTURE_UTF8;
    bool typeGiven = false;                          // -t named the type
    std::string output;                              // empty or "-": standard output
    qr_picture_options look = qr_picture_defaults(); // margin, scale, invert, colours
    bool coloursGiven = false;
    unsigned pictureGiven = 0; // --module-size, --symbol-width, --dpi, --data-uri, --svg-inline
    EciMode eci = EciMode::kAuto;
    bool stripNewline = false;
    bool textGiven = false; // false: read standard input
    std::string text;       // TEXT as given on the command line (--batch: FILE)
    // --wifi ... --epc: QR_CONTENT_* (qr_content.h), or -1: TEXT is the text.
    // Its fields are in `text` (or each line of --batch), separated by tabs.
    int content = -1;
    BatchSettings batch; // --batch and the options that only it takes
};

// Parses the arguments after the program name. Returns an empty string on
// success, otherwise the problem as one line. TEXT "-" stands for standard
// input. Without -t the extension of -o PATH chooses the type (.svg, .png,
// .pbm, .txt for ascii, in any case); every other case is utf8 here, and the
// program refuses a regular file whose extension says nothing.
std::string ParseOptions(const std::vector<std::string> &args, Options &options);

// The drawing options that the command line named (QR_PICTURE_GIVEN_*), for
// qrtools::CheckOutput.
unsigned GivenLook(const Options &options);

// The one-line synopsis and the full --help text, both ending in a newline.
const char *UsageLine();
const char *HelpText();

} // namespace qrencode

#endif // QR_ENCODE_TOOL_OPTIONS_H
