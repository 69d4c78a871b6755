// options.cpp - the command line of qr-encode.
#include "options.h"

#include "command_options.h"
#include "destination.h"
#include "qr_content.h"
#include "qr_encode.h"
#include "symbol_size.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace qrencode {

namespace {

using qrtools::ParseCount;
using qrtools::Quoted;

// The ids in kOptions; Apply gives each its meaning.
enum Option : int {
    // The ids count up from 0 and carry no meaning by position, except for the last one. A new
    // option needs an enumerator here, a row in kOptions and a case in Apply. One that belongs to
    // --batch or --sheet also needs a case in ApplyBatch or ApplySheet and an arm in the chain
    // there that spells its name.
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
    kSkipExisting,
    kMicro,
    kRmqr,
    kGs1,
    kGs1Strict,
    kGs1NoCheck,
    kAim,
    kStructured,
    kMode,
    kForce,
    kNames, // --batch --names
    kSheet, // --batch --sheet and the options that only it takes
    kPaper,
    kSheetMargin,
    kSheetGap,
    kCaption,
    // Must stay last, because Apply reads an id at or above it as a content kind. An enumerator
    // placed after it would share its number with kContent + 1 and be taken for that kind.
    kContent, // --wifi ... --epc: kContent + the kind (qr_content.h), last
};

// Each row holds the id, the short spelling, the long spelling and whether a value follows.
// ParseOptions hands this table to ParseArguments, and the id of the matched row comes back to
// Apply. The rows for contents add the kind to kContent, which Apply subtracts again.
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
    {kSkipExisting, "", "--skip-existing", false},
    {kMicro, "", "--micro", false},
    {kRmqr, "", "--rmqr", false},
    {kGs1, "", "--gs1", false},
    {kGs1Strict, "", "--gs1-strict", false},
    {kGs1NoCheck, "", "--gs1-no-check", false},
    {kAim, "", "--aim", true},
    {kStructured, "", "--structured", false},
    {kMode, "", "--mode", true},
    {kForce, "", "--force", false},
    // The picture's physical size and web form (tools/common/destination.h).
    {qrtools::kModuleSizeOption, "", "--module-size", true},
    {qrtools::kSymbolWidthOption, "", "--symbol-width", true},
    {qrtools::kDpiOption, "", "--dpi", true},
    {qrtools::kDataUriOption, "", "--data-uri", false},
    {qrtools::kSvgInlineOption, "", "--svg-inline", false},
    {kNames, "", "--names", false},
    {kSheet, "", "--sheet", true},
    {kPaper, "", "--paper", true},
    {kSheetMargin, "", "--sheet-margin", true},
    {kSheetGap, "", "--sheet-gap", true},
    {kCaption, "", "--caption", false},
    {kContent + QR_CONTENT_WIFI, "", "--wifi", false},
    {kContent + QR_CONTENT_MECARD, "", "--mecard", false},
    {kContent + QR_CONTENT_VCARD, "", "--vcard", false},
    {kContent + QR_CONTENT_GEO, "", "--geo", false},
    {kContent + QR_CONTENT_TEL, "", "--tel", false},
    {kContent + QR_CONTENT_MAILTO, "", "--mailto", false},
    {kContent + QR_CONTENT_SMS, "", "--sms", false},
    {kContent + QR_CONTENT_EPC, "", "--epc", false},
};

// Which option chose the family, for the messages of conflicts.
struct FamilySource {
    // Doubles as the flag that a family was chosen: SetFamily looks for a conflict only once this
    // is filled.
    std::string option; // "--micro", "--rmqr" or "-v NAME"; empty: none yet
    // Stays at QR Code when no option names a family, so ParseOptions can use it as the result
    // without asking whether one was given.
    int family = QR_FAMILY_QR;
};

// Reads -v: a QR Code version 1..40, M1..M4 or an rMQR size R7x43..R17x139
// (rMQR versions count the sizes by height, then width, from 1: qr_symbol_size).
bool ParseVersion(const std::string &value, int &family, int &version) {
    // The text is first turned into a size in modules, then that size is looked up in the
    // library's own list, so no second table of versions is kept here.
    int width = 0;
    int height = 0;
    if (!qrtools::ParseSymbolSize(value, width, height)) {
        return false;
    }
    // The first letter alone settles the family, in either case; a value that starts with anything
    // else is taken as QR Code. The size by itself is not enough, since the version numbers start
    // again at 1 in each family.
    family = value[0] == 'M' || value[0] == 'm'   ? QR_FAMILY_MICRO
             : value[0] == 'R' || value[0] == 'r' ? QR_FAMILY_RMQR
                                                  : QR_FAMILY_QR;
    // The version of that size, as the library numbers its sizes.
    int w = 0;
    int h = 0;
    // qr_symbol_size returns 0 past the family's last version, which ends the search. With 5 the
    // size is 37 x 37 (17 + 4 x 5), so the loop stops at version 5; R7x43 matches on the first
    // turn and gives 1.
    for (version = 1; qr_symbol_size(family, version, &w, &h) == 0; ++version) {
        if (w == width && h == height) {
            return true;
        }
    }
    // No version has this size. By now version has run past the end of the family, so a caller
    // must not use it after false.
    return false;
}

// Records the family that `option` asks for; a second, different one is a
// conflict.
std::string SetFamily(FamilySource &source, const std::string &option, int family) {
    // Naming the same family twice is fine: --micro with -v M2 passes. A plain number counts as a
    // choice too, so -v 5 with --micro is a conflict.
    if (!source.option.empty() && source.family != family) {
        return Quoted(source.option) + " and " + Quoted(option) + " ask for different symbols";
    }
    // The first option is kept for later messages. One that agrees with it takes its place only
    // when it does not start with two dashes: after --micro, "-v M2" becomes the option that is
    // named, while --micro after "-v M2" changes nothing.
    if (source.option.empty() || option.compare(0, 2, "--") != 0) {
        source.option = option;
    }
    source.family = family;
    return "";
}

// The message for an option read with ParseCount. The limits are passed in by the caller, which
// must give the same two numbers to ParseCount, or the text would promise another range than the
// one that is checked.
std::string NumberProblem(const std::string &spelling, int low, int high,
                          const std::string &value) {
    return "option " + Quoted(spelling) + " takes a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + ", not " + Quoted(value);
}

// Reads a line number or count from 1 up; false when it is not one.
bool ParseLineNumber(const std::string &text, std::uint64_t &value) {
    // Eighteen digits at most keep the value below 10^18, which fits 64 bits, so std::stoull
    // cannot throw for range. The digits-only test is needed as well, because std::stoull itself
    // accepts leading spaces, a sign and trailing text: "-1" would wrap to a huge number and "12x"
    // would read as 12.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoull(text);
    // Zero, also written as 000, is refused here after value was already set to 0, so the caller
    // has to go by the return value.
    return value > 0;
}

// Stores the value of an option that only --sheet takes; returns the problem
// or an empty string.
std::string ApplySheet(int id, const std::string &spelling, const std::string &value,
                       BatchSettings &batch) {
    // Only the first such option is remembered, since later ones find the name already filled in.
    // The last arm stands for whatever is left, which is --caption; a new id without its own arm
    // would be recorded under that name.
    if (batch.sheetGiven[0] == '\0') {
        batch.sheetGiven = id == kPaper         ? "--paper"
                           : id == kSheetMargin ? "--sheet-margin"
                           : id == kSheetGap    ? "--sheet-gap"
                                                : "--caption";
    }
    // A reference, so the cases below write straight into the batch settings.
    qr_sheet_options &layout = batch.layout;
    switch (id) {
    case kPaper:
        // The parser returns nonzero on success and stores both sides of the page through the
        // pointers, in millimetres whatever unit was typed.
        return qr_sheet_parse_paper(value.c_str(), &layout.paper_width_mm,
                                    &layout.paper_height_mm) != 0
                   ? ""
                   : "option " + Quoted(spelling) + " takes a4, letter or WIDTHxHEIGHT in mm, in " +
                         "or pt (100mmx150mm), not " + Quoted(value);
    // The two lengths share one reading and one message; the id picks the field only at the end,
    // once the value is known to be good.
    case kSheetMargin:
    case kSheetGap: {
        // Exactly four spellings of zero are caught before the length parser runs. Any other value
        // is left to that parser.
        double mm = 0;
        // A margin or gap of 0 is allowed: "0mm" parses as no length.
        if (value == "0" || value == "0mm" || value == "0in" || value == "0pt") {
            mm = 0;
        } else if (qr_picture_parse_length(value.c_str(), &mm) == 0) {
            return "option " + Quoted(spelling) + " takes a length in mm, in or pt (5mm), not " +
                   Quoted(value);
        }
        (id == kSheetMargin ? layout.margin_mm : layout.gap_mm) = mm;
        return "";
    }
    case kCaption:
        // The option takes no value, so being given is all there is to store.
        layout.caption = 1;
        return "";
    }
    return "";
}

// Stores the value of an option that only --batch takes; returns the problem
// or an empty string.
std::string ApplyBatch(int id, const std::string &spelling, const std::string &value,
                       BatchSettings &batch) {
    // Remembers the first option that makes sense only in a batch; --batch itself is left out
    // because it is the option the others depend on. The last arm covers the one id without a test
    // of its own, --skip-existing, so a new batch option needs an arm above it.
    if (id != kBatch && batch.given[0] == '\0') {
        batch.given = id == kNull       ? "--null"
                      : id == kJobs     ? "--jobs"
                      : id == kFirst    ? "--first"
                      : id == kCount    ? "--count"
                      : id == kProgress ? "--progress"
                      : id == kQuiet    ? "--quiet"
                      : id == kCheck    ? "--check"
                      : id == kNames    ? "--names"
                      : id == kSheet    ? "--sheet"
                                        : "--skip-existing";
    }
    switch (id) {
    case kBatch:
        batch.enabled = true;
        return "";
    case kNull:
        batch.nulSeparated = true;
        return "";
    case kJobs:
        // ParseCount stores the number in jobs when it lies in the range. The limits 1 and 256
        // stand twice on this line and once in HelpText, and have to change together.
        return ParseCount(value, 1, 256, batch.jobs) ? "" : NumberProblem(spelling, 1, 256, value);
    case kFirst:
    case kCount:
        // The conditional yields the field itself, not a copy, so the parser writes directly into
        // first or count.
        if (!ParseLineNumber(value, id == kFirst ? batch.first : batch.count)) {
            return "option " + Quoted(spelling) + " takes a whole number of 1 or more, not " +
                   Quoted(value);
        }
        // Once true it stays true: with --count 5 --first 10 the second option must not clear what
        // the first one set. It lets later code tell a typed count from the initial value.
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
    case kSkipExisting:
        batch.skipExisting = true;
        return "";
    case kSheet:
        // Set before the grid is parsed. That does no harm when the grid is malformed, because
        // ParseOptions then returns the problem and drops all that was gathered.
        batch.sheet = true;
        return qr_sheet_parse_grid(value.c_str(), &batch.layout.columns, &batch.layout.rows) != 0
                   ? ""
                   : "option " + Quoted(spelling) + " takes COLSxROWS, each 1 to " +
                         std::to_string(QR_SHEET_MAX_CELLS) + " (3x8), not " + Quoted(value);
    case kNames:
        batch.names = true;
        return "";
    default:
        return "";
    }
}

// Builds the option's spelling from the library's name for the kind, for use in messages. Those
// names have to match the long spellings in kOptions, or a message would name an option that does
// not exist.
std::string ContentOption(int kind) {
    return std::string("--") + qr_content_kind_name(kind);
}

// Stores one option's value; returns the problem or an empty string.
std::string Apply(int id, const std::string &spelling, const std::string &value, Options &options,
                  bool &typeGiven, FamilySource &family) {
    // These ids come from destination.h and are not enumerators of Option, so they have to be
    // taken out first. Otherwise they could reach the kContent test below and be read as a content
    // kind, or the cast to Option.
    if (qrtools::IsPictureOption(id)) {
        return qrtools::ApplyPictureOption(id, spelling, value, options.look, options.pictureGiven);
    }
    if (id >= kContent) {
        // The kind is the distance from kContent, undoing the sum in kOptions.
        const int kind = id - kContent;
        // A negative content means that none was chosen yet. Repeating the same option is
        // accepted; --wifi followed by --geo is refused.
        if (options.content >= 0 && options.content != kind) {
            return ContentOption(options.content) + " and " + ContentOption(kind) +
                   " exclude each other: a symbol holds one content";
        }
        options.content = kind;
        return "";
    }
    // What is left lies below kContent, so the cast names a real enumerator. The switch has no
    // default, which lets a compiler that checks switches over enums report an option without a
    // case.
    switch (static_cast<Option>(id)) {
    // Listed only to make the switch complete: ids from kContent up have returned above.
    case kContent:
        return "";
    case kLevel: {
        // The position in this string is the level's number: L is 0, M 1, Q 2, H 3. The same order
        // is repeated in CheckFamily and CheckOperands, and all three must agree.
        static const char kLevels[] = "LMQH";
        for (int level = 0; level < 4; ++level) {
            // One letter exactly. Adding 32 turns an ASCII capital into its small letter (L is 76,
            // l is 108), so "q" and "Q" both give level 2, and "LM" or an empty value is refused.
            if (value.size() == 1 &&
                (value[0] == kLevels[level] || value[0] == kLevels[level] + 32)) {
                options.level = level;
                // Lets CheckOperands tell a level that was typed from the default, so that a
                // content may replace the default but not the user's choice.
                options.levelGiven = true;
                return "";
            }
        }
        return "option " + Quoted(spelling) + " takes a level L, M, Q or H, not " + Quoted(value);
    }
    case kNoBoost:
        options.boost = false;
        return "";
    case kVersion: {
        // Read into locals first, because ParseVersion changes both of its results even when it
        // fails.
        int named = QR_FAMILY_QR;
        int version = 0;
        if (!ParseVersion(value, named, version)) {
            return "option " + Quoted(spelling) +
                   " takes a version 1 to 40, M1 to M4 (Micro QR) or an rMQR size R7x43 to "
                   "R17x139, not " +
                   Quoted(value);
        }
        // Only the lower end is set here. Whether it also becomes the upper end depends on the
        // family and on --structured, which may come later on the command line, so CheckFamily
        // settles that.
        options.minVersion = version;
        options.versionGiven = true;
        // The value goes into the name, so that a conflict is reported as "-v M2" and not just as
        // "-v".
        return SetFamily(family, spelling + " " + value, named);
    }
    case kMicro:
        return SetFamily(family, spelling, QR_FAMILY_MICRO);
    case kRmqr:
        return SetFamily(family, spelling, QR_FAMILY_RMQR);
    case kGs1:
        options.gs1 = true;
        return "";
    case kGs1Strict:
        // Accepted here without --gs1, since that may still follow; ParseOptions tests the pair
        // after the last argument.
        options.gs1Checks.strict = true;
        return "";
    case kGs1NoCheck:
        options.gs1Checks.linters = false;
        return "";
    case kAim:
        // Two digits as their value, a letter as its ASCII value + 100
        // (ISO/IEC 18004 7.4.8.3).
        if (value.size() == 2 && isdigit(static_cast<unsigned char>(value[0])) &&
            isdigit(static_cast<unsigned char>(value[1]))) {
            // The value of both digits together: "07" gives 7 and "42" gives 42, so this form
            // covers 0 to 99. The casts to unsigned char in the test matter, as isdigit is
            // undefined for negative char values.
            options.aim = (value[0] - '0') * 10 + (value[1] - '0');
        } else if (value.size() == 1 && isalpha(static_cast<unsigned char>(value[0])) &&
                   static_cast<unsigned char>(value[0]) < 0x80) {
            // "A" (65) gives 165 and "z" (122) gives 222, clear of the range of the two-digit
            // form. The test against 0x80 is there because isalpha may accept further letters in
            // some locales, and only ASCII letters have a value in this scheme.
            options.aim = value[0] + 100;
        } else {
            return "option " + Quoted(spelling) +
                   " takes an application indicator: two digits 00 to 99 or one letter, not " +
                   Quoted(value);
        }
        return "";
    case kStructured:
        options.structured = true;
        return "";
    case kMode: {
        // The names as segno takes them; the mode numbers are qr_encode_mode's.
        static const char *const kModes[] = {"numeric", "alphanumeric", "byte", "kanji"};
        // The mode number is used as the index into kModes, so the library's constants must run
        // from 0 to 3 in the order of the names. The comparison is exact: "Byte" is refused.
        for (int m = QR_MODE_NUMERIC; m <= QR_MODE_KANJI; ++m) {
            if (value == kModes[m]) {
                options.mode = m;
                return "";
            }
        }
        return "option " + Quoted(spelling) + " takes numeric, alphanumeric, byte or kanji, not " +
               Quoted(value);
    }
    case kForce:
        options.force = true;
        return "";
    case kMask:
        // The widest range, that of QR Code. The family may not be known yet, so CheckFamily
        // applies the smaller limits of Micro QR and rMQR afterwards.
        return ParseCount(value, 0, 7, options.mask) ? "" : NumberProblem(spelling, 0, 7, value);
    case kType:
        if (qr_picture_type_parse(value.c_str(), &options.type) == 0) {
            return "unknown type " + Quoted(value) +
                   " (choose utf8, ascii, svg, png, pbm, pdf, eps or bitmap)";
        }
        // Stops ParseOptions from replacing this type with one taken from the extension of the
        // output path.
        typeGiven = true;
        return "";
    case kOutput:
        if (value.empty()) {
            return "option " + Quoted(spelling) + " needs a path";
        }
        options.output = value;
        return "";
    case kScale:
        // Noted before the number is checked; after a bad number the whole result is discarded, so
        // the flag is never seen.
        options.scaleGiven = true;
        return ParseCount(value, 1, QR_PICTURE_MAX_SCALE, options.look.scale)
                   ? ""
                   : NumberProblem(spelling, 1, QR_PICTURE_MAX_SCALE, value);
    case kMargin:
        // Keeps CheckFamily from putting its own margin of 2 in place of the user's: --micro -m 4
        // stays at 4.
        options.marginGiven = true;
        return ParseCount(value, 0, QR_PICTURE_MAX_MARGIN, options.look.margin)
                   ? ""
                   : NumberProblem(spelling, 0, QR_PICTURE_MAX_MARGIN, value);
    case kInvert:
        options.look.invert = 1;
        return "";
    case kEci:
        // --eci and --no-eci write the same field, so the later of the two wins without a message.
        options.eci = EciMode::kAlways;
        return "";
    case kNoEci:
        options.eci = EciMode::kNever;
        return "";
    case kForeground:
    case kBackground:
        // The conditional picks which colour the parser writes to. Either option alone sets
        // coloursGiven, which does not say which of the two was typed.
        if (qr_picture_parse_colour(value.c_str(), id == kForeground
                                                       ? &options.look.foreground
                                                       : &options.look.background) == 0) {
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
        // Help wins whatever the order: -V -h is overwritten by the case above, and -h -V is left
        // alone here.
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
    case kSkipExisting:
    case kNames:
    case kSheet:
        // The spelling is passed along so that a message can quote the option as ParseArguments
        // reported it.
        return ApplyBatch(id, spelling, value, options.batch);
    case kPaper:
    case kSheetMargin:
    case kSheetGap:
    case kCaption:
        return ApplySheet(id, spelling, value, options.batch);
    }
    return "";
}

// What the family cannot take, found before any text is read. `chosenBy` is
// the option that chose the family.
std::string CheckFamily(Options &options, const std::string &chosenBy) {
    // Indexed by options.level, in the order that Apply stores: 0 to 3 for L, M, Q and H.
    static const char kLevels[] = "LMQH";
    const std::string level = std::string("level ") + kLevels[options.level];
    // QR Code is the only family that can be split into several symbols, and none of the limits
    // further down concern it. Returning here also keeps its margin away from the last step.
    if (options.family == QR_FAMILY_QR) {
        if (options.structured) {
            // -v is then the largest version of each symbol, 40 by default.
            options.maxVersion = options.versionGiven ? options.minVersion : 40;
            // Must come after maxVersion has been taken from minVersion. With -v 10 --structured
            // the range becomes 1 to 10; the other way round it would shrink to version 1 alone.
            options.minVersion = 1;
        }
        return "";
    }
    const std::string name = options.family == QR_FAMILY_MICRO ? "Micro QR" : "rMQR";
    if (options.structured) {
        return "--structured needs QR Code symbols, not " + name + " (" + Quoted(chosenBy) + ")";
    }
    // Only a demand for the character set is a conflict; the default and --no-eci both pass. rMQR
    // is not refused, here or in the two FNC1 tests that follow.
    if (options.eci == EciMode::kAlways && options.family == QR_FAMILY_MICRO) {
        return "--eci: Micro QR cannot name a character set";
    }
    if (options.gs1 && options.family == QR_FAMILY_MICRO) {
        return "--gs1: Micro QR cannot carry GS1 data (it has no FNC1)";
    }
    if (options.aim >= 0 && options.family == QR_FAMILY_MICRO) {
        return "--aim: Micro QR cannot carry AIM data (it has no FNC1)";
    }
    if (options.family == QR_FAMILY_MICRO) {
        // Level 3 is H.
        if (options.level == 3) {
            return "Micro QR has levels L, M and Q, not H";
        }
        // Apply has let through 0 to 7, so this catches 4 to 7. An unset mask passes.
        if (options.mask > 3) {
            return "Micro QR has masks 0 to 3, not " + std::to_string(options.mask);
        }
        // In this family -v gives the smallest version, not the only one: -v M2 leaves the range
        // from 2 up to the largest Micro QR.
        options.maxVersion = QR_MICRO_VERSION_MAX;
        options.minVersion = options.versionGiven ? options.minVersion : 1;
    } else {
        // Levels 0 and 2 are L and Q.
        if (options.level == 0 || options.level == 2) {
            return "rMQR has levels M and H, not " + std::string(1, kLevels[options.level]);
        }
        if (options.mask > 0) {
            return "rMQR has one mask, 0, not " + std::to_string(options.mask);
        }
        // -v names one size; otherwise the smallest area that holds the text.
        options.maxVersion = options.versionGiven ? options.minVersion : QR_RMQR_VERSION_MAX;
        // With -v both ends are now the same number, which fixes the size: R7x43 gives 1 to 1.
        // This line has to follow the one above, which reads the typed version from minVersion.
        options.minVersion = options.versionGiven ? options.minVersion : 1;
    }
    // Reached only for Micro QR and rMQR, whose quiet zone is narrower than the 4 modules of QR
    // Code.
    if (!options.marginGiven) {
        options.look.margin = 2;
    }
    return "";
}

// The operands: one TEXT (--batch: FILE), or the fields of a typed content,
// which become options.text joined by tabs as a --batch line holds them.
// Then what the content's format asks of the symbol (qr_content.h).
std::string CheckOperands(Options &options, std::vector<std::string> &operands, int family) {
    // Plain text and batch runs take at most one operand; having none is no error here. Only a
    // typed content outside a batch goes on to collect several operands as fields.
    if (options.content < 0 || options.batch.enabled) {
        if (operands.size() > 1) {
            return options.content < 0
                       ? "only one TEXT may be given, not also " + Quoted(operands[1]) +
                             " (quote a text that holds spaces)"
                       : "--batch takes one FILE; each of its lines holds the " +
                             ContentOption(options.content) + " fields, separated by tabs";
        }
        // Plain text is done. A batch with a content falls through, because the rules of the
        // content apply to its symbols as well, although the fields come from the lines of the
        // file.
        if (options.content < 0) {
            return "";
        }
    }
    const std::string option = ContentOption(options.content);
    // Both options give the data a meaning of its own through FNC1, while a typed content is
    // ordinary text for a phone.
    if (options.gs1 || options.aim >= 0) {
        return option + " and " + (options.gs1 ? "--gs1" : "--aim") +
               " exclude each other: the content is text";
    }
    if (!options.batch.enabled) {
        if (operands.empty()) {
            return option + " needs its fields as arguments: " + qr_content_fields(options.content);
        }
        std::string joined;
        for (const std::string &field : operands) {
            // The tab separates the fields in the joined text, so a field that held one would come
            // apart into two.
            if (field.find('\t') != std::string::npos) {
                return option + ": " + Quoted(field) + " holds a tab";
            }
            // "ssid=home" and "password=x" become one string with a tab between them, the form
            // that a batch line has, so both ways of giving the fields end in the same format.
            joined += (joined.empty() ? "" : "\t") + field;
        }
        // Replaces what the operand callback of ParseOptions stored, which was the first field
        // alone. textGiven is set as well, since a first operand of "-" would have left it false.
        options.text = joined;
        options.textGiven = true;
    }
    const qr_content_rules rules = qr_content_symbol_rules(options.content);
    // Zero or less means that the content sets no limit on the version. The family comes in as a
    // parameter because ParseOptions fills options.family only after this call.
    if (rules.max_version > 0) {
        if (family != QR_FAMILY_QR) {
            return option + " needs a QR Code symbol (version 1 to " +
                   std::to_string(rules.max_version) + ")";
        }
        if (options.structured) {
            return option + " and --structured exclude each other: the content is one symbol";
        }
        // With a limit of 13, -v 14 is refused and -v 10 leaves the range 10 to 13. Without -v
        // there is nothing typed to contradict.
        if (options.versionGiven && options.minVersion > rules.max_version) {
            return option + " takes versions up to " + std::to_string(rules.max_version) +
                   ", not " + std::to_string(options.minVersion);
        }
        // Survives the later call of CheckFamily, which changes the versions of a QR Code only
        // with --structured, and that was refused just above.
        options.maxVersion = rules.max_version;
    }
    if (rules.level >= 0) {
        static const char kLevels[] = "LMQH";
        // A negative rule asks for no level. Otherwise a typed level has to be the same, while the
        // default gives way silently.
        if (options.levelGiven && options.level != rules.level) {
            return option + " needs level " + kLevels[rules.level] + ", not " +
                   kLevels[options.level];
        }
        options.level = rules.level;
    }
    // Switches the raising of the level off, so that the symbol keeps the level chosen above. A
    // rule other than 0 leaves the user's choice as it is.
    if (rules.boost == 0) {
        options.boost = false;
    }
    // Only --eci contradicts such a content; the default and --no-eci are accepted.
    if (rules.no_eci != 0 && options.eci == EciMode::kAlways) {
        return option + " and --eci exclude each other: the content names its character set";
    }
    return "";
}

} // namespace

// Gathers everything in a local Options, then tests the combinations, and copies to the caller's
// options only at the very end. It returns an empty string on success; after a problem the
// caller's options are as they were. Options may come in any order, which is why tests that
// involve two of them wait until the last argument has been read.
std::string ParseOptions(const std::vector<std::string> &args, Options &options) {
    Options parsed;
    FamilySource family;
    bool typeGiven = false;
    std::vector<std::string> operands; // TEXT, FILE or a content's fields
    const std::string problem = qrtools::ParseArguments(
        args, kOptions,
        [&](const std::string &arg, bool optionsEnded) -> std::string {
            // Only the first operand sets the text. A lone "-" means standard input and leaves
            // textGiven false, but after "--" it is taken literally as a text of one dash. The
            // later operands are just collected, for CheckOperands to join or refuse.
            if (operands.empty()) {
                parsed.textGiven = optionsEnded || arg != "-";
                parsed.text = parsed.textGiven ? arg : "";
            }
            operands.push_back(arg);
            return "";
        },
        [&](int id, const std::string &spelling, const std::string &value) {
            // The last two arguments are locals of ParseOptions that Apply changes through
            // references, so the family chosen by one option is still known when the next one
            // arrives.
            return Apply(id, spelling, value, parsed, typeGiven, family);
        });
    if (!problem.empty()) {
        return problem;
    }
    // aim is negative until --aim is given, and its lowest real value is 0 (from "00"), hence the
    // comparison with 0. The test of mode below works the same way.
    if (parsed.gs1 && parsed.aim >= 0) {
        return "--gs1 and --aim exclude each other: FNC1 stands first or second, not both";
    }
    if (parsed.mode >= 0 && parsed.structured) {
        return "--mode and --structured exclude each other: a sequence is split where the "
               "shortest segmentation allows";
    }
    if (parsed.gs1 && parsed.eci == EciMode::kAlways) {
        return "--gs1 and --eci exclude each other: GS1 data names no character set";
    }
    // Either refinement changes the flag it starts with: --gs1-strict switches strict on,
    // --gs1-no-check switches linters off. When both were given without --gs1, the message names
    // --gs1-strict.
    if (!parsed.gs1 && (parsed.gs1Checks.strict || !parsed.gs1Checks.linters)) {
        return std::string(parsed.gs1Checks.strict ? "--gs1-strict" : "--gs1-no-check") +
               " applies to GS1 data: give --gs1";
    }
    // Runs before CheckFamily because a content can set the level, which CheckFamily then holds
    // against the limits of the family.
    const std::string contentProblem = CheckOperands(parsed, operands, family.family);
    if (!contentProblem.empty()) {
        return contentProblem;
    }
    parsed.family = family.family;
    // Needs parsed.family from the line above, and completes the version range and the margin that
    // the earlier steps left open.
    const std::string conflict = CheckFamily(parsed, family.option);
    if (!conflict.empty()) {
        return conflict;
    }
    // Has to be copied before the batch check, which receives parsed and not the local flag.
    parsed.typeGiven = typeGiven;
    const std::string batchProblem = CheckBatchOptions(parsed);
    if (!batchProblem.empty()) {
        return batchProblem;
    }
    // The extension decides only when -t is absent and the output is a path: -o code.svg gives
    // svg. With "-" there is no extension to read and the type keeps its default. typeGiven stays
    // false either way, so it still tells whether -t was typed.
    if (!typeGiven && parsed.output != "-") {
        parsed.type = qrtools::TypeOfPath(parsed.output);
    }
    // The single place where the caller's options change.
    options = parsed;
    return "";
}

// Packs the "was it typed" flags into the library's bits and adds those that ApplyPictureOption
// has collected. The flags matter because a value alone does not show its origin: -s 8 sets the
// scale bit although 8 is also the default. Inversion needs no flag of its own, since -i is what
// makes it nonzero.
unsigned GivenLook(const Options &options) {
    return (options.coloursGiven ? QR_PICTURE_GIVEN_COLOURS : 0U) |
           (options.scaleGiven ? QR_PICTURE_GIVEN_SCALE : 0U) |
           (options.marginGiven ? QR_PICTURE_GIVEN_MARGIN : 0U) |
           (options.look.invert != 0 ? QR_PICTURE_GIVEN_INVERT : 0U) | options.pictureGiven;
}

const char *UsageLine() {
    return "Usage: qr-encode [OPTIONS] [TEXT]\n";
}

// One string literal, joined by the compiler from the pieces below, so each piece has to bring its
// own newline and the pointer stays valid for the whole run. The ranges and defaults are typed out
// by hand: a change to a limit in Apply, CheckFamily or the library's constants, such as
// QR_PICTURE_MAX_SCALE, has to be repeated here.
const char *HelpText() {
    return "Usage: qr-encode [OPTIONS] [TEXT]\n"
           "       qr-encode [OPTIONS] --wifi|--mecard|--vcard|--geo|--tel|--mailto|--sms|\n"
           "                 --epc FIELD=VALUE...\n"
           "Encodes TEXT, or all of standard input when TEXT is absent or '-', as a QR Code\n"
           "symbol (versions 1 to 40), Micro QR (M1 to M4) or rMQR (R7x43 to R17x139)\n"
           "symbol and draws it for a terminal or writes it as an image.\n"
           "Text is read as UTF-8 and comes out of a phone's reader as typed. Put -- before\n"
           "a TEXT that begins with '-'.\n"
           "\n"
           "Options:\n"
           "  -l, --level L|M|Q|H     error correction level (default M); raised as far\n"
           "                          as the symbol's version allows\n"
           "      --no-boost          keep exactly the level asked for\n"
           "  -v, --symbol-version N  smallest version to use (1 to 40, default 1); M1 to\n"
           "                          M4: Micro QR from that version; R7x43 to R17x139\n"
           "                          (rows x columns): rMQR of that size; with\n"
           "                          --structured: the largest version (default 40)\n"
           "      --micro             Micro QR, the smallest version that holds the text\n"
           "                          (levels L, M, Q; M1 only at level L)\n"
           "      --rmqr              rMQR, the smallest area that holds the text\n"
           "                          (levels M and H)\n"
           "      --gs1               TEXT is GS1 data in brackets, e.g.\n"
           "                          (01)09501101530003(17)270101(10)AB-123, checked\n"
           "                          against the GS1 Syntax Dictionary\n"
           "      --gs1-strict        an AI without the AIs GS1 pairs it with is an\n"
           "                          error (status 2), not a warning\n"
           "      --gs1-no-check      skip the GS1 content checks (check digits, dates,\n"
           "                          codes...), not the syntax\n"
           "      --aim ID            TEXT is data of the AIM application ID (two\n"
           "                          digits or a letter): FNC1 in second position\n"
           "      --structured        split into up to 16 QR Code symbols that a reader\n"
           "                          joins; -o code.png writes code-01.png, code-02.png...\n"
           "      --mode MODE         write the whole text as one segment of MODE:\n"
           "                          numeric, alphanumeric, byte or kanji (a text the\n"
           "                          mode cannot write: status 2); default the\n"
           "                          shortest mix of modes\n"
           "      --mask N            use mask N (0 to 7; Micro QR 0 to 3; rMQR 0)\n"
           "                          instead of the best one\n"
           "  -t, --type TYPE         utf8    half blocks in black on white (default;\n"
           "                                  NO_COLOR or TERM=dumb: in the terminal's\n"
           "                                  colours, for a light background, -i for a\n"
           "                                  dark one)\n"
           "                          ascii   plain text, \"##\" for each dark module\n"
           "                          svg, png, pbm   images\n"
           "                          pdf, eps  vector, for print (0.5 mm a module)\n"
           "                          bitmap  the packed modules, as qr-render reads them\n"
           "                                  (no -s, -m, -i or colours)\n"
           "                          without -t: from the extension of -o PATH (.svg,\n"
           "                          .png, .pbm, .pdf, .eps, .txt for ascii, in any\n"
           "                          case); a file with another extension needs -t;\n"
           "                          utf8 for standard output, terminals, devices and\n"
           "                          pipes\n"
           "  -o, --output PATH       write to PATH instead of standard output (- is\n"
           "                          standard output)\n"
           "      --force             replace a file that you may not write (status 3\n"
           "                          otherwise)\n"
           "  -s, --scale N           pixels per module for svg, png, pbm (1 to 100,\n"
           "                          default 8)\n"
           "      --module-size LENGTH  the module's side, as 0.5mm, 0.02in or 1.5pt:\n"
           "                          pdf and eps at it (default 0.5mm), svg in mm; png\n"
           "                          and pbm need --dpi (pixels per module = LENGTH x dpi,\n"
           "                          rounded; a warning when that is 5% off)\n"
           "      --symbol-width LENGTH  the same as the whole width with the quiet zone\n"
           "                          (rMQR: the long side)\n"
           "      --dpi N             png and pbm: pixels per inch for a length; png\n"
           "                          records it (pHYs), also for -s\n"
           "      --data-uri          svg, png: write a data: URI for a web page instead\n"
           "      --svg-inline        svg without XML declaration, width and height\n"
           "  -m, --margin N          light border (quiet zone) in modules (0 to 100,\n"
           "                          default 4, Micro QR and rMQR 2; readers need it)\n"
           "  -i, --invert            swap light and dark\n"
           "      --foreground RRGGBB[AA]  colour of dark modules (svg, png, pdf, eps;\n"
           "                          default 000000)\n"
           "      --background RRGGBB[AA]  colour of light modules (default ffffff)\n"
           "      --eci               always name the character set in the symbol (ECI 26\n"
           "                          for UTF-8, ECI 20 for Shift JIS), even for ASCII\n"
           "      --no-eci            never name it (by default UTF-8 text with non-ASCII\n"
           "                          characters gets ECI 26, 12 bits)\n"
           "  -n, --strip-newline     drop one newline at the end of the text\n"
           "Typed contents: the text that phones turn into a login, a contact, a call...,\n"
           "built from FIELD=VALUE arguments, every value escaped as its format says:\n"
           "      --wifi              ssid [password] [security=WPA|WEP|nopass] [hidden=1]\n"
           "      --mecard            name [reading] [tel]... [email]... [note] [bday]\n"
           "                          [adr] [url]... [nickname]\n"
           "      --vcard             name [org] [title] [tel]... [email]... [url]...\n"
           "                          [adr] [note] (vCard 3.0)\n"
           "      --geo               lat lon (decimal degrees)\n"
           "      --tel               NUMBER (or number=NUMBER; spaces removed)\n"
           "      --mailto            to... [cc]... [bcc]... [subject] [body]\n"
           "      --sms               to [body]\n"
           "      --epc               name iban [bic] [amount=EUR12.30] [purpose]\n"
           "                          [text | reference=RF...] [information]: a SEPA\n"
           "                          transfer (EPC069-12: level M, version 13 at most)\n"
           "  -h, --help              show this help and exit\n"
           "  -V, --version           show the version and exit\n"
           "\n"
           "png, pbm, pdf and bitmap are not written to a terminal (a --data-uri is\n"
           "text): give -o PATH or redirect the output. A file that is replaced keeps\n"
           "its permissions.\n"
           "Batch: qr-encode --batch [OPTIONS] -o TEMPLATE [FILE | -]\n"
           "  one symbol per line of FILE (or standard input; a trailing LF or CRLF is\n"
           "  removed), every option above but --structured applying to each, written to\n"
           "  TEMPLATE with its first run of '#' replaced by the line number, zero-padded\n"
           "  to the run's length (codes/item-#####.png: codes/item-00001.png, ...); a\n"
           "  folder ending in .zip (labels.zip/item-#####.png) makes one ZIP archive,\n"
           "  complete or absent; with --wifi ... --epc each line holds the fields,\n"
           "  separated by tabs\n"
           "      --names             each line is NAME<TAB>TEXT: NAME replaces the '#' run\n"
           "                          (no '/', '..' or control characters; once a run)\n"
           "      --sheet COLSxROWS   lay the symbols out on the pages of one PDF\n"
           "                          (-o NAME.pdf), COLS x ROWS cells a page, in line order\n"
           "      --paper PAPER       a4 (default), letter or WIDTHxHEIGHT (100mmx150mm)\n"
           "      --sheet-margin LENGTH  the page's blank border (default 10mm)\n"
           "      --sheet-gap LENGTH  the space between cells (default 5mm)\n"
           "      --caption           the line's text (--names: its name) beneath each\n"
           "                          symbol, in Helvetica (characters beyond\n"
           "                          Windows-1252 as '?')\n"
           "  -0, --null              records end in NUL instead, nothing removed\n"
           "  -j, --jobs N            threads (1 to 256, default: the processors)\n"
           "      --first K           start at line K (default 1), numbered as in FILE\n"
           "      --count N           take N lines only\n"
           "      --progress          show the progress bar even when standard error is not\n"
           "                          a terminal\n"
           "  -q, --quiet             show nothing but errors\n"
           "      --check             encode every line and report, writing nothing\n"
           "      --skip-existing     leave each file that exists and is not empty, as an\n"
           "                          interrupted run of the same command wrote it\n"
           "  A line that cannot be encoded is reported as 'line N: ...' and the others are\n"
           "  still written (status 2); an output that cannot be written stops the run\n"
           "  (status 3); SIGINT and SIGTERM stop it (status 130, 143). A stop names the\n"
           "  lowest line not done: the same command with --skip-existing finishes the\n"
           "  job. Files are complete or absent, and synced once at the end.\n"
           "\n"
           "Exit status: 0 success, 1 bad or conflicting options, 2 text that cannot be\n"
           "encoded (too long, malformed GS1, or unreadable input), 3 output that cannot\n"
           "be written.\n"
           "Examples: qr-encode \"https://example.org\"\n"
           "          qr-encode -o code.png -l H \"https://example.org\"\n"
           "          echo -n hello | qr-encode -t svg > code.svg\n"
           "          qr-encode -o code.pdf \"https://example.org\"\n"
           "          qr-encode -o code.png --symbol-width 20mm --dpi 300 \"hello\"\n"
           "          qr-encode --micro -o part.png \"PCB-0042\"\n"
           "          qr-encode --batch -o 'labels/item-#####.png' lines.txt\n"
           "          qr-encode --batch -o 'labels.zip/item-#####.png' lines.txt\n"
           "          qr-encode --batch --sheet 3x8 --caption -o labels.pdf lines.txt\n"
           "          qr-encode --wifi -o wifi.png ssid=home 'password=secret;words'\n";
}

} // namespace qrencode
