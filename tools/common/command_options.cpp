// command_options.cpp - the command-line matching shared by the programs, on
// the C library's getopt_long.
#include "command_options.h"

#include <getopt.h>

namespace qrtools {

namespace {

// getopt_long's code for an option: its short letter, or a number above every
// character for a long-only option.
constexpr int kLongOnlyBase = 256;

int CodeOf(const OptionName &option, size_t index) {
    return option.shortName[0] != '\0' ? static_cast<unsigned char>(option.shortName[1])
                                       : kLongOnlyBase + static_cast<int>(index);
}

// The table's entry for a getopt_long code, or nullptr.
const OptionName *EntryOf(int code, const OptionName *options, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (code != 0 && CodeOf(options[i], i) == code) {
            return &options[i];
        }
    }
    return nullptr;
}

// The option's name in the form the user wrote: "--name" (in full, even when
// abbreviated) or "-x".
std::string Spelling(const OptionName &entry, int code, bool isLong) {
    return isLong ? std::string(entry.longName) : std::string("-") + static_cast<char>(code);
}

} // namespace

std::string ParseArguments(const std::vector<std::string> &args, const OptionName *options,
                           size_t count, const OperandHandler &onOperand,
                           const OptionHandler &onOption) {
    // getopt_long's view: argv with a program name, the letters ("-" returns
    // operands in order, ":" reports a missing value apart), the long names.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back("program");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : storage) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    std::string letters = "-:";
    std::vector<option> longOptions;
    for (size_t i = 0; i < count; ++i) {
        const int hasArg = options[i].takesValue ? required_argument : no_argument;
        if (options[i].shortName[0] != '\0') {
            letters += options[i].shortName[1];
            letters += options[i].takesValue ? ":" : "";
        }
        longOptions.push_back(
            option{options[i].longName + 2, hasArg, nullptr, CodeOf(options[i], i)});
    }
    longOptions.push_back(option{nullptr, 0, nullptr, 0});

    const int argc = static_cast<int>(storage.size());
    optind = 0; // a full reset, as each call parses a new command line
    opterr = 0; // the messages are ours
    for (;;) {
        int longIndex = -1;
        const int previous = optind == 0 ? 1 : optind;
        const int code =
            getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), &longIndex);
        if (code == -1) {
            break;
        }
        // The argument getopt_long was reading: clustered short options
        // leave optind where it was until the last letter.
        const std::string arg =
            storage[static_cast<size_t>(optind > previous ? optind - 1 : previous)];
        const bool isLong = arg.compare(0, 2, "--") == 0;
        std::string problem;
        if (code == 1) {
            problem = onOperand(optarg, false);
        } else if (code == '?') {
            const OptionName *entry = EntryOf(optopt, options, count);
            if (entry == nullptr || !isLong) {
                problem =
                    "unknown option " + Quoted(isLong || optopt == 0
                                                   ? arg.substr(0, arg.find('='))
                                                   : std::string("-") + static_cast<char>(optopt));
            } else {
                problem = "option " + Quoted(entry->longName) + " takes no value";
            }
        } else if (code == ':') {
            const std::string &last = storage[static_cast<size_t>(optind - 1)];
            problem = "option " +
                      Quoted(Spelling(*EntryOf(optopt, options, count), optopt,
                                      last.compare(0, 2, "--") == 0)) +
                      " needs a value";
        } else {
            const OptionName *entry = EntryOf(code, options, count);
            const std::string spelling = Spelling(*entry, code, longIndex >= 0);
            problem =
                onOption(entry->id, spelling, optarg != nullptr && entry->takesValue ? optarg : "");
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    // Everything after "--" is an operand.
    for (int i = optind; i < argc; ++i) {
        const std::string problem = onOperand(storage[static_cast<size_t>(i)], true);
        if (!problem.empty()) {
            return problem;
        }
    }
    return "";
}

std::string Quoted(const std::string &text) {
    return "'" + text + "'";
}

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

} // namespace qrtools
