// command_options.h - the command-line parser that qr-render and qr-encode
// share, on the C library's getopt_long: short and long option names, values
// given inline or as the next argument, "--", and operands. Each program keeps
// its own table of options and gives each option its meaning.
#ifndef QR_TOOLS_COMMAND_OPTIONS_H
#define QR_TOOLS_COMMAND_OPTIONS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qrtools {

// One option of a program's table.
struct OptionName {
    int id;                // the program's own number for the option
    const char *shortName; // "-x", or "" for none
    const char *longName;  // "--name"
    bool takesValue;
};

// Called for each operand, with whether "--" came before it. Returns "" or the
// problem as one line.
using OperandHandler = std::function<std::string(const std::string &operand, bool optionsEnded)>;

// Called for each option with its id, its spelling (the name as written:
// "-o", "--output") and its value ("" for an option that takes none). Returns
// "" or the problem as one line.
using OptionHandler =
    std::function<std::string(int id, const std::string &spelling, const std::string &value)>;

// Walks `args` (the arguments after the program name) in order, with
// getopt_long's conventions: until "--", an argument of two or more
// characters that begins with '-' holds options; every other argument, "-"
// included, is an operand, handed over where it stands. Short options may be
// grouped ("-in"); an option that takes a value gets it inline
// ("--name=value", "-xvalue") or from the next argument; a long name may be
// shortened while it stays unambiguous. Several entries may share an id (a
// second name for one option). Stops at the first problem and returns it:
// the handlers' own, or "unknown option 'ARG'", "option 'NAME' takes no
// value", "option 'NAME' needs a value". Returns "" when there is none.
std::string ParseArguments(const std::vector<std::string> &args, const OptionName *options,
                           size_t count, const OperandHandler &onOperand,
                           const OptionHandler &onOption);

template <size_t N>
std::string ParseArguments(const std::vector<std::string> &args, const OptionName (&options)[N],
                           const OperandHandler &onOperand, const OptionHandler &onOption) {
    return ParseArguments(args, options, N, onOperand, onOption);
}

// `text` in single quotes, as the messages show arguments.
std::string Quoted(const std::string &text);

// Reads a whole number from `low` to `high` written in plain decimal digits
// (no sign, no spaces, no suffix). On success stores it in `value`; otherwise
// returns false and leaves `value` alone.
bool ParseCount(const std::string &text, int low, int high, int &value);

} // namespace qrtools

#endif // QR_TOOLS_COMMAND_OPTIONS_H
