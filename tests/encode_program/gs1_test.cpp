// The GS1 bracketed form: element strings with FNC1 (0x1D) after
// variable-length AIs only, and one message naming the AI for each kind of
// mistake.
#include "gs1.h"

#include "decoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table-driven checks of two functions: one looks up an AI's predefined total length, the other
// turns bracketed text into an element string. Gs1ElementString returns an empty string on success
// or the problem's message, and writes its result through the second argument. The lookup's totals
// reappear in the other tests: (01) has total 16, so 14 characters must follow its two digits, and
// an AI with total 0 may have data of varying length that needs an end mark. Each case presets the
// output to show that it is overwritten on success and emptied on failure.
TEST(Gs1PredefinedLength, FollowsTheTableByTheFirstTwoDigits) {
    const struct {
        const char *ai;
        // Counts the AI's own digits plus its data, so 3103 gives 4 + 6 = 10 and 410 gives 3 + 13
        // = 16. Zero means that no length is predefined.
        int total;
    } kCases[] = {
        {"00", 20}, {"01", 16}, {"02", 16},   {"04", 18},   {"11", 8},   {"17", 8},
        {"19", 8},  {"20", 4},  {"3103", 10}, {"3650", 10}, {"410", 16}, {"4109", 16},
        {"10", 0},  {"21", 0},  {"22", 0},    {"23", 0},    {"240", 0},  {"37", 0},
        {"400", 0}, {"42", 0},  {"7003", 0},  {"8200", 0},  {"90", 0},   {"99", 0},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(qrencode::Gs1PredefinedLength(c.ai), c.total) << c.ai;
    }
}

TEST(Gs1ElementString, SeparatesVariableLengthAisOnly) {
    const struct {
        const char *bracketed;
        // The literals are split after \x1D because a hex escape takes in every hex digit that
        // follows; joined to 17270101 it would no longer be the single byte 0x1D.
        std::string elements;
    } kCases[] = {
        // every AI fixed but the last: no separator at all
        {"(01)09501101530003(17)270101(10)AB-123", "010950110153000317270101"
                                                   "10AB-123"},
        {"(01)09501101530003", "0109501101530003"},
        // a variable-length AI before others is ended by FNC1, never the last one
        {"(10)AB-123(17)270101", "10AB-123\x1D"
                                 "17270101"},
        {"(21)12345(10)X(00)123456789012345678", "2112345\x1D"
                                                 "10X\x1D"
                                                 "00123456789012345678"},
        {"(400)PO-1(01)09501101530003", "400PO-1\x1D"
                                        "0109501101530003"},
        // longer AIs with a predefined length: 31nn to 36nn, 41n
        {"(3103)000189(21)A1", "3103000189"
                               "21A1"},
        {"(414)0123456789012(10)B", "4140123456789012"
                                    "10B"},
        // an AI may repeat; only its form is checked here
        {"(10)A(10)B", "10A\x1D"
                       "10B"},
        // every character of GS1's set
        {"(99)!\"%&'*+,-./:;<=>?_azAZ09", "99!\"%&'*+,-./:;<=>?_azAZ09"},
        {"(8200)https://example.com/?a=1", "8200https://example.com/?a=1"},
    };
    for (const auto &c : kCases) {
        // The preset text would survive in front of the result if the function appended to its
        // output instead of replacing it.
        std::string elements = "stale";
        EXPECT_EQ(qrencode::Gs1ElementString(c.bracketed, elements), "") << c.bracketed;
        EXPECT_EQ(elements, c.elements) << qrtest::Printable(elements);
    }
}

TEST(Gs1ElementString, NamesTheAiOfEachMistake) {
    const struct {
        // A std::string rather than a C string because one case holds a zero byte. Its explicit
        // length 7 counts (10), A, the zero and B; without it the text would end at (10)A, which
        // is valid.
        std::string bracketed;
        // The message names the AI at fault, not the first in the text: (10)A(17)2701011 blames
        // 17, whose total 8 leaves 6 characters for data. A bracket that never closes is quoted
        // open, as in (01.
        const char *message;
    } kCases[] = {
        {"", "GS1: empty text; give AIs in brackets with their data, e.g. (01)09501101530003"},
        {"01)09501101530003", "GS1: the text must begin with an AI in brackets, e.g. (01)"},
        {"0109501101530003", "GS1: the text must begin with an AI in brackets, e.g. (01)"},
        // malformed brackets
        {"(01", "GS1 AI (01: no closing bracket"},
        {"(01)09501101530003(17", "GS1 AI (17: no closing bracket"},
        {"(01(17)270101", "GS1 AI (01: no closing bracket"},
        {"(10)AB)C", "GS1 AI (10): a closing bracket in its data without an opening one"},
        // AIs that are not 2 to 4 digits
        {"(1A)X", "GS1 AI (1A): an AI is 2 to 4 digits"},
        {"(1)X", "GS1 AI (1): an AI is 2 to 4 digits"},
        {"(12345)X", "GS1 AI (12345): an AI is 2 to 4 digits"},
        {"()X", "GS1 AI (): an AI is 2 to 4 digits"},
        {"(10)A( 21)B", "GS1 AI ( 21): an AI is 2 to 4 digits"},
        // no data
        {"(10)", "GS1 AI (10): no data after the AI"},
        {"(10)(17)270101", "GS1 AI (10): no data after the AI"},
        // a predefined length not met
        {"(01)0950110153000",
         "GS1 AI (01): 13 characters of data where its predefined length needs 14"},
        {"(01)095011015300031",
         "GS1 AI (01): 15 characters of data where its predefined length needs 14"},
        {"(10)A(17)2701011",
         "GS1 AI (17): 7 characters of data where its predefined length needs 6"},
        {"(3103)00018", "GS1 AI (3103): 5 characters of data where its predefined length needs 6"},
        {"(00)12345678901234567",
         "GS1 AI (00): 17 characters of data where its predefined length needs 18"},
        // characters outside GS1's set
        {"(10)AB 123", "GS1 AI (10): byte 0x20 is not in GS1's character set (letters, digits "
                       "and !\"%&'*+,-./:;<=>?_)"},
        {"(01)09501101530003(21)A#1", "GS1 AI (21): '#' is not in GS1's character set "
                                      "(letters, digits and !\"%&'*+,-./:;<=>?_)"},
        {"(10)caf\xC3\xA9", "GS1 AI (10): byte 0xC3 is not in GS1's character set (letters, "
                            "digits and !\"%&'*+,-./:;<=>?_)"},
        {"(10)A\x1D"
         "B",
         "GS1 AI (10): byte 0x1D is not in GS1's character set (letters, "
         "digits and !\"%&'*+,-./:;<=>?_)"},
        {std::string("(10)A\0B", 7), "GS1 AI (10): byte 0x00 is not in GS1's character set "
                                     "(letters, digits and !\"%&'*+,-./:;<=>?_)"},
    };
    for (const auto &c : kCases) {
        std::string elements = "stale";
        EXPECT_EQ(qrencode::Gs1ElementString(c.bracketed, elements), c.message)
            << qrtest::Printable(c.bracketed);
        // A failure must leave no partial result. In (10)A(17)2701011 the first AI is well formed,
        // yet nothing of it may remain in the output.
        EXPECT_EQ(elements, "") << qrtest::Printable(c.bracketed);
    }
}

} // namespace
