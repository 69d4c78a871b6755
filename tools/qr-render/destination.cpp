// destination.cpp - see destination.h.
#include "destination.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrrender {

// Decides where output goes and whether the type and drawing options suit that place, reporting
// problems as text. ResolveDestination comes first, because DefaultType and CheckOutput ask the
// SafeOutput whether it is a file or a terminal. DefaultType prefers the extension found by
// TypeForName and falls back on the kind of destination. The colour helpers at the end depend only
// on the environment and the chosen look.
const char *TypeForName(const std::string &path) {
    static const struct {
        const char *extension;
        const char *type;
    } kExtensions[] = {{"svg", "svg"}, {"png", "png"}, {"pbm", "pbm"}, {"txt", "ascii"}};
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: in out.d/code the dot is at 3 and the slash
    // at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return nullptr;
    }
    std::string extension = path.substr(dot + 1);
    for (char &c : extension) {
        // Folds only ASCII letters, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const auto &entry : kExtensions) {
        if (extension == entry.extension) {
            return entry.type;
        }
    }
    return nullptr;
}

std::string ResolveDestination(const std::string &path, qrtools::SafeOutput &output) {
    if (path.empty() || path == "-") {
        output.ResolveStandardOutput();
        return "";
    }
    // One file: reading its directory once is cheap.
    output.SetCleanStale(true);
    return output.Resolve(path);
}

std::string DefaultType(const std::string &path, const qrtools::SafeOutput &output,
                        std::string &problem) {
    // Cleared first so that a message left from an earlier call is not taken for a new problem.
    problem.clear();
    if (const char *type = path == "-" ? nullptr : TypeForName(path)) {
        return type;
    }
    // Only a regular file is refused; guessing there would leave a file whose content does not
    // match its name.
    if (output.IsFile()) {
        problem = "cannot tell the type of '" + path +
                  "' from its name (known extensions: " + kKnownExtensions + "); give -t TYPE";
        return "";
    }
    return "utf8";
}

std::string CheckOutput(const std::string &typeName, bool binary, const LookGiven &given,
                        const qrtools::SafeOutput &output) {
    if (binary && output.IsTerminal()) {
        return "not writing " + typeName +
               " data to a terminal; give -o PATH or redirect standard output";
    }
    const bool image = typeName == "svg" || typeName == "png";
    if (given.colours && !image) {
        return "--foreground and --background apply to svg and png, not " + typeName;
    }
    // The packed bitmap holds the modules alone, dark as set bits.
    const char *const bitmapHolds = " (the packed modules alone)";
    if (given.scale && !image && typeName != "pbm") {
        return "-s, --scale applies to svg, png and pbm, not " + typeName +
               (typeName == "bitmap" ? bitmapHolds : " (text is drawn in character cells)");
    }
    // When both options were given, only the margin is named in the message.
    const char *const notForBitmap = given.margin   ? "-m, --margin"
                                     : given.invert ? "-i, --invert"
                                                    : nullptr;
    if (notForBitmap != nullptr && typeName == "bitmap") {
        return std::string(notForBitmap) + " applies to pictures, not to bitmap" + bitmapHolds;
    }
    return "";
}

bool ColourEscapesWanted() {
    const char *noColour = std::getenv("NO_COLOR");
    const char *terminal = std::getenv("TERM");
    // An empty NO_COLOR counts as unset, and a missing TERM does not turn colours off.
    return (noColour == nullptr || noColour[0] == '\0') &&
           (terminal == nullptr || std::strcmp(terminal, "dumb") != 0);
}

std::string ContrastWarning(const Look &look) {
    const double ratio = ContrastRatio(look.foreground, look.background);
    // A ratio exactly at the minimum passes. The message spells the limit out as 3:1, so it has to
    // follow any change to kMinimumContrast.
    if (ratio >= kMinimumContrast) {
        return "";
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "warning: the colours' contrast ratio is %.2f:1, below 3:1; readers may not "
                  "find the symbol",
                  ratio);
    return text;
}

} // namespace qrrender
