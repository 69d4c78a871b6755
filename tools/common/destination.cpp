// destination.cpp - see destination.h.
#include "destination.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace qrtools {

namespace {

// Joins the programs' command line to the picture layer and SafeOutput. A path is resolved first,
// because the default type and the terminal check ask the resolved output what it is; the options
// and size are then checked, and drawing comes last. Both DrawTo forms go through Draw and differ
// only in the callback that receives the bytes. Problems found before drawing come back as text,
// empty for none, while Draw throws.
int WriteToOutput(void *context, const void *data, size_t size) {
    auto *output = static_cast<SafeOutput *>(context);
    output->Write(data, size);
    // Write returns nothing, so failure is read from the output's state. Small pieces are buffered
    // there, so an error may show only on a later call or in Finish.
    return output->Failed() ? 1 : 0;
}

// Writes everything, resuming after signals and short writes.
bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // errno is left as write set it, for WriteToStandardOutput to turn into the reason.
            return false;
        }
        // After a short write the loop goes on from the new offset: if 4 of 10 bytes were taken,
        // the next call offers the 6 from offset 4.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string ResolveDestination(const std::string &path, SafeOutput &output) {
    if (path.empty() || path == "-") {
        output.ResolveStandardOutput();
        return "";
    }
    // One file: reading its directory once is cheap.
    output.SetCleanStale(true);
    // The cleaning flag must be set before Begin, which is where stale files are removed; Resolve
    // only looks.
    return output.Resolve(path);
}

qr_picture_type TypeOfPath(const std::string &path) {
    // The result of the lookup is not needed: utf8 is set beforehand for a name that gives no
    // type.
    qr_picture_type type = QR_PICTURE_UTF8;
    qr_picture_type_for_name(path.c_str(), &type);
    return type;
}

// The output must be resolved already, since IsFile depends on it. A known extension wins even
// when the path leads to a device or pipe.
qr_picture_type DefaultType(const std::string &path, const SafeOutput &output,
                            std::string &problem) {
    problem.clear();
    qr_picture_type type = QR_PICTURE_UTF8;
    if (path != "-" && qr_picture_type_for_name(path.c_str(), &type) != 0) {
        return type;
    }
    if (output.IsFile()) {
        problem = "cannot tell the type of '" + path +
                  "' from its name (known extensions: " + qr_picture_known_extensions() +
                  "); give -t TYPE";
    }
    return QR_PICTURE_UTF8;
}

std::string CheckOutput(qr_picture_type type, unsigned given, const SafeOutput &output) {
    // A data URI is text, whatever the picture in it.
    const bool uri = (given & QR_PICTURE_GIVEN_DATA_URI) != 0;
    // IsTerminal comes last because it may have to open the device; text types and data URIs never
    // get that far.
    if (qr_picture_is_binary(type) != 0 && !uri && output.IsTerminal()) {
        return std::string("not writing ") + qr_picture_type_name(type) +
               " data to a terminal; give -o PATH or redirect standard output";
    }
    char message[QR_PICTURE_MESSAGE_SIZE];
    return qr_picture_check_given(type, given, message, sizeof message) != 0 ? message : "";
}

bool IsPictureOption(int id) {
    // This range test needs the PictureOption ids to stay consecutive, with the module size first
    // and the inline SVG last. An option added outside those ends would not be recognised.
    return id >= kModuleSizeOption && id <= kSvgInlineOption;
}

std::string ApplyPictureOption(int id, const std::string &spelling, const std::string &value,
                               qr_picture_options &look, unsigned &given) {
    switch (id) {
    case kModuleSizeOption:
    case kSymbolWidthOption:
        // The flag is set before the value is parsed, so it stays set when the value is refused;
        // the caller must act on the returned problem.
        given |=
            id == kModuleSizeOption ? QR_PICTURE_GIVEN_MODULE_SIZE : QR_PICTURE_GIVEN_SYMBOL_WIDTH;
        if (qr_picture_parse_length(
                value.c_str(), id == kModuleSizeOption ? &look.module_mm : &look.symbol_mm) == 0) {
            return "option " + Quoted(spelling) +
                   " takes a length above 0 in mm, in or pt (as 0.5mm), not " + Quoted(value);
        }
        return "";
    case kDpiOption:
        given |= QR_PICTURE_GIVEN_DPI;
        // ParseCount stores only a valid number, so a refused value leaves look.dpi as it was.
        // "300" is stored; "100001" exceeds the limit and "+300" has a sign, so both are refused.
        return ParseCount(value, 1, kMaxDpi, look.dpi)
                   ? ""
                   : "option " + Quoted(spelling) + " takes a whole number from 1 to " +
                         std::to_string(kMaxDpi) + ", not " + Quoted(value);
    case kDataUriOption:
        given |= QR_PICTURE_GIVEN_DATA_URI;
        look.data_uri = 1;
        return "";
    case kSvgInlineOption:
        given |= QR_PICTURE_GIVEN_SVG_INLINE;
        look.svg_inline = 1;
        return "";
    default:
        return "";
    }
}

std::string CheckSize(qr_picture_type type, int width, const qr_picture_options &look,
                      std::string &warning) {
    char message[QR_PICTURE_MESSAGE_SIZE];
    const int status = qr_picture_check_size(type, width, &look, message, sizeof message);
    // The status decides which of the two texts receives the message, and any earlier warning is
    // overwritten, so at most one of them is non-empty.
    warning = status == QR_PICTURE_SIZE_WARNING ? message : "";
    return status == QR_PICTURE_ARGUMENT ? message : "";
}

bool ColourEscapesWanted() {
    const char *noColour = std::getenv("NO_COLOR");
    const char *terminal = std::getenv("TERM");
    // An empty NO_COLOR counts as unset, and a missing TERM does not turn colour off. With
    // NO_COLOR=1 the answer is false whatever TERM says.
    return (noColour == nullptr || noColour[0] == '\0') &&
           (terminal == nullptr || std::strcmp(terminal, "dumb") != 0);
}

std::string ContrastWarning(const qr_picture_options &options) {
    char message[QR_PICTURE_MESSAGE_SIZE];
    return qr_picture_contrast_warning(&options, message, sizeof message) != 0 ? message : "";
}

namespace {

int AppendToString(void *context, const void *data, size_t size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    return 0;
}

// qr_picture_draw into `write`; its failures other than a failed write
// thrown.
void Draw(qr_picture_type type, const std::string &bitmap, int width, int height,
          const qr_picture_options &options, qr_picture_write_fn write, void *context) {
    // Only the data pointer is passed on, not the string's size, so the bitmap must really hold
    // width by height modules. A failed write matches neither branch below and is not thrown.
    const int status = qr_picture_draw(type, reinterpret_cast<const unsigned char *>(bitmap.data()),
                                       width, height, &options, write, context);
    if (status == QR_PICTURE_NO_MEMORY) {
        throw std::runtime_error("libpng could not encode the picture");
    }
    if (status == QR_PICTURE_ARGUMENT) {
        // A size the programs did not check first (a --batch line's symbol).
        std::string warning;
        // The size check is repeated only to get its wording for the exception; the warning is
        // dropped. The general message covers a refusal that this check does not explain.
        const std::string problem = CheckSize(type, width, options, warning);
        throw std::runtime_error(problem.empty() ? "the picture layer refused the symbol"
                                                 : problem);
    }
}

} // namespace

// The caller must still call Finish, as the last bytes may be waiting in the output's buffer.
void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, SafeOutput &output) {
    Draw(type, bitmap, width, height, options, WriteToOutput, &output);
}

void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, std::string &bytes) {
    Draw(type, bitmap, width, height, options, AppendToString, &bytes);
}

std::string WriteToStandardOutput(const std::string &data) {
    // This bypasses SafeOutput, so nothing is left to flush. Empty data makes no write call and
    // counts as success.
    if (!WriteAll(STDOUT_FILENO, data)) {
        return std::string("cannot write to standard output: ") + std::strerror(errno);
    }
    return "";
}

} // namespace qrtools
