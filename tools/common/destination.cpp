// destination.cpp - see destination.h.
#include "destination.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace qrtools {

namespace {

int WriteToOutput(void *context, const void *data, size_t size) {
    auto *output = static_cast<SafeOutput *>(context);
    output->Write(data, size);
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
            return false;
        }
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
    return output.Resolve(path);
}

qr_picture_type TypeOfPath(const std::string &path) {
    qr_picture_type type = QR_PICTURE_UTF8;
    qr_picture_type_for_name(path.c_str(), &type);
    return type;
}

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
    if (qr_picture_is_binary(type) != 0 && output.IsTerminal()) {
        return std::string("not writing ") + qr_picture_type_name(type) +
               " data to a terminal; give -o PATH or redirect standard output";
    }
    char message[QR_PICTURE_MESSAGE_SIZE];
    return qr_picture_check_given(type, given, message, sizeof message) != 0 ? message : "";
}

bool ColourEscapesWanted() {
    const char *noColour = std::getenv("NO_COLOR");
    const char *terminal = std::getenv("TERM");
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
    const int status = qr_picture_draw(type, reinterpret_cast<const unsigned char *>(bitmap.data()),
                                       width, height, &options, write, context);
    if (status == QR_PICTURE_NO_MEMORY) {
        throw std::runtime_error("libpng could not encode the picture");
    }
    if (status == QR_PICTURE_ARGUMENT) {
        throw std::logic_error("the picture layer refused the symbol");
    }
}

} // namespace

void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, SafeOutput &output) {
    Draw(type, bitmap, width, height, options, WriteToOutput, &output);
}

void DrawTo(qr_picture_type type, const std::string &bitmap, int width, int height,
            const qr_picture_options &options, std::string &bytes) {
    Draw(type, bitmap, width, height, options, AppendToString, &bytes);
}

std::string WriteToStandardOutput(const std::string &data) {
    if (!WriteAll(STDOUT_FILENO, data)) {
        return std::string("cannot write to standard output: ") + std::strerror(errno);
    }
    return "";
}

} // namespace qrtools
