// command_line.cpp - the options of qr-render.
#include "command_line.h"

namespace qrrender {

namespace {

bool EndsWith(const std::string &text, const std::string &suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

Format FormatForPath(const std::string &path) {
    if (EndsWith(path, ".svg")) {
        return Format::kSvg;
    }
    if (EndsWith(path, ".png")) {
        return Format::kPng;
    }
    if (EndsWith(path, ".pbm")) {
        return Format::kPbm;
    }
    if (EndsWith(path, ".txt")) {
        return Format::kAscii;
    }
    return Format::kUtf8;
}

// Accepts plain decimal digits only: no sign, no spaces, no suffix.
bool ParseCount(const std::string &text, int low, int high, int &value) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

enum class Option { kFormat, kOutput, kScale, kQuietZone, kInvert, kHelp, kVersion };

struct OptionName {
    Option option;
    const char *shortName;
    const char *longName;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {Option::kFormat, "-f", "--format", true},    {Option::kOutput, "-o", "--output", true},
    {Option::kScale, "-s", "--scale", true},      {Option::kQuietZone, "-q", "--quiet-zone", true},
    {Option::kInvert, "-i", "--invert", false},   {Option::kHelp, "-h", "--help", false},
    {Option::kVersion, "-V", "--version", false},
};

std::string Quoted(const std::string &text) {
    return "'" + text + "'";
}

// Stores one option's value; returns the problem or an empty string.
std::string Apply(Option option, const std::string &spelling, const std::string &value,
                  CommandLine &commandLine, bool &formatGiven) {
    switch (option) {
    case Option::kFormat:
        if (!ParseFormatName(value, commandLine.format)) {
            return "unknown format " + Quoted(value) + " (choose utf8, ascii, svg, png or pbm)";
        }
        formatGiven = true;
        return "";
    case Option::kOutput:
        if (value.empty()) {
            return "option " + Quoted(spelling) + " needs a path";
        }
        commandLine.output = value;
        return "";
    case Option::kScale:
        if (!ParseCount(value, 1, kMaxScale, commandLine.look.scale)) {
            return "option " + Quoted(spelling) + " takes a whole number from 1 to " +
                   std::to_string(kMaxScale) + ", not " + Quoted(value);
        }
        return "";
    case Option::kQuietZone:
        if (!ParseCount(value, 0, kMaxQuietZone, commandLine.look.quietZone)) {
            return "option " + Quoted(spelling) + " takes a whole number from 0 to " +
                   std::to_string(kMaxQuietZone) + ", not " + Quoted(value);
        }
        return "";
    case Option::kInvert:
        commandLine.look.invert = true;
        return "";
    case Option::kHelp:
        commandLine.action = CommandLine::Action::kHelp;
        return "";
    case Option::kVersion:
        if (commandLine.action != CommandLine::Action::kHelp) {
            commandLine.action = CommandLine::Action::kVersion;
        }
        return "";
    }
    return "";
}

} // namespace

std::string ParseCommandLine(const std::vector<std::string> &args, CommandLine &commandLine) {
    CommandLine parsed;
    bool formatGiven = false;
    bool inputGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!looksLikeOption) {
            if (inputGiven) {
                return "only one FILE may be given, not also " + Quoted(arg);
            }
            parsed.input = arg;
            inputGiven = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // Split "--name=value" and "-xvalue" into the option and its value.
        const OptionName *match = nullptr;
        std::string spelling = arg;
        std::string value;
        bool hasInlineValue = false;
        for (const OptionName &candidate : kOptions) {
            const std::string longName = candidate.longName;
            const std::string shortName = candidate.shortName;
            if (arg == longName || arg == shortName) {
                match = &candidate;
            } else if (arg.compare(0, longName.size() + 1, longName + "=") == 0) {
                match = &candidate;
                spelling = longName;
                value = arg.substr(longName.size() + 1);
                hasInlineValue = true;
            } else if (candidate.takesValue && arg.compare(0, 2, shortName) == 0 &&
                       arg.compare(0, 2, "--") != 0) {
                match = &candidate;
                spelling = shortName;
                value = arg.substr(2);
                hasInlineValue = true;
            }
            if (match != nullptr) {
                break;
            }
        }
        if (match == nullptr) {
            return "unknown option " + Quoted(arg);
        }
        if (!match->takesValue && hasInlineValue) {
            return "option " + Quoted(spelling) + " takes no value";
        }
        if (match->takesValue && !hasInlineValue) {
            if (i + 1 == args.size()) {
                return "option " + Quoted(spelling) + " needs a value";
            }
            value = args[++i];
        }
        const std::string problem = Apply(match->option, spelling, value, parsed, formatGiven);
        if (!problem.empty()) {
            return problem;
        }
    }
    if (!formatGiven) {
        parsed.format = FormatForPath(parsed.output);
    }
    commandLine = parsed;
    return "";
}

const char *UsageLine() {
    return "Usage: qr-render [OPTIONS] [FILE]\n";
}

const char *HelpText() {
    return "Usage: qr-render [OPTIONS] [FILE]\n"
           "Draws the QR Code symbol that qr wrote to FILE (default: file.tmp; - reads\n"
           "standard input), or that qr-encode -t bitmap wrote, as a terminal picture,\n"
           "text, SVG, PNG or PBM. The size of the packed bitmap tells the version (1 to\n"
           "40).\n"
           "\n"
           "Options:\n"
           "  -f, --format FORMAT   utf8    half blocks in black on white, for a terminal\n"
           "                        ascii   plain text, \"##\" for each dark module\n"
           "                        svg, png, pbm   images\n"
           "                        default: from the extension of -o PATH (.svg, .png,\n"
           "                        .pbm, .txt for ascii), otherwise utf8\n"
           "  -o, --output PATH     write to PATH instead of standard output\n"
           "  -s, --scale N         pixels per module for svg, png and pbm (1 to 100,\n"
           "                        default 8)\n"
           "  -q, --quiet-zone N    light border around the symbol, in modules (0 to 100,\n"
           "                        default 4; scanners need it)\n"
           "  -i, --invert          swap light and dark (ascii on a dark terminal theme)\n"
           "  -h, --help            show this help and exit\n"
           "  -V, --version         show the version and exit\n"
           "\n"
           "png and pbm are not written to a terminal: give -o PATH or redirect the\n"
           "output. Example: qr \"https://example.org\" && qr-render\n";
}

} // namespace qrrender
