// qr_gs1_parse: the GS1 bracketed form checked against the GS1 Syntax
// Dictionary (AIs, components, linters, pairings) and turned into the element
// string, with FNC1 (0x1D) after the AIs of no predefined length only.
// Element strings are the GS1 general standard's examples where it has them.
#include "qr_gs1.h"

#include "decoders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All outputs of one parse, copied into strings so that they outlive the buffers of Parse. The ai
// member is the AI that the result names when the text is refused.
struct Parsed {
    int status = -1;
    std::string elements;
    std::string messages;
    std::string ai;
    size_t warnings = 0;
};

// Runs the parser with an element buffer of exactly text.size() + 1 bytes, so each test that goes
// through here also tests that this size is enough. The 'x' filling makes sure that a terminator
// found later was written by the parser and was not there before.
Parsed Parse(const std::string &text, unsigned flags = 0) {
    std::vector<char> elements(text.size() + 1, 'x');
    // Room for 64 messages, so the warnings of the short texts tested here are not dropped for
    // lack of space.
    std::vector<char> messages(64 * QR_GS1_MESSAGE_SIZE, 'x');
    qr_gs1_result result{};
    Parsed p;
    p.status = qr_gs1_parse(text.data(), text.size(), flags, elements.data(), elements.size(),
                            messages.data(), messages.size(), &result);
    // Copied by length and not up to a NUL. The check after it confirms that the terminator stands
    // exactly at that length, also for a refused text, whose length Failure expects to be 0.
    p.elements = std::string(elements.data(), result.length);
    EXPECT_EQ(elements[result.length], '\0') << text;
    p.messages = messages.data();
    p.ai = result.ai;
    p.warnings = result.warnings;
    return p;
}

// The message of a text that fails, after checking that it does.
std::string Failure(const std::string &text, unsigned flags = 0) {
    // The checks do not stop the test, so the message is returned and compared even if the status
    // was wrong. An element string left over from the AIs before the mistake counts as a failure.
    const Parsed p = Parse(text, flags);
    EXPECT_EQ(p.status, QR_GS1_INVALID) << qrtest::Printable(text);
    EXPECT_EQ(p.elements, "") << qrtest::Printable(text);
    return p.messages;
}

// For "(10)AB-123(17)270101" the batch number may vary in length, so FNC1 must end it before 17;
// with the two swapped no separator is needed. The expected strings are split after \x1D because a
// hex escape in C++ takes in every hex digit that follows, and "\x1D17" would not be FNC1 and two
// digits.
TEST(Gs1Parse, SeparatesAisOfNoPredefinedLengthOnly) {
    const struct {
        const char *bracketed;
        std::string elements;
    } kCases[] = {
        // every AI fixed but the last: no separator at all
        {"(01)09501101530003(17)270101(10)AB-123", "010950110153000317270101"
                                                   "10AB-123"},
        {"(01)09501101530003", "0109501101530003"},
        // a variable-length AI before others is ended by FNC1, never the last one
        {"(10)AB-123(17)270101", "10AB-123\x1D"
                                 "17270101"},
        {"(21)12345(10)X(00)123456789012345675", "2112345\x1D"
                                                 "10X\x1D"
                                                 "00123456789012345675"},
        {"(400)PO-1(01)09501101530003", "400PO-1\x1D"
                                        "0109501101530003"},
        // longer AIs with a predefined length: 31nn to 36nn, 41n
        {"(3103)000189(21)A1", "3103000189"
                               "21A1"},
        {"(414)0123456789012(10)B", "4140123456789012"
                                    "10B"},
        // fixed length, but not in the table of predefined lengths: FNC1
        {"(7001)1234567890123(10)A", "70011234567890123\x1D"
                                     "10A"},
        {"(8006)095011015300030102(10)A", "8006095011015300030102\x1D"
                                          "10A"},
        {"(4321)1(4322)0", "43211\x1D"
                           "43220"},
        // an AI may repeat; only its form is checked here
        {"(10)A(10)B", "10A\x1D"
                       "10B"},
        // every character of GS1's set
        {"(99)!\"%&'*+,-./:;<=>?_azAZ09", "99!\"%&'*+,-./:;<=>?_azAZ09"},
        {"(8200)https://example.com/?a=1", "8200https://example.com/?a=1"},
    };
    for (const auto &c : kCases) {
        const Parsed p = Parse(c.bracketed);
        EXPECT_EQ(p.status, QR_GS1_OK) << c.bracketed << ": " << p.messages;
        // The elements are printed through Printable because FNC1 is a control character and would
        // not show in the output of a failed comparison.
        EXPECT_EQ(p.elements, c.elements) << qrtest::Printable(p.elements);
    }
}

// The FNC1 rule follows the dictionary's "*" flag: the AIs of the table of
// predefined lengths (the GS1 general standard) need none, all others do.
TEST(Gs1Parse, PredefinedLengthsAreTheDictionarysStarredAis) {
    // Lists AIs on both sides of the rule. A fixed length alone does not free an AI from the
    // separator: (422) takes three digits and (7001) thirteen, and both need FNC1 since neither
    // has a predefined length.
    const struct {
        const char *element; // bracketed, followed by (90)X
        bool separator;
    } kCases[] = {
        {"(00)106141411234567897", false},
        {"(01)09501101530003", false},
        {"(02)09501101530003", false},
        {"(03)09501101530003", false},
        {"(11)270101", false},
        {"(12)270101", false},
        {"(13)270101", false},
        {"(15)270101", false},
        {"(16)270101", false},
        {"(17)270101", false},
        {"(20)01", false},
        {"(3100)000001", false},
        {"(3375)000001", false},
        {"(3695)000001", false},
        {"(410)9501101530003", false},
        {"(417)9501101530003", false},
        {"(10)A", true},
        {"(30)12", true},
        {"(3900)12", true},
        {"(422)276", true},
        {"(7001)1234567890123", true},
        {"(8017)123456789012345675", true},
        {"(8040)123456789012345", true},
    };
    for (const auto &c : kCases) {
        // The appended (90)X keeps the tested AI from being the last one, where no separator would
        // follow in any case. (422)276 becomes "422276", FNC1, "90X", while (17)270101 becomes
        // "1727010190X".
        const Parsed p = Parse(std::string(c.element) + "(90)X");
        ASSERT_EQ(p.status, QR_GS1_OK) << c.element << ": " << p.messages;
        // It is enough to look for FNC1 anywhere: (90) stands last and gets none, so one that is
        // found belongs to the tested AI.
        EXPECT_EQ(p.elements.find('\x1D') != std::string::npos, c.separator) << c.element;
    }
}

// Whole messages are compared, so a change of wording in the parser has to be made here too. The
// text is a std::string because one case holds a NUL byte, which a plain C string would end at;
// its length of 7 is given by hand.
TEST(Gs1Parse, NamesTheAiAndTheRuleOfEachMistake) {
    // Two length cases show how optional components count. N6 [N6] takes 6 or 12 characters, so 10
    // do not fit. N6 N2 [N2] [N2] takes 8, 10 or 12, so 9 do not. In (8003) the 'A' is character
    // 14, the last of N13 after N1, and the message names component 2.
    const struct {
        std::string bracketed;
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
        // AIs that are not 2 to 4 digits; long or unprintable ones are cut
        {"(1A)X", "GS1 AI (1A): an AI is 2 to 4 digits"},
        {"(1)X", "GS1 AI (1): an AI is 2 to 4 digits"},
        {"(12345)X", "GS1 AI (12345): an AI is 2 to 4 digits"},
        {"()X", "GS1 AI (): an AI is 2 to 4 digits"},
        {"(10)A( 21)B", "GS1 AI ( 21): an AI is 2 to 4 digits"},
        {"(1234567890)X", "GS1 AI (12345678...): an AI is 2 to 4 digits"},
        {"(1\n)X", "GS1 AI (1?): an AI is 2 to 4 digits"},
        // AIs that do not exist: what readers would split otherwise
        {"(011)1234567890123", "GS1 AI (011): no such AI in the GS1 Syntax Dictionary"},
        {"(310)0001234", "GS1 AI (310): no such AI in the GS1 Syntax Dictionary"},
        {"(3106)000123", "GS1 AI (3106): no such AI in the GS1 Syntax Dictionary"},
        {"(04)123456789012345", "GS1 AI (04): no such AI in the GS1 Syntax Dictionary"},
        {"(9999)X", "GS1 AI (9999): no such AI in the GS1 Syntax Dictionary"},
        // no data
        {"(10)", "GS1 AI (10): no data after the AI"},
        {"(10)(17)270101", "GS1 AI (10): no data after the AI"},
        // lengths: predefined, fixed, at most, at least, components
        {"(01)0950110153000",
         "GS1 AI (01): 13 characters of data where its predefined length needs 14"},
        {"(01)095011015300031",
         "GS1 AI (01): 15 characters of data where its predefined length needs 14"},
        {"(10)A(17)2701011",
         "GS1 AI (17): 7 characters of data where its predefined length needs 6"},
        {"(3103)00018", "GS1 AI (3103): 5 characters of data where its predefined length needs 6"},
        {"(00)12345678901234567",
         "GS1 AI (00): 17 characters of data where its predefined length needs 18"},
        {"(30)123456789012345678901234567890",
         "GS1 AI (30): 30 characters of data where it takes at most 8"},
        {"(10)123456789012345678901",
         "GS1 AI (10): 21 characters of data where it takes at most 20"},
        {"(7001)123", "GS1 AI (7001): 3 characters of data where it needs 13"},
        {"(4321)", "GS1 AI (4321): no data after the AI"},
        {"(3910)978", "GS1 AI (3910): 3 characters of data where it needs at least 4"},
        {"(7007)2701012701",
         "GS1 AI (7007): 10 characters of data do not fit its components N6 [N6]"},
        {"(8008)270101123",
         "GS1 AI (8008): 9 characters of data do not fit its components N6 N2 [N2] [N2]"},
        // characters outside a component's set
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
        {"(01)0950110153000A", "GS1 AI (01): 'A' is not a digit"},
        {"(8003)0950110153000A", "GS1 AI (8003): 'A' is not a digit (component 2 of N1 N13 "
                                 "[X..16])"},
        {"(8010)ABC/abc", "GS1 AI (8010): 'a' is not in GS1's character set 39 (capitals, "
                          "digits and #-/)"},
        {"(8030)ab+c", "GS1 AI (8030): '+' is not in GS1's character set 64 (letters, digits, - "
                       "and _, = to pad)"},
        {"(8030)ab=c", "GS1 AI (8030): '=' is not in GS1's character set 64 (letters, digits, - "
                       "and _, = to pad)"},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(Failure(c.bracketed), c.message) << qrtest::Printable(c.bracketed);
    }
}

// Good and bad element strings for each linter; the good ones are the GS1
// general standard's examples where it gives one.
struct LintCase {
    // Each entry holds a single AI. The test reads the AI it expects in the result from the first
    // pair of brackets, so an entry whose mistake lay in a second AI would fail there.
    const char *bracketed;
    // For a valid entry the warnings are not compared. Many AIs stand here without the partners
    // they require, and that alone does not make them invalid.
    const char *message; // nullptr: valid
};

// Every entry, the bad ones included, must have a known AI, a fitting length and allowed
// characters, because another test expects all of them to pass once the linters are off. Syntax
// mistakes belong in the table above. A worked check digit: for 0950110153000 the weights 3, 1, 3
// and so on from the right give 9 + 15 + 1 + 3 + 1 + 15 + 3 = 47, and 3 more reach 50, so 3 is
// right and 4 is refused.
const LintCase kLintCases[] = {
    // csum: GS1 mod 10 (GTIN, SSCC, GLN, GSRN, GDTI, ITIP)
    {"(01)09501101530003", nullptr},
    {"(01)09501101530004", "GS1 AI (01): check digit 4, expected 3"},
    {"(00)106141411234567897", nullptr},
    {"(00)106141411234567890", "GS1 AI (00): check digit 0, expected 7"},
    {"(414)9501101530003", nullptr},
    {"(8018)950110153000000007", nullptr},
    {"(8018)950110153000000001", "GS1 AI (8018): check digit 1, expected 7"},
    {"(253)4012345000009ABC", nullptr},
    {"(253)4012345000008ABC",
     "GS1 AI (253): check digit 8, expected 9 (component 1 of N13 [X..17])"},
    // csumalpha: the GMN check character pair
    {"(8013)1987654Ad4X4bL5ttr2310c2K", nullptr},
    {"(8013)1987654Ad4X4bL5ttr2310c2L", "GS1 AI (8013): check characters 2L, expected 2K"},
    {"(8013)2K", "GS1 AI (8013): a check character pair needs 1 to 23 characters before it"},
    // dates and times: yymmd0, yymmdd, yyyymmdd, hhmi, hh, mi, ss
    {"(17)270101", nullptr},
    {"(17)270100", nullptr}, // DD 00: the month's end
    {"(17)280229", nullptr},
    {"(17)000229", nullptr},
    {"(17)270229", "GS1 AI (17): 270229 is not a date YYMMDD (or YYMM00)"},
    {"(11)271301", "GS1 AI (11): 271301 is not a date YYMMDD (or YYMM00)"},
    {"(15)270431", "GS1 AI (15): 270431 is not a date YYMMDD (or YYMM00)"},
    {"(7006)270131", nullptr},
    {"(7006)270100", "GS1 AI (7006): 270100 is not a date YYMMDD"},
    {"(7250)20000229", nullptr},
    {"(7250)19000229", "GS1 AI (7250): 19000229 is not a date YYYYMMDD"},
    {"(7003)2701012359", nullptr},
    {"(7003)2701012400", "GS1 AI (7003): 2400 is not a time HHMM (component 2 of N6 N4)"},
    {"(7003)2701011260", "GS1 AI (7003): 1260 is not a time HHMM (component 2 of N6 N4)"},
    {"(8008)27010123", nullptr},
    {"(8008)270101235959", nullptr},
    {"(8008)27010124",
     "GS1 AI (8008): 24 is not an hour HH (00 to 23) (component 2 of N6 N2 [N2] [N2])"},
    {"(8008)2701012360",
     "GS1 AI (8008): 60 is not a minute MM (00 to 59) (component 3 of N6 N2 [N2] [N2])"},
    {"(8008)270101235960",
     "GS1 AI (8008): 60 is not a second SS (00 to 59) (component 4 of N6 N2 [N2] [N2])"},
    // yesno, zero, nonzero, winding, iso5218, hyphen
    {"(4321)1", nullptr},
    {"(4321)2", "GS1 AI (4321): 2 is neither 0 (no) nor 1 (yes)"},
    {"(8003)095011015300030ABC", nullptr},
    {"(8003)195011015300030ABC", "GS1 AI (8003): 1 where it must be 0 (component 1 of N1 N13 "
                                 "[X..16])"},
    {"(8001)03000150020010", nullptr},
    {"(8001)00000150020010",
     "GS1 AI (8001): 0000 where it must not be zero (component 1 of N4 N5 N3 N1 N1)"},
    {"(8001)03000150020020", "GS1 AI (8001): 2 is not a winding direction (0, 1 or 9) "
                             "(component 4 of N4 N5 N3 N1 N1)"},
    {"(7252)3", "GS1 AI (7252): 3 is not a sex of ISO/IEC 5218 (0, 1, 2 or 9)"},
    {"(4330)001234-", nullptr},
    {"(4330)001234+", "GS1 AI (4330): + where only '-' may stand (component 2 of N6 [X1])"},
    // iso3166, iso3166999, iso3166alpha2, iso4217
    {"(422)276", nullptr},
    {"(422)999", "GS1 AI (422): country code 999 is not in ISO 3166-1"},
    {"(423)276040", nullptr},
    {"(423)276041", "GS1 AI (423): country code 041 is not in ISO 3166-1 (component 2 of N3 [N3] "
                    "[N3] [N3] [N3])"},
    {"(7030)999ABC", nullptr},
    {"(7030)998ABC", "GS1 AI (7030): country code 998 is not in ISO 3166-1 (nor 999) (component "
                     "1 of N3 X..27)"},
    {"(4307)DE", nullptr},
    {"(4307)XX", "GS1 AI (4307): country code XX is not in ISO 3166-1"},
    {"(3912)9781234", nullptr},
    {"(3912)0001234", "GS1 AI (3912): currency code 000 is not in ISO 4217 (component 1 of N3 "
                      "N..15)"},
    // iban (ISO 13616's example)
    {"(8007)GB82WEST12345698765432", nullptr},
    {"(8007)GB83WEST12345698765432", "GS1 AI (8007): IBAN check digits 83, expected 82"},
    {"(8007)gb82WEST12345698765432",
     "GS1 AI (8007): not an IBAN: two capitals, two check digits, then capitals and digits"},
    // pieceoftotal
    {"(8006)095011015300030102", nullptr},
    {"(8006)095011015300030302", "GS1 AI (8006): 0302 is not a piece of a total PPTT (01 <= "
                                 "PP <= TT) (component 2 of N14 N4)"},
    {"(8006)095011015300030000", "GS1 AI (8006): 0000 is not a piece of a total PPTT (01 <= "
                                 "PP <= TT) (component 2 of N14 N4)"},
    // pcenc
    {"(4300)ACME%20Corp", nullptr},
    {"(4300)ACME%2", "GS1 AI (4300): '%' at character 5 is not followed by two hex digits"},
    {"(4300)100%", "GS1 AI (4300): '%' at character 4 is not followed by two hex digits"},
    // latitude, longitude
    {"(4309)18000000003600000000", nullptr},
    {"(4309)18000000013600000000", "GS1 AI (4309): latitude 1800000001 is beyond 1800000000 (90 "
                                   "degrees north) (component 1 of N10 N10)"},
    {"(4309)00000000003600000001", "GS1 AI (4309): longitude 3600000001 is beyond 3600000000 "
                                   "(180 degrees east) (component 2 of N10 N10)"},
    // nozeroprefix, hasnondigit, posinseqslash, importeridx
    {"(8011)0", nullptr},
    {"(8011)0123", "GS1 AI (8011): 0123 must not begin with 0"},
    {"(8014)9501101MUDI-7ND", nullptr},
    {"(8014)950110153000000", "GS1 AI (8014): check characters 00, expected RJ"},
    {"(8014)434", "GS1 AI (8014): 434 must hold a character other than a digit"},
    {"(7258)1/2", nullptr},
    {"(7258)3/2", "GS1 AI (7258): 3/2 is not a position in a sequence, such as 1/2"},
    {"(7040)1AB_", nullptr},
    {"(7040)1AB!", "GS1 AI (7040): ! is not an importer index (a letter, digit, - or _) "
                   "(component 4 of N1 X1 X1 X1)"},
    // sets 39 and 64 with their linters passing
    {"(8010)9501101#AB-1/2", nullptr},
    {"(8030)ab-_cd==", nullptr},
};

// The date entries test both sides of the leap year rule: 20000229 exists and 19000229 does not,
// since a century year must divide by 400. Day 00 passes for (17) but not for (7006). In 0302
// piece 3 of 2 is refused, though each half would be a possible number by itself.
TEST(Gs1Parse, LintersAcceptGoodAndRefuseBadData) {
    for (const LintCase &c : kLintCases) {
        const Parsed p = Parse(c.bracketed);
        // A null message marks an entry that must pass. For the others the status, the exact
        // message and the AI are checked, and the loop carries on after a failure, so one run
        // shows every entry that is wrong.
        if (c.message == nullptr) {
            EXPECT_EQ(p.status, QR_GS1_OK) << c.bracketed << ": " << p.messages;
        } else {
            EXPECT_EQ(p.status, QR_GS1_INVALID) << c.bracketed;
            EXPECT_EQ(p.messages, c.message) << c.bracketed;
            const std::string bracketed = c.bracketed;
            // Takes the digits between the first brackets: in "(8018)9501..." the closing bracket
            // is at index 5, so 4 characters from index 1 give "8018".
            EXPECT_EQ(p.ai, bracketed.substr(1, bracketed.find(')') - 1)) << c.bracketed;
        }
    }
}

// QR_GS1_NO_CHECK skips the linters, not the syntax.
TEST(Gs1Parse, NoCheckSkipsTheLintersOnly) {
    // The same table, with every entry now expected to pass, whatever its message says. This is
    // what shows that those messages come from the linters and not from the syntax checks.
    for (const LintCase &c : kLintCases) {
        const Parsed p = Parse(c.bracketed, QR_GS1_NO_CHECK);
        EXPECT_EQ(p.status, QR_GS1_OK) << c.bracketed << ": " << p.messages;
    }
    // With the flag set, a letter among digits, an unknown AI and data that are too long are still
    // refused. These three rules shape the element string itself, so they are not part of what the
    // flag turns off.
    EXPECT_EQ(Failure("(01)0950110153000A", QR_GS1_NO_CHECK), "GS1 AI (01): 'A' is not a digit");
    EXPECT_EQ(Failure("(011)1", QR_GS1_NO_CHECK),
              "GS1 AI (011): no such AI in the GS1 Syntax Dictionary");
    EXPECT_EQ(Failure("(30)123456789", QR_GS1_NO_CHECK),
              "GS1 AI (30): 9 characters of data where it takes at most 8");
}

// req= and ex= are warnings, one line each, the text still valid.
TEST(Gs1Parse, PairingsNotMetAreWarnings) {
    // Within a requirement '+' joins AIs that must all be there, and the listed groups are
    // alternatives. (250) with (01) alone still warns, and adding (21) completes the group
    // (01)+(21). A pattern such as (31nn) is met by any AI of its range, here (3103).
    const struct {
        const char *bracketed;
        const char *warnings;
    } kCases[] = {
        {"(01)09501101530003(17)270101(10)AB-123", ""},
        {"(00)106141411234567897", ""},
        {"(10)AB-123", "GS1 AI (10): requires (01), (02), (03), (8006) or (8026) with it\n"},
        {"(250)X(01)09501101530003", "GS1 AI (250): requires (01)+(21), (03)+(21) or "
                                     "(8006)+(21) with it\n"},
        {"(250)X(01)09501101530003(21)1", ""},
        {"(3920)12(01)09501101530003", "GS1 AI (3920): requires (01)+(30), (01)+(31nn), "
                                       "(01)+(32nn), (01)+(35nn) or (01)+(36nn) with it\n"},
        {"(3920)12(01)09501101530003(3103)000189", ""},
        {"(01)09501101530003(255)9501101530003", "GS1 AI (01): must not appear with (255)\n"},
        // each excluded pair once, whichever names the other
        {"(01)09501101530003(3100)000001(3102)000001",
         "GS1 AI (3100): must not appear with (3102)\n"},
        {"(01)09501101530003(3103)000001(3103)000001", ""},
        {"(4330)001234(4331)001234(00)106141411234567897",
         "GS1 AI (4330): must not appear with (4331)\n"},
        // one line for each AI, however often it appears
        {"(21)1(21)1", "GS1 AI (21): requires (01), (03) or (8006) with it\n"},
        {"(21)1(235)X(01)09501101530003", "GS1 AI (21): must not appear with (235)\n"},
    };
    for (const auto &c : kCases) {
        // Exclusions are reported once for a pair: (3100) names (3102), and no second line says
        // the reverse. The same AI given twice, as with (3103), does not exclude itself.
        const Parsed p = Parse(c.bracketed);
        EXPECT_EQ(p.status, QR_GS1_OK) << c.bracketed;
        EXPECT_EQ(p.messages, c.warnings) << c.bracketed;
        // With a valid text the buffer holds nothing but warnings, each ended by a line feed, so
        // counting line feeds must give the reported number.
        EXPECT_EQ(p.warnings, std::count(p.messages.begin(), p.messages.end(), '\n'))
            << c.bracketed;
    }
}

// The buffers as the header states: text_length + 1 bytes always hold the
// element string; warnings are whole lines and counted even when not written.
TEST(Gs1Parse, KeepsWithinTheBuffersGiven) {
    // The text has 10 characters and the call gets 11 bytes, the least that the rule allows. The
    // result needs 8 of them: "10A", FNC1, "10B" and the terminator.
    const std::string text = "(10)A(10)B";
    char elements[16];
    char messages[QR_GS1_MESSAGE_SIZE * 2];
    qr_gs1_result result{};
    ASSERT_EQ(qr_gs1_parse(text.data(), text.size(), 0, elements, text.size() + 1, messages,
                           sizeof messages, &result),
              QR_GS1_OK);
    EXPECT_EQ(std::string(elements, result.length), "10A\x1D"
                                                    "10B");
    EXPECT_EQ(std::string(messages), "GS1 AI (10): requires (01), (02), (03), (8006) or "
                                     "(8026) with it\n");
    // Too small: nothing written beyond an empty string.
    char small[6] = "xxxxx";
    // Six bytes cannot hold those 8, so the status is QR_GS1_BUFFER. The first byte becomes the
    // terminator and the 'x' behind it must survive, which shows that no partial element string
    // was written.
    EXPECT_EQ(qr_gs1_parse(text.data(), text.size(), 0, small, sizeof small, messages,
                           sizeof messages, &result),
              QR_GS1_BUFFER);
    EXPECT_EQ(std::string(small), "");
    EXPECT_EQ(small[1], 'x');
    // Messages too small for the warning line: none written, one counted.
    char few[20] = "yyyyyyyyyyyyyyyyyyy";
    // The warning is much longer than 20 bytes. Lack of room for warnings is no error: the status
    // stays QR_GS1_OK, the line is left out whole, and the count of 1 tells the caller that
    // something was not shown.
    ASSERT_EQ(qr_gs1_parse(text.data(), text.size(), 0, elements, sizeof elements, few, sizeof few,
                           &result),
              QR_GS1_OK);
    EXPECT_EQ(result.warnings, 1U);
    EXPECT_EQ(std::string(few), "");
    // A failure line cut to the capacity, still terminated.
    ASSERT_EQ(qr_gs1_parse("(011)1", 6, 0, elements, sizeof elements, few, sizeof few, &result),
              QR_GS1_INVALID);
    // A refusal is cut where a warning is dropped, so the caller always gets the start of the
    // reason: 19 characters and the terminator fill the 20 bytes. The AI in the result has its own
    // room and is complete.
    EXPECT_EQ(std::string(few), "GS1 AI (011): no su");
    EXPECT_EQ(std::string(result.ai), "011");
    // No message buffer at all.
    EXPECT_EQ(qr_gs1_parse("(011)1", 6, 0, elements, sizeof elements, nullptr, 0, &result),
              QR_GS1_INVALID);
    // Arguments it cannot use.
    EXPECT_EQ(qr_gs1_parse(nullptr, 1, 0, elements, sizeof elements, nullptr, 0, &result),
              QR_GS1_ARGUMENT);
    // An element buffer is needed even if only the verdict matters, and a null one of size 0 is
    // refused.
    EXPECT_EQ(qr_gs1_parse("(10)A", 5, 0, nullptr, 0, nullptr, 0, &result), QR_GS1_ARGUMENT);
    // The flag value 2 is not one the parser knows. It is refused and not ignored, so a caller
    // cannot believe that an option took effect when it did not.
    EXPECT_EQ(qr_gs1_parse("(10)A", 5, 2, elements, sizeof elements, nullptr, 0, &result),
              QR_GS1_ARGUMENT);
    // A null message buffer is accepted with capacity 0, as in the call further up, but not with a
    // capacity that claims room.
    EXPECT_EQ(qr_gs1_parse("(10)A", 5, 0, elements, sizeof elements, nullptr, 1, &result),
              QR_GS1_ARGUMENT);
    EXPECT_EQ(qr_gs1_parse("(10)A", 5, 0, elements, sizeof elements, nullptr, 0, nullptr),
              QR_GS1_ARGUMENT);
}

// Many distinct AIs with every warning: each line shorter than
// QR_GS1_MESSAGE_SIZE, and the bound of the header holds them all.
TEST(Gs1Parse, WarningLinesFitTheStatedBound) {
    // Strings together AIs that mostly stand without the partners they require, and adds (255),
    // which excludes (01). The data are valid, so the only messages are warnings, and there are
    // more than five of them.
    const std::string text = "(8030)A(3920)1(3930)9781(250)X(7022)X(427)X(8041)123456789012345"
                             "(3950)123456(01)09501101530003(255)9501101530003";
    // The first parse has ample room and serves to learn the number of warnings. The second gets
    // just the room that the bound allows for that number.
    const Parsed counted = Parse(text);
    ASSERT_EQ(counted.status, QR_GS1_OK) << counted.messages;
    ASSERT_GT(counted.warnings, 5U);
    std::vector<char> elements(text.size() + 1);
    // One QR_GS1_MESSAGE_SIZE for each warning and one byte for the terminator. If a line were
    // longer than the bound allows, some line might not fit, and the count of written lines would
    // fall below result.warnings.
    std::vector<char> messages(counted.warnings * QR_GS1_MESSAGE_SIZE + 1);
    qr_gs1_result result{};
    ASSERT_EQ(qr_gs1_parse(text.data(), text.size(), 0, elements.data(), elements.size(),
                           messages.data(), messages.size(), &result),
              QR_GS1_OK);
    const std::string lines = messages.data();
    EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')), result.warnings);
    for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        // The + 1 counts the line feed. Staying below QR_GS1_MESSAGE_SIZE leaves a byte for the
        // terminator, so a buffer of that size can hold any one of these lines.
        EXPECT_LT(end - at + 1, static_cast<size_t>(QR_GS1_MESSAGE_SIZE)) << lines.substr(at);
    }
}

} // namespace

namespace {

// Texts of brackets, digits and characters of every set (and outside them),
// from a fixed seed: every one is valid or refused, within the buffers of
// the exact sizes the header names (the sanitizer build checks the bounds).
TEST(Gs1Parse, AnyTextStaysWithinTheStatedBuffers) {
    // Brackets and some digits appear several times, which makes them more likely and gives more
    // texts that look like AIs. FNC1, the byte 0x80 and the space are characters that GS1 data may
    // not contain.
    static const char kAlphabet[] = "(((())))0123456789017310AZaz%#=/-_!\x1D\x80 ";
    // The generator is written out here and starts from a constant, so every run and every
    // platform with 32-bit unsigned integers sees the same texts, and a failure can be repeated.
    unsigned state = 12345;
    auto next = [&state](unsigned range) {
        // The multiplication is meant to wrap, which is well defined for unsigned integers. The
        // upper bits are used because the low bits of such a generator repeat after a short
        // period.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    size_t valid = 0;
    for (int round = 0; round < 20000; ++round) {
        // Half of the texts begin with a bracket, because a text that does not is refused at its
        // first character and would leave the rest of the parser untested.
        std::string text = round % 2 == 0 ? "(" : "";
        // Gives 0 to 47 further characters, so an odd round can also produce the empty text.
        const unsigned length = next(48);
        for (unsigned i = 0; i < length; ++i) {
            // The - 1 leaves out the terminator of the literal, which sizeof counts.
            text += kAlphabet[next(sizeof kAlphabet - 1)];
        }
        // Both buffers are allocated anew at exactly the stated size, so a sanitizer sees a write
        // even one byte past the end. A larger buffer kept between rounds would hide it.
        std::vector<char> elements(text.size() + 1);
        std::vector<char> messages(QR_GS1_MESSAGE_SIZE);
        qr_gs1_result result{};
        // Every third round turns the linters off. Since 3 and 2 share no factor, the flag meets
        // both texts with a forced opening bracket and texts without one.
        const int status = qr_gs1_parse(text.data(), text.size(),
                                        round % 3 == 0 ? QR_GS1_NO_CHECK : 0, elements.data(),
                                        elements.size(), messages.data(), messages.size(), &result);
        // QR_GS1_BUFFER and QR_GS1_ARGUMENT count as failures here: the sizes are those that must
        // always be enough, and the arguments are in order.
        ASSERT_TRUE(status == QR_GS1_OK || status == QR_GS1_INVALID) << qrtest::Printable(text);
        // The output cannot outgrow the text: each AI loses its two brackets and gains at most one
        // FNC1.
        ASSERT_LE(result.length, text.size());
        ASSERT_EQ(elements[result.length], '\0');
        valid += status == QR_GS1_OK ? 1 : 0;
    }
    // Random texts could all be refused, and the loop would then say nothing about the writing of
    // element strings. At least one valid text is required to rule that out.
    EXPECT_GT(valid, 0U);
}

} // namespace
