// destination.h - where qr-render and qr-encode write, and the rules they
// share for it: the type that a file name asks for, terminals, colours,
// exit statuses and the messages for each.
#ifndef QR_RENDER_DESTINATION_H
#define QR_RENDER_DESTINATION_H

#include "render.h"
#include "safe_output.h"

#include <string>

namespace qrrender {

// Exit statuses of both programs.
constexpr int kStatusUsage = 1;  // the command line cannot be followed
constexpr int kStatusInput = 2;  // the input (text or bitmap) cannot be used
constexpr int kStatusOutput = 3; // the output cannot be written

// The type name that a file name's extension asks for, in any case: "svg",
// "png", "pbm", or "ascii" for .txt; nullptr when the extension is missing
// or unknown.
const char *TypeForName(const std::string &path);

// The extensions that TypeForName knows, for messages.
constexpr const char *kKnownExtensions = ".svg, .png, .pbm, .txt (ascii)";

// Looks at where -o PATH leads ("" and "-": standard output) without
// changing anything. Returns "" or the problem. A file destination is set
// to remove what killed runs left beside it.
std::string ResolveDestination(const std::string &path, qrtools::SafeOutput &output);

// The type to write when -t did not name one: the extension's, otherwise
// utf8 for standard output, a terminal, a device or a pipe. A regular file
// (or a new one) whose extension says nothing is a problem: returns "" and
// sets `problem`.
std::string DefaultType(const std::string &path, const qrtools::SafeOutput &output,
                        std::string &problem);

// The drawing options that the command line named; not every type takes
// each of them.
struct LookGiven {
    bool colours = false; // --foreground, --background: svg and png
    bool scale = false;   // -s: svg, png and pbm
    bool margin = false;  // -m: every picture, not the packed bitmap
    bool invert = false;  // -i: every picture, not the packed bitmap
};

// Checks a type against the destination and the drawing options: binary
// data (png, pbm, the packed bitmap) is never written to a terminal, and an
// option that the type would ignore is refused. Returns "" or the problem (a
// usage problem).
std::string CheckOutput(const std::string &typeName, bool binary, const LookGiven &given,
                        const qrtools::SafeOutput &output);

// False when the environment asks for no colour escapes: NO_COLOR set to any
// value but the empty one (no-color.org), or TERM=dumb. The terminal picture
// is then drawn in the terminal's own colours (Look::escapes).
bool ColourEscapesWanted();

// A warning for colours whose contrast readers may not manage, or "".
std::string ContrastWarning(const Look &look);

// Streams into a SafeOutput.
class OutputSink : public Sink {
  public:
    explicit OutputSink(qrtools::SafeOutput &output) : output_(output) {}
    void Write(const void *data, size_t size) override {
        output_.Write(data, size);
    }
    using Sink::Write;
    bool Failed() const override {
        return output_.Failed();
    }

  private:
    qrtools::SafeOutput &output_;
};

} // namespace qrrender

#endif // QR_RENDER_DESTINATION_H
