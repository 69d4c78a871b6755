// qr-encode and qr-render with every member of the QR family: the options of
// Micro QR, rMQR, GS1 and structured append as a user gives them, their
// refusals, and round trips of what the programs write through zxing-wasm,
// which reads the version, level, sequence and content type back.
#include "decode_wasm.h"
#include "oracles.h"
#include "process.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using qrtest::ProcessResult;
using qrtest::WasmSymbol;

const std::string kUsage = "Usage: qr-encode [OPTIONS] [TEXT]\n"
                           "Try 'qr-encode --help' for more information.\n";

class Families : public ::testing::Test {
  public:
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    ProcessResult Encode(const std::vector<std::string> &args) {
        qrtest::ProcessOptions options;
        options.cwd = directory_.path();
        return qrtest::RunProcess(QR_ENCODE_PATH, args, options);
    }

    ProcessResult Render(const std::vector<std::string> &args) {
        qrtest::ProcessOptions options;
        options.cwd = directory_.path();
        return qrtest::RunProcess(QR_RENDER_PATH, args, options);
    }

    std::vector<std::string> Files() const {
        return qrtest::ListDir(directory_.path());
    }

    // The symbols zxing-wasm reads in each file, PNG or SVG (rasterised).
    std::vector<std::vector<WasmSymbol>> Read(const std::vector<std::string> &names) {
        std::vector<std::string> paths;
        for (const std::string &name : names) {
            std::string path = Path(name);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) {
                path += ".png";
                qrtest::WriteFile(path, rendertest::RasteriseSvg(qrtest::ReadFile(Path(name))));
            }
            paths.push_back(path);
        }
        return qrtest::DecodeWasmFiles(paths);
    }

  private:
    qrtest::TempDir directory_;
};

#define SKIP_WITHOUT_WASM()                                                                        \
    do {                                                                                           \
        const std::string why = qrtest::WasmReaderUnavailable();                                   \
        if (!why.empty()) {                                                                        \
            GTEST_SKIP() << why;                                                                   \
        }                                                                                          \
    } while (0)

// Options that cannot go together, or values a family does not have: status
// 1, the usage line, and nothing written.
TEST_F(Families, ConflictingOptionsAreRefusedBeforeAnythingIsWritten) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } kCases[] = {
        {{"--micro", "--rmqr", "x"}, "'--micro' and '--rmqr' ask for different symbols"},
        {{"--micro", "-v", "5", "x"}, "'--micro' and '-v 5' ask for different symbols"},
        {{"-v", "M2", "--rmqr", "x"}, "'-v M2' and '--rmqr' ask for different symbols"},
        {{"-v", "R8x43", "x"},
         "option '-v' takes a version 1 to 40, M1 to M4 (Micro QR) or an "
         "rMQR size R7x43 to R17x139, not 'R8x43'"},
        {{"-v", "M5", "x"}, "not 'M5'"},
        {{"-v", "41", "x"}, "not '41'"},
        {{"-v", "M2", "-l", "H", "x"}, "Micro QR has levels L, M and Q, not H"},
        {{"--rmqr", "-l", "L", "x"}, "rMQR has levels M and H, not L"},
        {{"-v", "R13x77", "-l", "Q", "x"}, "rMQR has levels M and H, not Q"},
        {{"--micro", "--mask", "4", "x"}, "Micro QR has masks 0 to 3, not 4"},
        {{"--rmqr", "--mask", "1", "x"}, "rMQR has one mask, 0, not 1"},
        {{"--structured", "--micro", "x"}, "--structured needs QR Code symbols, not Micro QR"},
        {{"--structured", "-v", "R7x43", "x"}, "--structured needs QR Code symbols, not rMQR"},
        {{"--gs1", "--micro", "(01)09501101530003"},
         "--gs1: Micro QR cannot carry GS1 data (it has no FNC1)"},
        {{"--gs1", "--eci", "(01)09501101530003"}, "--gs1 and --eci exclude each other"},
        {{"--gs1", "--aim", "37", "(01)09501101530003"}, "--gs1 and --aim exclude each other"},
        {{"--aim", "37", "--micro", "x"}, "--aim: Micro QR cannot carry AIM data (it has no FNC1)"},
        {{"--aim", "7", "x"}, "two digits 00 to 99 or one letter, not '7'"},
        {{"--aim", "100", "x"}, "two digits 00 to 99 or one letter, not '100'"},
        {{"--aim", "ab", "x"}, "two digits 00 to 99 or one letter, not 'ab'"},
        {{"--aim", "%", "x"}, "two digits 00 to 99 or one letter, not '%'"},
        {{"--micro", "--eci", "x"}, "--eci: Micro QR cannot name a character set"},
    };
    for (const auto &c : kCases) {
        const ProcessResult result = Encode(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find("qr-encode: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(kUsage), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(Files().empty());
}

// --mode: the whole text as one segment of the mode. A bad name or
// --structured is a usage problem (status 1); a text that the mode cannot
// write is the text's (status 2, no file); the symbols read back as typed.
TEST_F(Families, ModeForcesOneSegmentOrRefusesTheText) {
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--mode", "bits", "x"}, {"--mode", "byte", "--structured", "x"}}) {
        const ProcessResult result = Encode(args);
        EXPECT_EQ(result.status, 1) << args[1];
        EXPECT_NE(result.err.find(kUsage), std::string::npos) << result.err;
    }
    const struct {
        std::string mode, text, message;
    } kRefused[] = {
        {"numeric", "12a", "--mode numeric: the text has a character that the mode cannot write"},
        {"alphanumeric", "ab", "(it writes 0-9, A-Z, space and $%*+-./: only)"},
        {"kanji", "ab", "--mode kanji: the text has a character"},
    };
    for (const auto &c : kRefused) {
        const ProcessResult result = Encode({"--mode", c.mode, "-o", "x.png", c.text});
        EXPECT_EQ(result.status, 2) << c.mode;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_TRUE(Files().empty());

    const std::string plain = Encode({"-t", "bitmap", "0123456789"}).out;
    const std::string bytes = Encode({"-t", "bitmap", "--mode", "byte", "0123456789"}).out;
    EXPECT_EQ(Encode({"-t", "bitmap", "--mode", "numeric", "0123456789"}).out, plain);
    EXPECT_NE(bytes, plain);
    EXPECT_EQ(bytes.size(), plain.size()); // both version 1
    SKIP_WITHOUT_WASM();
    ASSERT_EQ(Encode({"--mode", "byte", "-o", "b.png", "0123456789"}).status, 0);
    ASSERT_EQ(
        Encode({"--mode", "kanji", "--micro", "-o", "k.png", "\xE7\x82\xB9\xE8\x8C\x97"}).status,
        0);
    const auto read = Read({"b.png", "k.png"});
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].size(), 1u);
    EXPECT_EQ(read[0][0].bytes, "0123456789");
    ASSERT_EQ(read[1].size(), 1u);
    EXPECT_EQ(read[1][0].bytes, "\x93\x5F\xE4\xAA"); // Shift JIS in Kanji mode
    EXPECT_EQ(read[1][0].format, "MicroQRCode");
}

// --structured pictures cannot follow one another on standard output.
TEST_F(Families, StructuredPicturesNeedFiles) {
    const ProcessResult result = Encode({"--structured", "-t", "svg", "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "qr-encode: --structured writes svg only to files, one a symbol: give "
                          "-o PATH\n");
    EXPECT_EQ(result.out, "");
}

// A malformed GS1 text is the text's fault: status 2, the AI named.
TEST_F(Families, MalformedGs1IsRefusedNamingTheAi) {
    const struct {
        std::string text;
        std::string message;
    } kCases[] = {
        {"(01)123", "(01)"},
        {"(17)2701", "(17)"},
        {"(0A)12", "0A"},
        {"01)09501101530003", ""},
    };
    for (const auto &c : kCases) {
        const ProcessResult result = Encode({"--gs1", "-o", "code.png", c.text});
        EXPECT_EQ(result.status, 2) << c.text;
        EXPECT_EQ(result.err.rfind("qr-encode: ", 0), 0U) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find(kUsage), std::string::npos) << result.err;
    }
    EXPECT_TRUE(Files().empty());
}

// Checked by the GS1 Syntax Dictionary: what readers would show as other
// AIs, and wrong content, are status 2 with one line naming the AI and rule.
TEST_F(Families, Gs1TextBreakingTheDictionaryIsRefused) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } kCases[] = {
        {{"(011)1234567890123"},
         "qr-encode: GS1 AI (011): no such AI in the GS1 Syntax Dictionary\n"},
        {{"(310)0001234"}, "qr-encode: GS1 AI (310): no such AI in the GS1 Syntax Dictionary\n"},
        {{"(30)123456789012345678901234567890"},
         "qr-encode: GS1 AI (30): 30 characters of data where it takes at most 8\n"},
        {{"(01)09501101530004"}, "qr-encode: GS1 AI (01): check digit 4, expected 3\n"},
        {{"(01)09501101530003(17)270229"},
         "qr-encode: GS1 AI (17): 270229 is not a date YYMMDD (or YYMM00)\n"},
        // --gs1-no-check skips the content checks, not the syntax.
        {{"--gs1-no-check", "(7001)123"},
         "qr-encode: GS1 AI (7001): 3 characters of data where it needs 13\n"},
        // --gs1-strict: a pairing not met is the failure.
        {{"--gs1-strict", "(10)AB-123(17)270101"},
         "qr-encode: GS1 AI (10): requires (01), (02), (03), (8006) or (8026) with it "
         "(--gs1-strict)\n"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"--gs1", "-o", "code.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = Encode(args);
        EXPECT_EQ(result.status, 2) << c.args.back();
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(Files().empty());
}

// Pairings not met warn on standard error and the symbol is written;
// --gs1-no-check writes data with a wrong check digit; both options need --gs1.
TEST_F(Families, Gs1WarningsAndChecksAsAsked) {
    ProcessResult result = Encode({"--gs1", "-o", "a.png", "(10)AB-123(21)X7"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "qr-encode: warning: GS1 AI (10): requires (01), (02), (03), (8006) or (8026) with "
              "it\n"
              "qr-encode: warning: GS1 AI (21): requires (01), (03) or (8006) with it\n");
    result = Encode({"--gs1", "--gs1-strict", "-o", "b.png", "(01)09501101530003(10)AB-123"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    result = Encode({"--gs1", "--gs1-no-check", "-o", "c.png", "(01)09501101530004"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    for (const char *option : {"--gs1-strict", "--gs1-no-check"}) {
        result = Encode({option, "-o", "d.png", "(01)09501101530003"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "qr-encode: " + std::string(option) +
                                  " applies to GS1 data: give --gs1\n" + kUsage);
    }
}

// One symbol as a test expects zxing-wasm to read it.
struct RoundTripCase {
    std::vector<std::string> args;
    std::string text;
    std::string format;
    std::string version; // empty: any
    std::string level;   // empty: any
};

// Each case through each picture qr-encode writes (PNG, SVG, and the bitmap
// drawn by qr-render from its byte count alone): zxing-wasm reads the same
// bytes, the family, version and level expected.
void ExpectRoundTrips(Families &test, const std::vector<RoundTripCase> &cases) {
    std::vector<std::string> names;
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const char *type : {"png", "svg"}) {
            const std::string name = "code" + std::to_string(i) + "." + type;
            std::vector<std::string> args = cases[i].args;
            args.insert(args.end(), {"-o", name, cases[i].text});
            const ProcessResult result = test.Encode(args);
            ASSERT_EQ(result.status, 0) << name << ": " << result.err;
            names.push_back(name);
        }
        std::vector<std::string> args = cases[i].args;
        const std::string bitmap = "code" + std::to_string(i) + ".bin";
        args.insert(args.end(), {"-t", "bitmap", "-o", bitmap, cases[i].text});
        ASSERT_EQ(test.Encode(args).status, 0);
        const std::string rendered = "rendered" + std::to_string(i) + ".png";
        const ProcessResult render = test.Render({"-o", rendered, bitmap});
        ASSERT_EQ(render.status, 0) << render.err;
        names.push_back(rendered);
    }
    const std::vector<std::vector<WasmSymbol>> read = test.Read(names);
    ASSERT_EQ(read.size(), names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const RoundTripCase &c = cases[k / 3];
        ASSERT_EQ(read[k].size(), 1U) << names[k];
        EXPECT_EQ(read[k][0].bytes, c.text) << names[k];
        EXPECT_EQ(read[k][0].format, c.format) << names[k];
        if (!c.version.empty()) {
            EXPECT_EQ(read[k][0].version, c.version) << names[k];
        }
        if (!c.level.empty()) {
            EXPECT_EQ(read[k][0].ecLevel, c.level) << names[k];
        }
    }
}

TEST_F(Families, MicroQrRoundTripsThroughEveryPicture) {
    SKIP_WITHOUT_WASM();
    ExpectRoundTrips(*this,
                     {
                         {{"-v", "M1", "-l", "L"}, "12345", "MicroQRCode", "M1", ""},
                         {{"--micro"}, "HELLO", "MicroQRCode", "M2", "M"},
                         // 12 bytes leave room for level M in M4: boosted.
                         {{"--micro", "-l", "L"}, "hello, micro", "MicroQRCode", "M4", "M"},
                         {{"--micro", "-l", "Q", "--no-boost"}, "123", "MicroQRCode", "M4", "Q"},
                         {{"-v", "m3", "--mask", "2"}, "abc", "MicroQRCode", "M3", ""},
                     });
}

TEST_F(Families, RmqrRoundTripsThroughEveryPicture) {
    SKIP_WITHOUT_WASM();
    ExpectRoundTrips(*this, {
                                {{"--rmqr"}, "HELLO WORLD", "RMQRCode", "", "M"},
                                {{"-v", "R11x27"}, "12345", "RMQRCode", "R11x27", ""},
                                {{"-v", "R17x139", "-l", "H"},
                                 "https://example.org/a/longer/path",
                                 "RMQRCode",
                                 "R17x139",
                                 "H"},
                                {{"-v", "r7x43"}, "1234", "RMQRCode", "R7x43", ""},
                            });
}

// GS1 in the bracketed form: element strings with FNC1 after variable-length
// AIs, read back as GS1 content with the symbology identifier ]Q3.
TEST_F(Families, Gs1RoundTripsAsGs1Content) {
    SKIP_WITHOUT_WASM();
    const struct {
        std::vector<std::string> args;
        std::string text;
        std::string elements;
        std::string format;
    } kCases[] = {
        {{},
         "(01)09501101530003(17)270101(10)AB-123",
         "01095011015300031727010110AB-123",
         "QRCode"},
        {{},
         "(10)AB-123(17)270101",
         "10AB-123\x1D"
         "17270101",
         "QRCode"},
        {{"-l", "H"},
         "(01)09501101530003(10)abc%12(21)X%Y",
         "010950110153000310abc%12\x1D"
         "21X%Y",
         "QRCode"},
        // Texts that pass the linters: check digits and characters, dates
        // and times, country and currency codes, IBAN, piece of total,
        // percent encoding, latitude and longitude, yes/no.
        {{},
         "(00)106141411234567897(4321)1(4307)DE(4309)18000000003600000000(4300)ACME%20Corp",
         "00106141411234567897"
         "43211\x1D"
         "4307DE\x1D"
         "430918000000003600000000\x1D"
         "4300ACME%20Corp",
         "QRCode"},
        {{},
         "(01)09501101530003(3912)9781234(8008)270101235959(422)276(17)280229",
         "0109501101530003"
         "39129781234\x1D"
         "8008270101235959\x1D"
         "422276\x1D"
         "17280229",
         "QRCode"},
        {{},
         "(8013)1987654Ad4X4bL5ttr2310c2K(8006)095011015300030102(415)9501101530003"
         "(8007)GB82WEST12345698765432(8020)REF-1",
         "80131987654Ad4X4bL5ttr2310c2K\x1D"
         "8006095011015300030102\x1D"
         "4159501101530003"
         "8007GB82WEST12345698765432\x1D"
         "8020REF-1",
         "QRCode"},
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const std::string name = "gs1-" + std::to_string(i) + ".png";
        std::vector<std::string> args = kCases[i].args;
        args.insert(args.end(), {"--gs1", "-o", name, kCases[i].text});
        const ProcessResult result = Encode(args);
        ASSERT_EQ(result.status, 0) << result.err;
        names.push_back(name);
    }
    const std::vector<std::vector<WasmSymbol>> read = Read(names);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(read[i].size(), 1U) << names[i];
        EXPECT_EQ(read[i][0].bytes, kCases[i].elements) << names[i];
        EXPECT_EQ(read[i][0].format, kCases[i].format) << names[i];
        EXPECT_EQ(read[i][0].contentType, "GS1") << names[i];
        EXPECT_EQ(read[i][0].symbologyIdentifier, "]Q3") << names[i];
    }
}

// AIM application data: FNC1 in second position after the application
// indicator, which readers give before the data, with the identifier ]Q5.
TEST_F(Families, AimRoundTripsWithItsApplicationIndicator) {
    SKIP_WITHOUT_WASM();
    const struct {
        std::string id;
        std::string text;
        std::string read;
    } kCases[] = {
        {"37", "PART 77-A%", "37PART 77-A%"},
        {"A", "lot 5", "Alot 5"},
        {"z", "12345678901234567890", "z12345678901234567890"},
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        names.push_back("aim-" + std::to_string(i) + ".png");
        const ProcessResult result =
            Encode({"--aim", kCases[i].id, "-o", names.back(), kCases[i].text});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    const std::vector<std::vector<WasmSymbol>> read = Read(names);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(read[i].size(), 1U) << names[i];
        EXPECT_EQ(read[i][0].bytes, kCases[i].read) << names[i];
        EXPECT_EQ(read[i][0].symbologyIdentifier, "]Q5") << names[i];
    }
}

// GS1 in an rMQR symbol.
TEST_F(Families, Gs1RoundTripsInRmqr) {
    SKIP_WITHOUT_WASM();
    ASSERT_EQ(Encode({"--rmqr", "--gs1", "-o", "gs1.png", "(01)09501101530003(10)ABC123"}).status,
              0);
    const std::vector<std::vector<WasmSymbol>> read = Read({"gs1.png"});
    ASSERT_EQ(read[0].size(), 1U);
    EXPECT_EQ(read[0][0].bytes, "010950110153000310ABC123");
    EXPECT_EQ(read[0][0].format, "RMQRCode");
    EXPECT_EQ(read[0][0].contentType, "GS1");
    EXPECT_EQ(read[0][0].symbologyIdentifier, "]Q3");
}

// GS1 data split over a structured append sequence: each symbol carries
// FNC1, and the parts read back into the element string.
TEST_F(Families, Gs1SplitsIntoAStructuredSequence) {
    SKIP_WITHOUT_WASM();
    std::string typed = "(01)09501101530003";
    std::string elements = "0109501101530003";
    for (int k = 0; k < 6; ++k) {
        typed += "(10)LOT-" + std::to_string(k) + "-abcdefgh";
        elements += "10LOT-" + std::to_string(k) + "-abcdefgh" + (k < 5 ? "\x1D" : "");
    }
    const ProcessResult result =
        Encode({"--gs1", "--structured", "-v", "2", "-o", "seq.png", typed});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    for (int i = 1; qrtest::FileExists(Path("seq-0" + std::to_string(i) + ".png")); ++i) {
        names.push_back("seq-0" + std::to_string(i) + ".png");
    }
    ASSERT_GE(names.size(), 2U);
    const std::vector<std::vector<WasmSymbol>> read = Read(names);
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(read[i].size(), 1U) << names[i];
        EXPECT_EQ(read[i][0].symbologyIdentifier, "]Q3") << names[i];
        EXPECT_EQ(read[i][0].sequenceSize, static_cast<int>(names.size()));
        EXPECT_EQ(read[i][0].sequenceIndex, static_cast<int>(i));
        joined += read[i][0].bytes;
    }
    EXPECT_EQ(joined, elements);
}

// --structured -o code.png: code-01.png ... each read back with its place in
// the sequence and the same parity, the parts joined into the whole text.
TEST_F(Families, StructuredAppendWritesNumberedFilesThatReadBackWhole) {
    SKIP_WITHOUT_WASM();
    // Version 1 at level L holds 15 bytes after the 20-bit header.
    const struct {
        size_t length;
        size_t parts;
    } kCases[] = {{25, 2}, {70, 5}};
    for (const auto &c : kCases) {
        std::string text;
        for (size_t i = 0; i < c.length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        const std::string stem = "seq" + std::to_string(c.parts);
        const ProcessResult result =
            Encode({"--structured", "-v", "1", "-l", "L", "-o", stem + ".png", text});
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> names;
        for (size_t i = 1; i <= c.parts; ++i) {
            names.push_back(stem + "-0" + std::to_string(i) + ".png");
            ASSERT_TRUE(qrtest::FileExists(Path(names.back()))) << names.back();
        }
        EXPECT_FALSE(qrtest::FileExists(Path(stem + "-0" + std::to_string(c.parts + 1) + ".png")));
        EXPECT_FALSE(qrtest::FileExists(Path(stem + ".png")));
        const std::vector<std::vector<WasmSymbol>> read = Read(names);
        std::string whole;
        for (size_t i = 0; i < c.parts; ++i) {
            ASSERT_EQ(read[i].size(), 1U) << names[i];
            EXPECT_EQ(read[i][0].version, "1") << names[i];
            EXPECT_EQ(read[i][0].sequenceSize, static_cast<int>(c.parts)) << names[i];
            EXPECT_EQ(read[i][0].sequenceIndex, static_cast<int>(i)) << names[i];
            EXPECT_EQ(read[i][0].sequenceId, read[0][0].sequenceId) << names[i];
            whole += read[i][0].bytes;
        }
        EXPECT_EQ(whole, text);

        // The terminal shows the symbols one after another, a blank line
        // between two.
        const ProcessResult shown =
            Encode({"--structured", "-v", "1", "-l", "L", "-t", "ascii", text});
        ASSERT_EQ(shown.status, 0) << shown.err;
        size_t blank = 0;
        for (size_t at = shown.out.find("\n\n"); at != std::string::npos;
             at = shown.out.find("\n\n", at + 1)) {
            ++blank;
        }
        EXPECT_EQ(blank, c.parts - 1);
    }
}

// A sequence that cannot be written whole leaves no file of it: a text too
// long for 16 symbols (status 2), and a part whose file cannot be written
// (status 3).
TEST_F(Families, StructuredFilesAreCompleteOrAbsent) {
    const ProcessResult tooLong =
        Encode({"--structured", "-v", "1", "-l", "H", "-o", "long.png", std::string(200, 'a')});
    EXPECT_EQ(tooLong.status, 2) << tooLong.err;
    EXPECT_NE(tooLong.err.find("too long"), std::string::npos) << tooLong.err;

    // code-02.png is a directory: the second file cannot be written.
    ASSERT_EQ(::mkdir(Path("code-02.png").c_str(), 0755), 0);
    const ProcessResult blocked =
        Encode({"--structured", "-v", "1", "-l", "L", "-o", "code.png", std::string(25, 'a')});
    EXPECT_EQ(blocked.status, 3) << blocked.err;
    EXPECT_NE(blocked.err.find("code-02.png"), std::string::npos) << blocked.err;
    EXPECT_EQ(Files(), std::vector<std::string>({"code-02.png"}));
}

// A text too long for 16 structured symbols is measured as typed: in
// characters, whether it went into the symbols as UTF-8 or converted to
// Shift JIS, in bytes when it is plain ASCII.
TEST_F(Families, StructuredTextTooLongCountsTheCharactersTyped) {
    std::string hiragana, accented;
    for (int i = 0; i < 200; ++i) {
        hiragana += "\xE3\x81\x82"; // Shift JIS 0x82A0 in Kanji mode
        accented += "\xC3\xA9";     // UTF-8 in byte mode
    }
    const struct {
        std::string text, size;
    } kCases[] = {
        {hiragana, "200 characters"},
        {accented, "200 characters"},
        {std::string(200, 'a'), "200 bytes"},
    };
    for (const auto &c : kCases) {
        const ProcessResult result = Encode({"--structured", "-v", "1", "-l", "H", c.text});
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err, "qr-encode: text too long: " + c.size +
                                  ", more than 16 symbols of version 1 hold at level H\n");
        EXPECT_EQ(result.out, "");
    }
}

// What a family cannot hold is the text's fault: status 2 with a message.
TEST_F(Families, TextsAFamilyCannotHoldAreRefused) {
    const struct {
        std::vector<std::string> args;
    } kCases[] = {
        {{"--micro", "-l", "Q", "-o", "a.png", std::string(22, '7')}},
        {{"--micro", "-o", "a.png", std::string(40, 'a')}},
    };
    for (const auto &c : kCases) {
        const ProcessResult result = Encode(c.args);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find("qr-encode: text too long"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(Families, TextsAnRmqrSizeCannotHoldAreRefused) {
    const ProcessResult result = Encode({"-v", "R7x43", "-o", "a.png", std::string(40, 'a')});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.err, "qr-encode: text too long: 40 bytes, more than that rMQR size holds at "
                          "level M\n");
    EXPECT_TRUE(Files().empty());
}

// qr-render learns an rMQR's size from the byte count even where a QR Code
// version has the same count (R11x77 and version 3: 106 bytes), by where the
// finder patterns stand; --size names it outright; a bitmap whose patterns do
// not tell is refused rather than drawn at a guessed size.
TEST_F(Families, RenderTellsSizesThatShareAByteCount) {
    SKIP_WITHOUT_WASM();
    ASSERT_EQ(Encode({"-v", "R11x77", "-t", "bitmap", "-o", "r.bin", "SHARED"}).status, 0);
    ASSERT_EQ(qrtest::ReadFile(Path("r.bin")).size(), 106U);
    ASSERT_EQ(Encode({"-v", "3", "-t", "bitmap", "-o", "q.bin", "SHARED"}).status, 0);
    ASSERT_EQ(qrtest::ReadFile(Path("q.bin")).size(), 106U);
    ASSERT_EQ(Render({"-o", "r.png", "r.bin"}).status, 0);
    ASSERT_EQ(Render({"-o", "q.png", "q.bin"}).status, 0);
    ASSERT_EQ(Render({"--size", "R11x77", "-o", "r2.png", "r.bin"}).status, 0);
    const std::vector<std::vector<WasmSymbol>> read = Read({"r.png", "q.png", "r2.png"});
    const char *kVersions[] = {"R11x77", "3", "R11x77"};
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), 1U) << i;
        EXPECT_EQ(read[i][0].bytes, "SHARED");
        EXPECT_EQ(read[i][0].version, kVersions[i]);
    }

    qrtest::WriteFile(Path("blank.bin"), std::string(106, '\0'));
    const ProcessResult blank = Render({"-o", "blank.png", "blank.bin"});
    EXPECT_EQ(blank.status, 2);
    EXPECT_EQ(blank.err, "qr-render: blank.bin: is 106 bytes, the size of 3 or R11x77, and its "
                         "finder patterns do not tell which: give --size\n");
    EXPECT_FALSE(qrtest::FileExists(Path("blank.png")));

    const ProcessResult badSize = Render({"--size", "R8x43", "r.bin"});
    EXPECT_EQ(badSize.status, 1);
    EXPECT_NE(badSize.err.find("option '--size' takes a version 1 to 40, M1 to M4 or R7x43 to "
                               "R17x139, not 'R8x43'"),
              std::string::npos)
        << badSize.err;
    const ProcessResult wrongSize = Render({"--size", "M2", "r.bin"});
    EXPECT_EQ(wrongSize.status, 2);
    EXPECT_NE(wrongSize.err.find("is 106 bytes, not the 22 of a symbol of 13 x 13 modules"),
              std::string::npos)
        << wrongSize.err;
}

} // namespace
