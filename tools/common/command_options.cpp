// command_options.cpp - the command-line matching shared by the programs.
#include "command_options.h"

namespace qrtools {

namespace {

// Finds the option that `arg` names, splitting "--name=value" and "-xvalue".
const OptionName *Match(const std::string &arg, const OptionName *options, size_t count,
                        std::string &spelling, std::string &value, bool &hasInlineValue) {
    for (size_t i = 0; i < count; ++i) {
        const OptionName &candidate = options[i];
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

std::string ParseArguments(const std::vector<std::string> &args, const OptionName *options,
                           size_t count, const OperandHandler &onOperand,
                           const OptionHandler &onOption) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!looksLikeOption) {
            const std::string problem = onOperand(arg, optionsEnded);
            if (!problem.empty()) {
                return problem;
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string spelling;
        std::string value;
        bool hasInlineValue = false;
        const OptionName *match = Match(arg, options, count, spelling, value, hasInlineValue);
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
        const std::string problem = onOption(match->id, spelling, value);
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
