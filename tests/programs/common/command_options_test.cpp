// ParseArguments on a table of its own: what each handler receives, in order,
// for the argument forms the programs' tables do not all exercise (an empty
// inline value, a value that looks like an option, operands after "--"), and
// where the walk stops.
#include "command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qrtools::OptionName;
using Strings = std::vector<std::string>;

constexpr OptionName kTable[] = {
    {10, "-a", "--alpha", true},
    {11, "", "--beta", true},
    {12, "-c", "--gamma", false},
};

// Runs the parser and writes each handler call as one string.
// An operand or value equal to `refuse` (when given) is refused.
std::string Walk(const Strings &args, Strings &calls, const std::string &refuse = "") {
    return qrtools::ParseArguments(
        args, kTable,
        [&](const std::string &operand, bool optionsEnded) -> std::string {
            calls.push_back("operand " + operand + (optionsEnded ? " after --" : ""));
            return !refuse.empty() && operand == refuse ? "refused " + operand : "";
        },
        [&](int id, const std::string &spelling, const std::string &value) -> std::string {
            calls.push_back(std::to_string(id) + " " + spelling + " [" + value + "]");
            return !refuse.empty() && value == refuse ? "refused " + value : "";
        });
}

TEST(CommandOptions, HandsEachArgumentOverInOrder) {
    Strings calls;
    ASSERT_EQ(Walk({"-", "--alpha=", "x", "-a-b", "-a", "--gamma", "--beta=-c", "-c", "--",
                    "--gamma", "-", "--"},
                   calls),
              "");
    EXPECT_EQ(calls,
              (Strings{"operand -", "10 --alpha []", "operand x", "10 -a [-b]", "10 -a [--gamma]",
                       "11 --beta [-c]", "12 -c []", "operand --gamma after --",
                       "operand - after --", "operand -- after --"}));
}

TEST(CommandOptions, NamesTheProblemAndStopsThere) {
    const struct {
        Strings args;
        const char *problem;
        Strings calls;
    } kCases[] = {
        // getopt_long's conventions: a long name matches whole, before '=',
        // or by an unambiguous abbreviation; short letters cluster, and the
        // rest of a cluster after a letter that takes a value is that value.
        {{"-c", "--alphabet", "x"}, "unknown option '--alphabet'", {"12 -c []"}},
        {{"--gamm", "--bet"}, "option '--beta' needs a value", {"12 --gamma []"}},
        {{"-bvalue"}, "unknown option '-b'", {}},
        {{"-cx"}, "unknown option '-x'", {"12 -c []"}},
        {{"-cac", "-c=x"}, "unknown option '-='", {"12 -c []", "10 -a [c]", "12 -c []"}},
        {{"--gamma="}, "option '--gamma' takes no value", {}},
        {{"x", "--beta"}, "option '--beta' needs a value", {"operand x"}},
        {{"-a"}, "option '-a' needs a value", {}},
        // A handler's problem ends the walk before the next argument.
        {{"-a", "no", "-c", "x"}, "refused no", {"10 -a [no]"}},
        {{"--", "no", "-c"}, "refused no", {"operand no after --"}},
    };
    for (const auto &c : kCases) {
        Strings calls;
        EXPECT_EQ(Walk(c.args, calls, "no"), c.problem) << ::testing::PrintToString(c.args);
        EXPECT_EQ(calls, c.calls) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandOptions, ParseCountTakesPlainDigitsInRange) {
    int value = -7;
    for (const char *refused : {"", "1234567890", "0x1", "101"}) {
        EXPECT_FALSE(qrtools::ParseCount(refused, 0, 100, value)) << refused;
        EXPECT_EQ(value, -7) << refused;
    }
    EXPECT_TRUE(qrtools::ParseCount("000000100", 0, 100, value)); // leading zeros, nine digits
    EXPECT_EQ(value, 100);
}

} // namespace
