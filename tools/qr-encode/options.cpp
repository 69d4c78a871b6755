// options.cpp - the command line of qr-encode.
#include "options.h"

namespace qrencode {

namespace {

bool EndsWith(const std::string &text, const std::string &suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

OutputType TypeForPath(const std::string &path) {
    const struct {
        const char *extension;
        OutputType type;
    } kExtensions[] = {{".svg", OutputType::kSvg},
                       {".png", OutputType::kPng},
                       {".pbm", OutputType::kPbm},
                       {".txt", OutputType::kAscii}};
    for (const auto &entry : kExtensions) {
        if (EndsWith(path, entry.extension)) {
            return entry.type;
        }
    }
    return OutputType::kUtf8;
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

enum class Option {
    kLevel,
    kNoBoost,
    kVersion,
    kMask,
    kType,
    kOutput,
    kScale,
    kMargin,
    kInvert,
    kEci,
    kStripNewline,
    kHelp,
    kShowVersion,
};

struct OptionName {
    Option option;
    const char *shortName; // empty: none
    const char *longName;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {Option::kLevel, "-l", "--level", true},
    {Option::kNoBoost, "", "--no-boost", false},
    {Option::kVersion, "-v", "--symbol-version", true},
    {Option::kMask, "", "--mask", true},
    {Option::kType, "-t", "--type", true},
    {Option::kOutput, "-o", "--output", true},
    {Option::kScale, "-s", "--scale", true},
    {Option::kMargin, "-m", "--margin", true},
    {Option::kInvert, "", "--invert", false},
    {Option::kEci, "", "--eci", false},
    {Option::kStripNewline, "-n", "--strip-newline", false},
    {Option::kHelp, "-h", "--help", false},
    {Option::kShowVersion, "-V", "--version", false},
};

std::string Quoted(const std::string &text) {
    return "'" + text + "'";
}

std::string NumberProblem(const std::string &spelling, int low, int high,
                          const std::string &value) {
    return "option " + Quoted(spelling) + " takes a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", not " + Quoted(value);
}

// Stores one option's value; returns the problem or an empty string.
std::string Apply(Option option, const std::string &spelling, const std::string &value,
                  Options &options, bool &typeGiven) {
    switch (option) {
    case Option::kLevel: {
        static const char kLevels[] = "LMQH";
        for (int level = 0; level < 4; ++level) {
            if (value.size() == 1 &&
                (value[0] == kLevels[level] || value[0] == kLevels[level] + 32)) {
                options.level = level;
                return "";
            }
        }
        return "option " + Quoted(spelling) + " takes a level L, M, Q or H, not " + Quoted(value);
    }
    case Option::kNoBoost:
        options.boost = false;
        return "";
    case Option::kVersion:
        return ParseCount(value, 1, 40, options.minVersion) ? ""
                                                            : NumberProblem(spelling, 1, 40, value);
    case Option::kMask:
        return ParseCount(value, 0, 7, options.mask) ? "" : NumberProblem(spelling, 0, 7, value);
    case Option::kType:
        if (!ParseOutputType(value, options.type)) {
            return "unknown type " + Quoted(value) +
                   " (choose utf8, ascii, svg, png, pbm or bitmap)";
        }
        typeGiven = true;
        return "";
    case Option::kOutput:
        if (value.empty()) {
            return "option " + Quoted(spelling) + " needs a path";
        }
        options.output = value;
        return "";
    case Option::kScale:
        return ParseCount(value, 1, qrrender::kMaxScale, options.look.scale)
                   ? ""
                   : NumberProblem(spelling, 1, qrrender::kMaxScale, value);
    case Option::kMargin:
        return ParseCount(value, 0, qrrender::kMaxQuietZone, options.look.quietZone)
                   ? ""
                   : NumberProblem(spelling, 0, qrrender::kMaxQuietZone, value);
    case Option::kInvert:
        options.look.invert = true;
        return "";
    case Option::kEci:
        options.eci = true;
        return "";
    case Option::kStripNewline:
        options.stripNewline = true;
        return "";
    case Option::kHelp:
        options.action = Options::Action::kHelp;
        return "";
    case Option::kShowVersion:
        if (options.action != Options::Action::kHelp) {
            options.action = Options::Action::kVersion;
        }
        return "";
    }
    return "";
}

// Finds the option that `arg` names, splitting "--name=value" and "-xvalue".
const OptionName *Match(const std::string &arg, std::string &spelling, std::string &value,
                        bool &hasInlineValue) {
    for (const OptionName &candidate : kOptions) {
        const std::string longName = candidate.longName;
        const std::string shortName = candidate.shortName;
        if (arg == longName || (!shortName.empty() && arg == shortName)) {
            spelling = arg;
            return &candidate;
        }
        if (arg.compare(0, longName.size() + 1, longName + "=") == 0) {
            spelling = longName;
            value = arg.substr(longName.size() + 1);
            hasInlineValue = true;
            return &candidate;
        }
        if (!shortName.empty() && candidate.takesValue && arg.compare(0, 2, shortName) == 0 &&
            arg.compare(0, 2, "--") != 0) {
            spelling = shortName;
            value = arg.substr(2);
            hasInlineValue = true;
            return &candidate;
        }
    }
    return nullptr;
}

} // namespace

std::string ParseOptions(const std::vector<std::string> &args, Options &options) {
    Options parsed;
    bool typeGiven = false;
    bool optionsEnded = false;
    bool textSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!looksLikeOption) {
            if (textSeen) {
                return "only one TEXT may be given, not also " + Quoted(arg) +
                       " (quote a text that holds spaces)";
            }
            textSeen = true;
            parsed.textGiven = optionsEnded || arg != "-";
            parsed.text = parsed.textGiven ? arg : "";
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string spelling;
        std::string value;
        bool hasInlineValue = false;
        const OptionName *match = Match(arg, spelling, value, hasInlineValue);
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
        const std::string problem = Apply(match->option, spelling, value, parsed, typeGiven);
        if (!problem.empty()) {
            return problem;
        }
    }
    if (!typeGiven) {
        parsed.type = TypeForPath(parsed.output);
    }
    options = parsed;
    return "";
}

bool ParseOutputType(const std::string &name, OutputType &type) {
    for (OutputType candidate : {OutputType::kUtf8, OutputType::kAscii, OutputType::kSvg,
                                 OutputType::kPng, OutputType::kPbm, OutputType::kBitmap}) {
        if (name == OutputTypeName(candidate)) {
            type = candidate;
            return true;
        }
    }
    return false;
}

const char *OutputTypeName(OutputType type) {
    switch (type) {
    case OutputType::kUtf8:
        return "utf8";
    case OutputType::kAscii:
        return "ascii";
    case OutputType::kSvg:
        return "svg";
    case OutputType::kPng:
        return "png";
    case OutputType::kPbm:
        return "pbm";
    case OutputType::kBitmap:
        return "bitmap";
    }
    return "?";
}

bool IsBinaryType(OutputType type) {
    return type == OutputType::kPng || type == OutputType::kPbm || type == OutputType::kBitmap;
}

const char *UsageLine() {
    return "Usage: qr-encode [OPTIONS] [TEXT]\n";
}

const char *HelpText() {
    return "Usage: qr-encode [OPTIONS] [TEXT]\n"
           "Encodes TEXT, or all of standard input when TEXT is absent or '-', as a QR Code\n"
           "symbol (versions 1 to 40) and draws it for a terminal or writes it as an image.\n"
           "Text is read as UTF-8 and comes out of a phone's reader as typed. Put -- before\n"
           "a TEXT that begins with '-'.\n"
           "\n"
           "Options:\n"
           "  -l, --level L|M|Q|H     error correction level (default M); raised as far\n"
           "                          as the symbol's version allows\n"
           "      --no-boost          keep exactly the level asked for\n"
           "  -v, --symbol-version N  smallest version to use (1 to 40, default 1)\n"
           "      --mask N            use mask N (0 to 7) instead of the best one\n"
           "  -t, --type TYPE         utf8    half blocks in black on white (default)\n"
           "                          ascii   plain text, \"##\" for each dark module\n"
           "                          svg, png, pbm   images\n"
           "                          bitmap  the packed modules, as qr-render reads them\n"
           "                          without -t: from the extension of -o PATH (.svg,\n"
           "                          .png, .pbm, .txt for ascii), otherwise utf8\n"
           "  -o, --output PATH       write to PATH instead of standard output\n"
           "  -s, --scale N           pixels per module for svg, png, pbm (1 to 100,\n"
           "                          default 8)\n"
           "  -m, --margin N          light border (quiet zone) in modules (0 to 100,\n"
           "                          default 4; readers need it)\n"
           "      --invert            swap light and dark\n"
           "      --eci               name the character set in the symbol (ECI 26 for\n"
           "                          UTF-8, ECI 20 for Shift JIS)\n"
           "  -n, --strip-newline     drop one newline at the end of the text\n"
           "  -h, --help              show this help and exit\n"
           "  -V, --version           show the version and exit\n"
           "\n"
           "png, pbm and bitmap are not written to a terminal: give -o PATH or redirect\n"
           "the output.\n"
           "Exit status: 0 success, 1 bad options, 2 text that cannot be encoded (too\n"
           "long, or unreadable input), 3 output that cannot be written.\n"
           "Examples: qr-encode \"https://example.org\"\n"
           "          qr-encode -o code.png -l H \"https://example.org\"\n"
           "          echo -n hello | qr-encode -t svg > code.svg\n";
}

} // namespace qrencode
