// options.cpp - the command line of qr-encode.
#include "options.h"

#include "command_options.h"
#include "destination.h"

#include <cstdint>
#include <string>

namespace qrencode {

namespace {

using qrtools::ParseCount;
using qrtools::Quoted;

// The ids in kOptions; Apply gives each its meaning.
enum Option : int {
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
    kNoEci,
    kForeground,
    kBackground,
    kStripNewline,
    kHelp,
    kShowVersion,
    kBatch, // --batch and the options that only it takes (batch.h)
    kNull,
    kJobs,
    kFirst,
    kCount,
    kProgress,
    kQuiet,
    kCheck,
};

constexpr qrtools::OptionName kOptions[] = {
    {kLevel, "-l", "--level", true},
    {kNoBoost, "", "--no-boost", false},
    {kVersion, "-v", "--symbol-version", true},
    {kMask, "", "--mask", true},
    {kType, "-t", "--type", true},
    {kOutput, "-o", "--output", true},
    {kScale, "-s", "--scale", true},
    {kMargin, "-m", "--margin", true},
    {kInvert, "-i", "--invert", false},
    {kEci, "", "--eci", false},
    {kNoEci, "", "--no-eci", false},
    {kForeground, "", "--foreground", true},
    {kBackground, "", "--background", true},
    {kStripNewline, "-n", "--strip-newline", false},
    {kHelp, "-h", "--help", false},
    {kShowVersion, "-V", "--version", false},
    {kBatch, "", "--batch", false},
    {kNull, "-0", "--null", false},
    {kJobs, "-j", "--jobs", true},
    {kFirst, "", "--first", true},
    {kCount, "", "--count", true},
    {kProgress, "", "--progress", false},
    {kQuiet, "-q", "--quiet", false},
    {kCheck, "", "--check", false},
};

std::string NumberProblem(const std::string &spelling, int low, int high,
                          const std::string &value) {
    return "option " + Quoted(spelling) + " takes a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", not " + Quoted(value);
}

// Reads a line number or count from 1 up; false when it is not one.
bool ParseLineNumber(const std::string &text, std::uint64_t &value) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoull(text);
    return value > 0;
}

// Stores the value of an option that only --batch takes; returns the problem
// or an empty string.
std::string ApplyBatch(int id, const std::string &spelling, const std::string &value,
                       BatchSettings &batch) {
    if (id != kBatch && batch.given[0] == '\0') {
        batch.given = id == kNull       ? "--null"
                      : id == kJobs     ? "--jobs"
                      : id == kFirst    ? "--first"
                      : id == kCount    ? "--count"
                      : id == kProgress ? "--progress"
                      : id == kQuiet    ? "--quiet"
                                        : "--check";
    }
    switch (id) {
    case kBatch:
        batch.enabled = true;
        return "";
    case kNull:
        batch.nulSeparated = true;
        return "";
    case kJobs:
        return ParseCount(value, 1, 256, batch.jobs) ? "" : NumberProblem(spelling, 1, 256, value);
    case kFirst:
    case kCount:
        if (!ParseLineNumber(value, id == kFirst ? batch.first : batch.count)) {
            return "option " + Quoted(spelling) + " takes a whole number of 1 or more, not " +
                   Quoted(value);
        }
        batch.countGiven = batch.countGiven || id == kCount;
        return "";
    case kProgress:
        batch.progress = BatchSettings::Progress::kForced;
        return "";
    case kQuiet:
        batch.quiet = true;
        return "";
    case kCheck:
        batch.check = true;
        return "";
    default:
        return "";
    }
}

// Stores one option's value; returns the problem or an empty string.
std::string Apply(int id, const std::string &spelling, const std::string &value, Options &options,
                  bool &typeGiven) {
    switch (static_cast<Option>(id)) {
    case kLevel: {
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
    case kNoBoost:
        options.boost = false;
        return "";
    case kVersion:
        return ParseCount(value, 1, 40, options.minVersion) ? ""
                                                            : NumberProblem(spelling, 1, 40, value);
    case kMask:
        return ParseCount(value, 0, 7, options.mask) ? "" : NumberProblem(spelling, 0, 7, value);
    case kType:
        if (!ParseOutputType(value, options.type)) {
            return "unknown type " + Quoted(value) +
                   " (choose utf8, ascii, svg, png, pbm or bitmap)";
        }
        typeGiven = true;
        return "";
    case kOutput:
        if (value.empty()) {
            return "option " + Quoted(spelling) + " needs a path";
        }
        options.output = value;
        return "";
    case kScale:
        return ParseCount(value, 1, qrrender::kMaxScale, options.look.scale)
                   ? ""
                   : NumberProblem(spelling, 1, qrrender::kMaxScale, value);
    case kMargin:
        return ParseCount(value, 0, qrrender::kMaxQuietZone, options.look.quietZone)
                   ? ""
                   : NumberProblem(spelling, 0, qrrender::kMaxQuietZone, value);
    case kInvert:
        options.look.invert = true;
        return "";
    case kEci:
        options.eci = EciMode::kAlways;
        return "";
    case kNoEci:
        options.eci = EciMode::kNever;
        return "";
    case kForeground:
    case kBackground:
        if (!qrrender::ParseColour(value, id == kForeground ? options.look.foreground
                                                            : options.look.background)) {
            return "option " + Quoted(spelling) +
                   " takes a colour RRGGBB or RRGGBBAA in hex, not " + Quoted(value);
        }
        options.coloursGiven = true;
        return "";
    case kStripNewline:
        options.stripNewline = true;
        return "";
    case kHelp:
        options.action = Options::Action::kHelp;
        return "";
    case kShowVersion:
        if (options.action != Options::Action::kHelp) {
            options.action = Options::Action::kVersion;
        }
        return "";
    case kBatch:
    case kNull:
    case kJobs:
    case kFirst:
    case kCount:
    case kProgress:
    case kQuiet:
    case kCheck:
        return ApplyBatch(id, spelling, value, options.batch);
    }
    return "";
}

} // namespace

std::string ParseOptions(const std::vector<std::string> &args, Options &options) {
    Options parsed;
    bool typeGiven = false;
    bool textSeen = false;
    const std::string problem = qrtools::ParseArguments(
        args, kOptions,
        [&](const std::string &arg, bool optionsEnded) -> std::string {
            if (textSeen) {
                return "only one TEXT may be given, not also " + Quoted(arg) +
                       " (quote a text that holds spaces)";
            }
            textSeen = true;
            parsed.textGiven = optionsEnded || arg != "-";
            parsed.text = parsed.textGiven ? arg : "";
            return "";
        },
        [&](int id, const std::string &spelling, const std::string &value) {
            return Apply(id, spelling, value, parsed, typeGiven);
        });
    if (!problem.empty()) {
        return problem;
    }
    parsed.typeGiven = typeGiven;
    const std::string batchProblem = CheckBatchOptions(parsed);
    if (!batchProblem.empty()) {
        return batchProblem;
    }
    if (!typeGiven && parsed.output != "-") {
        const char *type = qrrender::TypeForName(parsed.output);
        ParseOutputType(type != nullptr ? type : "utf8", parsed.type);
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
           "                          .png, .pbm, .txt for ascii, in any case); a file\n"
           "                          with another extension needs -t; utf8 for standard\n"
           "                          output, terminals, devices and pipes\n"
           "  -o, --output PATH       write to PATH instead of standard output (- is\n"
           "                          standard output)\n"
           "  -s, --scale N           pixels per module for svg, png, pbm (1 to 100,\n"
           "                          default 8)\n"
           "  -m, --margin N          light border (quiet zone) in modules (0 to 100,\n"
           "                          default 4; readers need it)\n"
           "  -i, --invert            swap light and dark\n"
           "      --foreground RRGGBB[AA]  colour of dark modules (svg, png; default 000000)\n"
           "      --background RRGGBB[AA]  colour of light modules (svg, png; default ffffff)\n"
           "      --eci               always name the character set in the symbol (ECI 26\n"
           "                          for UTF-8, ECI 20 for Shift JIS), even for ASCII\n"
           "      --no-eci            never name it (by default UTF-8 text with non-ASCII\n"
           "                          characters gets ECI 26, 12 bits)\n"
           "  -n, --strip-newline     drop one newline at the end of the text\n"
           "  -h, --help              show this help and exit\n"
           "  -V, --version           show the version and exit\n"
           "\n"
           "png, pbm and bitmap are not written to a terminal: give -o PATH or redirect\n"
           "the output. A file that is replaced keeps its permissions.\n"
           "Batch: qr-encode --batch [OPTIONS] -o TEMPLATE [FILE | -]\n"
           "  one symbol per line of FILE (or standard input; a trailing LF or CRLF is\n"
           "  removed), every option above applying to each, written to TEMPLATE with its\n"
           "  first run of '#' replaced by the line number, zero-padded to the run's\n"
           "  length (codes/item-#####.png: codes/item-00001.png, ...)\n"
           "  -0, --null              records end in NUL instead, nothing removed\n"
           "  -j, --jobs N            threads (1 to 256, default: the processors)\n"
           "      --first K           start at line K (default 1), numbered as in FILE\n"
           "      --count N           take N lines only\n"
           "      --progress          show the progress bar even when standard error is not\n"
           "                          a terminal\n"
           "  -q, --quiet             show nothing but errors\n"
           "      --check             encode every line and report, writing nothing\n"
           "  A line that cannot be encoded is reported as 'line N: ...' and the others are\n"
           "  still written (status 2); an output that cannot be written stops the run\n"
           "  (status 3); SIGINT and SIGTERM stop it (status 130, 143). Files are complete\n"
           "  or absent, and synced once at the end.\n"
           "\n"
           "Exit status: 0 success, 1 bad options, 2 text that cannot be encoded (too\n"
           "long, or unreadable input), 3 output that cannot be written.\n"
           "Examples: qr-encode \"https://example.org\"\n"
           "          qr-encode -o code.png -l H \"https://example.org\"\n"
           "          echo -n hello | qr-encode -t svg > code.svg\n"
           "          qr-encode --batch -o 'labels/item-#####.png' lines.txt\n";
}

} // namespace qrencode
