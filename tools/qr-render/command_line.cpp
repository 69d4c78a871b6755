// command_line.cpp - the options of qr-render.
#include "command_line.h"

#include "command_options.h"
#include "destination.h"
#include "symbol_size.h"

namespace qrrender {

namespace {

using qrtools::ParseCount;
using qrtools::Quoted;

// The ids in kOptions; Apply gives each its meaning.
enum Option : int {
    // Turns the arguments of qr-render into a CommandLine or into one line saying what is wrong.
    // ParseCommandLine passes the kOptions table to ParseArguments with two callbacks: one takes
    // the input name, the other sends an option's id, spelling and value to Apply. Both fill a
    // local object that reaches the caller only when everything has parsed. The format is settled
    // last, because it may depend on the output path.
    kFormat,
    kOutput,
    kScale,
    kQuietZone,
    kInvert,
    kForeground,
    kBackground,
    kHelp,
    kVersion,
    kSize,
    kForce,
};

// The letters and names are qr-encode's; -f, --format, -q and --quiet-zone
// stay as the earlier names.
constexpr qrtools::OptionName kOptions[] = {
    {kFormat, "-t", "--type", true},
    {kFormat, "-f", "--format", true},
    {kOutput, "-o", "--output", true},
    {kScale, "-s", "--scale", true},
    {kQuietZone, "-m", "--margin", true},
    {kQuietZone, "-q", "--quiet-zone", true},
    {kInvert, "-i", "--invert", false},
    {kForeground, "", "--foreground", true},
    {kBackground, "", "--background", true},
    {kHelp, "-h", "--help", false},
    {kVersion, "-V", "--version", false},
    {kSize, "", "--size", true},
    {kForce, "", "--force", false},
    // The picture's physical size and web form (tools/common/destination.h).
    {qrtools::kModuleSizeOption, "", "--module-size", true},
    {qrtools::kSymbolWidthOption, "", "--symbol-width", true},
    {qrtools::kDpiOption, "", "--dpi", true},
    {qrtools::kDataUriOption, "", "--data-uri", false},
    {qrtools::kSvgInlineOption, "", "--svg-inline", false},
};

// Stores one option's value; returns the problem or an empty string.
std::string Apply(int id, const std::string &spelling, const std::string &value,
                  CommandLine &commandLine, bool &formatGiven) {
    // Picture options have ids from qrtools, outside the Option enum, so they are handled before
    // the cast below. Their ids must stay distinct from those of Option, since both share the one
    // table.
    if (qrtools::IsPictureOption(id)) {
        return qrtools::ApplyPictureOption(id, spelling, value, commandLine.look,
                                           commandLine.pictureGiven);
    }
    switch (static_cast<Option>(id)) {
    case kFormat:
        // qr-render draws pictures; the packed bitmap is what it reads.
        if (qr_picture_type_parse(value.c_str(), &commandLine.format) == 0 ||
            commandLine.format == QR_PICTURE_BITMAP) {
            return "unknown type " + Quoted(value) +
                   " (choose utf8, ascii, svg, png, pbm, pdf or eps)";
        }
        // Keeps ParseCommandLine from replacing this format with the one that the output's
        // extension suggests.
        formatGiven = true;
        return "";
    case kForeground:
    case kBackground:
        // Both colours share one branch, and the id picks the field to fill. The parser returns 0
        // for text it cannot read as a colour.
        if (qr_picture_parse_colour(value.c_str(), id == kForeground
                                                       ? &commandLine.look.foreground
                                                       : &commandLine.look.background) == 0) {
            return "option " + Quoted(spelling) +
                   " takes a colour RRGGBB or RRGGBBAA in hex, not " + Quoted(value);
        }
        // Set even when the colour equals the default, so that naming a colour can be told from
        // leaving it out.
        commandLine.coloursGiven = true;
        return "";
    case kOutput:
        // An empty output stands for standard output in CommandLine, so without this check an
        // empty -o value would silently write there.
        if (value.empty()) {
            return "option " + Quoted(spelling) + " needs a path";
        }
        commandLine.output = value;
        return "";
    case kScale:
        // The check and the message take the limit from the same constant, so they cannot
        // disagree. The lower bound is 1, as a module needs at least one pixel.
        if (!ParseCount(value, 1, QR_PICTURE_MAX_SCALE, commandLine.look.scale)) {
            return "option " + Quoted(spelling) + " takes a whole number from 1 to " +
                   std::to_string(QR_PICTURE_MAX_SCALE) + ", not " + Quoted(value);
        }
        commandLine.scaleGiven = true;
        return "";
    case kQuietZone:
        // Unlike the scale, 0 is allowed here and means no border at all.
        if (!ParseCount(value, 0, QR_PICTURE_MAX_MARGIN, commandLine.look.margin)) {
            return "option " + Quoted(spelling) + " takes a whole number from 0 to " +
                   std::to_string(QR_PICTURE_MAX_MARGIN) + ", not " + Quoted(value);
        }
        // The default margin depends on the symbol's family, which is not known while parsing. The
        // flag lets an explicit value, 0 included, be told from the default.
        commandLine.marginGiven = true;
        return "";
    case kSize:
        // Fills both dimensions, since an rMQR size such as R7x43 is not square. Without the
        // option both stay 0, which leaves the size to the byte count.
        if (!qrtools::ParseSymbolSize(value, commandLine.width, commandLine.height)) {
            return "option " + Quoted(spelling) +
                   " takes a version 1 to 40, M1 to M4 or R7x43 to R17x139, not " + Quoted(value);
        }
        return "";
    case kForce:
        commandLine.force = true;
        return "";
    case kInvert:
        // Sets the flag rather than toggling it, so giving -i twice is the same as giving it once.
        commandLine.look.invert = 1;
        return "";
    case kHelp:
        commandLine.action = CommandLine::Action::kHelp;
        return "";
    case kVersion:
        // Help wins over version in either order: -h -V keeps kHelp here, and with -V -h the kHelp
        // case overwrites kVersion.
        if (commandLine.action != CommandLine::Action::kHelp) {
            commandLine.action = CommandLine::Action::kVersion;
        }
        return "";
    }
    // Reached only by an id that has no case above, which would be ignored without a message. A
    // new entry in kOptions therefore needs its own case, or has to be a picture option.
    return "";
}

} // namespace

std::string ParseCommandLine(const std::vector<std::string> &args, CommandLine &commandLine) {
    // Starts from the defaults, so on success the caller's object is replaced as a whole and
    // nothing it held before is kept.
    CommandLine parsed;
    bool formatGiven = false;
    bool inputGiven = false;
    const std::string problem = qrtools::ParseArguments(
        args, kOptions,
        [&](const std::string &arg, bool) -> std::string {
            // A separate flag is needed because parsed.input already holds the default file.tmp,
            // so its content cannot show whether a FILE was named.
            if (inputGiven) {
                return "only one FILE may be given, not also " + Quoted(arg);
            }
            parsed.input = arg;
            inputGiven = true;
            return "";
        },
        [&](int id, const std::string &spelling, const std::string &value) {
            return Apply(id, spelling, value, parsed, formatGiven);
        });
    // Returning before the assignment at the end leaves the caller's commandLine as it was.
    if (!problem.empty()) {
        return problem;
    }
    parsed.formatGiven = formatGiven;
    parsed.inputGiven = inputGiven;
    // Runs after all arguments are read, so -o and -t may come in either order. With -o a.svg
    // alone the type is SVG, while -t png -o a.svg keeps PNG. A lone "-" is standard output rather
    // than a name with an extension, so it keeps the default UTF-8 picture.
    if (!formatGiven && parsed.output != "-") {
        parsed.format = qrtools::TypeOfPath(parsed.output);
    }
    commandLine = parsed;
    return "";
}

// The text repeats the first line of HelpText, so the two have to be changed together. Both
// functions return string literals, which the caller must not free.
const char *UsageLine() {
    return "Usage: qr-render [OPTIONS] [FILE]\n";
}

// The limits and defaults are written out by hand here, while the messages in Apply build theirs
// from constants. A change to QR_PICTURE_MAX_SCALE, QR_PICTURE_MAX_MARGIN or the kOptions table
// has to be carried into this text as well.
const char *HelpText() {
    return "Usage: qr-render [OPTIONS] [FILE]\n"
           "Draws the QR Code symbol that qr wrote to FILE (default: file.tmp; - reads\n"
           "standard input), or that qr-encode -t bitmap wrote, as a terminal picture,\n"
           "text, SVG, PNG, PBM, PDF or EPS. The size of the packed bitmap tells the\n"
           "symbol's size: QR Code 1 to 40, Micro QR M1 to M4 or rMQR R7x43 to R17x139;\n"
           "where two sizes share a byte count, the finder patterns tell, or --size.\n"
           "\n"
           "Options:\n"
           "  -t, --type TYPE       utf8    half blocks in black on white, for a terminal\n"
           "                                (NO_COLOR or TERM=dumb: in its own colours,\n"
           "                                for a light background, -i for a dark one)\n"
           "                        ascii   plain text, \"##\" for each dark module\n"
           "                        svg, png, pbm   images\n"
           "                        pdf, eps  vector, for print (0.5 mm a module)\n"
           "                        without -t: from the extension of -o PATH (.svg,\n"
           "                        .png, .pbm, .pdf, .eps, .txt for ascii, in any\n"
           "                        case); a file with another extension needs -t;\n"
           "                        utf8 for standard output, terminals, devices and\n"
           "                        pipes\n"
           "  -o, --output PATH     write to PATH instead of standard output (- is\n"
           "                        standard output)\n"
           "      --force           replace a file that you may not write (status 3\n"
           "                        otherwise)\n"
           "  -s, --scale N         pixels per module for svg, png and pbm (1 to 100,\n"
           "                        default 8)\n"
           "  -m, --margin N        light border around the symbol, in modules (0 to 100,\n"
           "                        default 4, Micro QR and rMQR 2; scanners need it)\n"
           "      --module-size LENGTH  the module's side, as 0.5mm, 0.02in or 1.5pt:\n"
           "                        pdf and eps at it (default 0.5mm), svg in mm; png\n"
           "                        and pbm need --dpi (pixels per module = LENGTH x dpi,\n"
           "                        rounded; a warning when that is 5% off)\n"
           "      --symbol-width LENGTH  the same as the whole width with the quiet zone\n"
           "                        (rMQR: the long side)\n"
           "      --dpi N           png and pbm: pixels per inch for a length; png\n"
           "                        records it (pHYs), also for -s\n"
           "      --data-uri        svg, png: write a data: URI for a web page instead\n"
           "      --svg-inline      svg without XML declaration, width and height\n"
           "      --size SIZE       the symbol's size: 1 to 40, M1 to M4 or R7x43 to\n"
           "                        R17x139, for a bitmap whose byte count does not tell\n"
           "  -i, --invert          swap light and dark (ascii, or utf8 without colours, on\n"
           "                        a dark terminal theme)\n"
           "      --foreground RRGGBB[AA]  colour of dark modules (svg, png, pdf, eps;\n"
           "                        default 000000)\n"
           "      --background RRGGBB[AA]  colour of light modules (default ffffff)\n"
           "  -h, --help            show this help and exit\n"
           "  -V, --version         show the version and exit\n"
           "-f, --format and -q, --quiet-zone are the same as -t and -m.\n"
           "\n"
           "png, pbm and pdf are not written to a terminal (a --data-uri is text): give\n"
           "-o PATH or redirect the output. A file that is replaced keeps its\n"
           "permissions.\n"
           "Exit status: 0 success, 1 bad options, 2 FILE missing or not a symbol, 3\n"
           "output that cannot be written.\n"
           "Example: qr \"https://example.org\" && qr-render\n";
}

} // namespace qrrender
