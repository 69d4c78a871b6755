// qr-encode's bulk outputs and typed contents as a user runs them: a batch
// into one ZIP archive (read back by Python's zipfile, which shares no code
// with libarchive) equals the single commands member for member, in line
// order for any -j; bad templates write nothing; a failed write, SIGINT and
// SIGKILL at an exact write leave the old archive or nothing; --names fills
// the template and refuses unsafe or repeated names; --wifi ... --epc from
// the command line and from --batch lines decode to their exact text, and
// their refusals have one message and their status.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using qrtest::ProcessOptions;
using qrtest::ProcessResult;

// Runs the real qr-encode as a child process in a temporary directory and judges it by what a user
// could see: exit status, messages, the files left behind and the text decoders read back from the
// pictures. A test typically writes its input file there, calls Run with bare file names, compares
// Files with the exact set it expects, and passes the results through Members and Decode. The
// steps of one test share that directory, so files from earlier runs are still there for later
// ones, and some checks depend on that order.
class Bulk : public ::testing::Test {
  protected:
    // The test process itself needs the directory in front of a name. Arguments given to Run
    // don't, because the program is started inside that directory.
    std::string Path(const std::string &name) const {
        return directory_.path() + "/" + name;
    }

    // Returned as a set so that tests can compare for equality without caring about listing order;
    // an unexpected leftover then fails a test just as a missing file does. Only names directly in
    // the directory appear, so a subfolder such as "out" has to be listed separately.
    std::set<std::string> Files() const {
        const std::vector<std::string> names = qrtest::ListDir(directory_.path());
        return std::set<std::string>(names.begin(), names.end());
    }

    ProcessResult Run(const std::vector<std::string> &args, const std::string *input = nullptr) {
        return qrtest::RunInDirectory(QR_ENCODE_PATH, directory_.path(), args, input);
    }

    // The members of a ZIP archive in their order, as Python's zipfile reads
    // them (its CRC check included); "<unreadable>" maps to its complaint.
    std::vector<std::pair<std::string, std::string>> Members(const std::string &archive) {
        // Each member is printed as "NAMELENGTH DATALENGTH " followed by the raw name and data.
        // Both lengths count bytes, the name's after encoding, so pictures holding spaces, digits
        // or newlines can't confuse the parser below. sys.exit with a string prints it to standard
        // error and exits with status 1, which is how a bad member reaches the status check.
        const std::string script =
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "bad = z.testzip()\n"
            "if bad: sys.exit('bad member ' + bad)\n"
            "for i in z.infolist():\n"
            "    data = z.read(i)\n"
            "    sys.stdout.buffer.write(b'%d %d ' % (len(i.filename.encode()), len(data)))\n"
            "    sys.stdout.buffer.write(i.filename.encode() + data)\n";
        const ProcessResult read =
            qrtest::RunProcess("/usr/bin/python3", {"-c", script, Path(archive)});
        std::vector<std::pair<std::string, std::string>> members;
        // A failure becomes a single pseudo-member rather than an empty list, so the caller can
        // still print Python's complaint from members[0].second.
        if (read.status != 0) {
            members.emplace_back("<unreadable>", read.err);
            return members;
        }
        // For a member "1.png" holding "abc" the output is "5 3 1.pngabc": the first number moves
        // `at` from 0 to 2, the second to 4, the name is the 5 bytes at 4, the data the 3 bytes at
        // 9, and `at` ends at 12, where the next header would begin.
        for (size_t at = 0; at < read.out.size();) {
            size_t end = 0;
            const size_t nameLength = std::stoul(read.out.substr(at), &end);
            // stoul reports in `end` how many characters it used; the extra 1 steps over the space
            // after the number.
            at += end + 1;
            const size_t dataLength = std::stoul(read.out.substr(at), &end);
            at += end + 1;
            members.emplace_back(read.out.substr(at, nameLength),
                                 read.out.substr(at + nameLength, dataLength));
            at += nameLength + dataLength;
        }
        return members;
    }

    void SetUp() override {
#ifndef QR_WITH_ZIP
        // Without libarchive the choice goes by the test's name, so a new test that needs ZIP
        // support must have "Zip" or "Archive" in its name, or guard its ZIP part with QR_WITH_ZIP
        // as the --names test does. Skipping in SetUp keeps the test body from running at all.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (name.find("Zip") != std::string::npos || name.find("Archive") != std::string::npos) {
            GTEST_SKIP() << "qr-encode was built without libarchive";
        }
#endif
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    qrtest::TempDir directory_;
};

// The last line gets its newline too, so the result has exactly as many newlines as there are
// entries.
std::string Joined(const std::vector<std::string> &lines) {
    std::string joined;
    for (const std::string &line : lines) {
        joined += line + "\n";
    }
    return joined;
}

// Gives the text only if zbar and zxing-cpp each find exactly one symbol and agree on its content.
// Otherwise it returns a marker in angle brackets, which differs from the expected texts and so
// shows up in the failed comparison.
std::string Decode(const std::string &type, const std::string &content) {
    const qrtest::Decoded decoded = rendertest::Decode(encodetest::ToImage(type, content));
    if (decoded.zbar.size() != 1 || decoded.zxingTexts.size() != 1) {
        return "<no single symbol>";
    }
    if (decoded.zbar[0] != decoded.zxing[0]) {
        return "<zbar read " + qrtest::Printable(decoded.zbar[0]) + ">";
    }
    return decoded.zxingTexts[0];
}

TEST_F(Bulk, FiftyLinesIntoAZipEqualFiftySingleCommands) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 50; ++i) {
        // Every fifth line ends in a UTF-8 "é", so the batch carries non-ASCII text as well as
        // plain URLs.
        lines.push_back("https://example.org/sku/" + std::to_string(i * 7919) +
                        (i % 5 == 0 ? " caf\xC3\xA9" : ""));
    }
    lines[9] = std::string(8000, '9'); // too long: reported, the others written
    qrtest::WriteFile(Path("lines.txt"), Joined(lines));
    ProcessResult run = Run({"--batch", "-j", "4", "-o", "labels.zip/item-#####.png", "lines.txt"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("qr-encode: line 10: text too long"), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"labels.zip", "lines.txt"}));
    const auto members = Members("labels.zip");
    ASSERT_EQ(members.size(), 49U) << members[0].second;
    size_t at = 0;
    for (size_t line = 1; line <= lines.size(); ++line) {
        if (line == 10) {
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "item-%05zu.png", line);
        ASSERT_EQ(members[at].first, name);
        run = Run({"-o", "single.png", lines[line - 1]});
        ASSERT_EQ(run.status, 0) << run.err;
        // Comparing inside EXPECT_TRUE keeps the bytes of two PNG files out of the failure
        // message.
        EXPECT_TRUE(members[at].second == qrtest::ReadFile(Path("single.png"))) << name;
        ++at;
    }
    EXPECT_EQ(Decode("png", members[4].second), lines[4]);

    // Deflated text members: the same archive content for one thread or many.
    for (const char *jobs : {"1", "3"}) {
        run = Run(
            {"--batch", "-j", jobs, "-o", std::string("svg-") + jobs + ".zip/#.svg", "lines.txt"});
        EXPECT_EQ(run.status, 2) << run.err;
    }
    // An existing directory whose name ends in .zip holds files, as before.
    ASSERT_EQ(mkdir(Path("dir.zip").c_str(), 0755), 0);
    // --count 2 ends the batch before the line that is too long, hence status 0 here and not 2.
    run = Run({"--batch", "--count", "2", "-o", "dir.zip/#.png", "lines.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(qrtest::ReadFile(Path("dir.zip/1.png")), members[0].second);
    const auto one = Members("svg-1.zip");
    EXPECT_EQ(one.size(), 49U);
    // This compares names, contents and order as zipfile reports them, not the bytes of the two
    // archives.
    EXPECT_TRUE(one == Members("svg-3.zip"));
    EXPECT_EQ(Decode("svg", one[0].second), lines[0]);
}

// Past 65,535 members the archive needs ZIP64's end records, which
// zipfile reads (the smallest members: packed bitmaps of one digit, version 1).
TEST_F(Bulk, MoreThan65535MembersMakeAZip64Archive) {
    // 65,600 lines are 65 more than a 16-bit member count can express.
    std::string input;
    for (int i = 0; i < 65600; ++i) {
        input += std::to_string(i % 10) + "\n";
    }
    qrtest::WriteFile(Path("digits.txt"), input);
    const ProcessResult run = Run({"--batch", "-t", "bitmap", "-o", "d.zip/#", "digits.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string archive = qrtest::ReadFile(Path("d.zip"));
    EXPECT_NE(archive.find(std::string("PK\x06\x06", 4)), std::string::npos)
        << "no ZIP64 end record";
    const ProcessResult count = qrtest::RunProcess(
        "/usr/bin/python3",
        {"-c",
         "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
         "print(len(z.infolist()), z.infolist()[-1].filename, len(z.read('65600')))",
         Path("d.zip")});
    // 441 bits need 55.125 bytes, so each member is rounded up to 56. The last name, 65600, shows
    // that numbering runs on past the 16-bit limit.
    EXPECT_EQ(count.out, "65600 65600 56\n") /* 21 x 21 bits */ << count.err;
}

TEST_F(Bulk, BadZipTemplatesWriteNothing) {
    qrtest::WriteFile(Path("lines.txt"), "a\nb\n");
    // `says` is a part of the message that tells one refusal from another: an empty part right
    // after "a.zip/" is reported differently from one deeper in the member's name.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } kCases[] = {
        {{"-o", "a.zip/b.zip/#.png"}, "has two folders that end in .zip"},
        {{"-o", "a#.zip/x#.png"}, "belongs in the member's name"},
        {{"-o", "a.zip/../#.png"}, "may not hold an empty, '.' or '..' part"},
        {{"-o", "a.zip//#.png"}, "names no member inside a.zip"},
        {{"-o", "a.zip/x//#.png"}, "may not hold an empty, '.' or '..' part"},
        {{"-o", "a.zip/x.png"}, "holds no '#'"},
        {{"-o", "a.zip/#.gif"}, "cannot tell the type"},
        {{"--skip-existing", "-o", "a.zip/#.png"}, "--skip-existing cannot finish a ZIP archive"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"--batch"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("lines.txt");
        const ProcessResult run = Run(args);
        EXPECT_EQ(run.status, 1) << c.args[c.args.size() - 1];
        EXPECT_EQ(run.err.compare(0, 11, "qr-encode: "), 0) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The first newline must also be the last byte, so the message is exactly one line. On
        // empty output both sides would be npos, so this check relies on the two above it to rule
        // that out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(Files(), std::set<std::string>{"lines.txt"}) << run.err;
    }
}

// A write that fails, SIGINT and SIGKILL at the archive's second write (of
// 64 KiB: the first is whole by then), with an old archive there or not.
TEST_F(Bulk, AnArchiveIsCompleteOrTheOldOneStays) {
    std::string why;
    const std::string strace = qrtest::UsableStrace(why);
    if (strace.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<std::string> lines;
    // The archive has to be big enough to reach a second 64 KiB write, the one being interrupted;
    // with far fewer members the run could end before it.
    for (int i = 0; i < 300; ++i) {
        lines.push_back("https://example.org/asset/" + std::to_string(100000 + i * 7919));
    }
    qrtest::WriteFile(Path("lines.txt"), Joined(lines));
    const std::vector<std::string> args = {"--batch", "-q", "-j",      "2",        "-t",
                                           "svg",     "-o", "a.zip/#", "lines.txt"};
    // The helper returns a description of what went wrong, so an empty string means that no
    // problem was found. The final 2 selects the second write.
    EXPECT_EQ(qrtest::InterruptedOutputProblems(strace, QR_ENCODE_PATH, "qr-encode", args,
                                                directory_.path(), "a.zip", "lines.txt", 2),
              "");
    // Untouched, the same run replaces the old archive whole.
    const ProcessResult run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Members("a.zip").size(), lines.size());
}

TEST_F(Bulk, NamesFillTheTemplateOnceEachAndStayInItsFolder) {
    const std::string input = "A1\thello\n"
                              "B/2\tslash\n"
                              "A1\tagain\n"
                              "..\tup\n"
                              "a..b\tdots\n"
                              "no tab\n"
                              "D\x01\tcontrol\n"
                              "\tempty\n"
                              "C3\tworld\n";
    qrtest::WriteFile(Path("lines.txt"), input);
    ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
    ProcessResult run = Run({"--batch", "--names", "-o", "out/sku-#.png", "lines.txt"});
    EXPECT_EQ(run.status, 2) << run.err;
    // Comparing the whole output fixes the wording, the number and the line order of the seven
    // refusals.
    EXPECT_EQ(run.err, "qr-encode: line 2: the name 'B/2' holds a '/' or '..': a name stays in "
                       "the template's folder (--names)\n"
                       "qr-encode: line 3: the name 'A1' is line 1's already (--names)\n"
                       "qr-encode: line 4: the name '..' holds a '/' or '..': a name stays in "
                       "the template's folder (--names)\n"
                       "qr-encode: line 5: the name 'a..b' holds a '/' or '..': a name stays in "
                       "the template's folder (--names)\n"
                       "qr-encode: line 6: no tab between the name and the text (--names: "
                       "NAME<TAB>TEXT)\n"
                       "qr-encode: line 7: the name holds a control character (--names)\n"
                       "qr-encode: line 8: the name '' names no file (--names)\n");
    const std::vector<std::string> written = qrtest::ListDir(Path("out"));
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()),
              (std::set<std::string>{"sku-A1.png", "sku-C3.png"}));
    // "hello" and not "again": the first line with a name keeps it, and the repeated one doesn't
    // overwrite its file.
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("out/sku-A1.png"))), "hello");
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("out/sku-C3.png"))), "world");

#ifdef QR_WITH_ZIP
    // The same names inside an archive.
    run = Run({"--batch", "--names", "-o", "n.zip/sku-#.png", "lines.txt"});
    EXPECT_EQ(run.status, 2) << run.err;
    const auto members = Members("n.zip");
    ASSERT_EQ(members.size(), 2U);
    EXPECT_EQ(members[0].first, "sku-A1.png");
    EXPECT_EQ(members[1].first, "sku-C3.png");
    EXPECT_TRUE(members[0].second == qrtest::ReadFile(Path("out/sku-A1.png")));
#endif

    run = Run({"--names", "-o", "x.png", "text"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("option '--names' needs --batch"), std::string::npos) << run.err;
}

TEST_F(Bulk, TypedContentsDecodeToTheirExactText) {
    // The expected texts show what is changed on the way. The WIFI password p\a:s,s;w0rd becomes
    // p\\a\:s\,s\;w0rd, phone numbers and the IBAN lose their spaces, and in the mail subject a
    // space, '#' and '&' become %20, %23 and %26.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } kCases[] = {
        {{"--wifi", "ssid=Caf\xC3\xA9;\"Guest\"", "password=p\\a:s,s;w0rd", "hidden=1"},
         "WIFI:T:WPA;S:Caf\xC3\xA9\\;\\\"Guest\\\";P:p\\\\a\\:s\\,s\\;w0rd;H:true;;"},
        {{"--tel", "+1 555 0100"}, "tel:+15550100"},
        {{"--geo", "lat=48.8584", "lon=2.2945"}, "geo:48.8584,2.2945"},
        {{"--sms", "to=+1 555 0100", "body=on my way: 5 min"}, "SMSTO:+15550100:on my way: 5 min"},
        {{"--mailto", "to=info@example.org", "subject=Order #12 & more"},
         "mailto:info@example.org?subject=Order%20%2312%20%26%20more"},
        {{"--mecard", "name=Doe,Jane", "tel=+15550100"}, "MECARD:N:Doe\\,Jane;TEL:+15550100;;"},
        {{"--epc", "name=Red Cross", "iban=BE72 0000 0000 1616", "amount=EUR5"},
         "BCD\n002\n1\nSCT\n\nRed Cross\nBE72000000001616\nEUR5"},
    };
    // Each case overwrites code.png, and the level check after the loop reads what the last one
    // left. The --epc case must therefore stay last.
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"-o", "code.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = Run(args);
        ASSERT_EQ(run.status, 0) << c.args[0] << ": " << run.err;
        EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("code.png"))), c.expected) << c.args[0];
    }
    // EPC069-12: level M exactly, whatever boost would give.
    const qrtest::Decoded epc =
        rendertest::Decode(encodetest::ToImage("png", qrtest::ReadFile(Path("code.png"))));
    ASSERT_EQ(epc.zxingLevels.size(), 1U);
    EXPECT_EQ(epc.zxingLevels[0], "M");

    // --batch: each line's fields separated by tabs.
    qrtest::WriteFile(Path("wifi.txt"),
                      "ssid=one;\tpassword=12345678\nssid=two\tsecurity=nopass\n");
    ProcessResult run = Run({"--batch", "--wifi", "-o", "w-#.png", "wifi.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    // No security was given, yet a password was, so the type is WPA. The ';' in the name is
    // escaped, while the tab only separates fields. The second network, with nopass, has no P
    // field.
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("w-1.png"))), "WIFI:T:WPA;S:one\\;;P:12345678;;");
    EXPECT_EQ(Decode("png", qrtest::ReadFile(Path("w-2.png"))), "WIFI:T:nopass;S:two;;");
}

TEST_F(Bulk, TypedContentRefusalsWriteNothing) {
    // Status 2 goes with field contents that can't be used, status 1 with options or arguments
    // that don't fit together. The refused IBAN differs from the accepted one only in its last
    // digit, so its check digits no longer match.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } kCases[] = {
        {{"--wifi", "ssid=x", "colour=blue"},
         2,
         "qr-encode: --wifi: unknown field 'colour' (wifi takes ssid [password] "
         "[security=WPA|WEP|nopass] [hidden=1])\n"},
        {{"--wifi", "password=12345678"}, 2, "qr-encode: --wifi: field 'ssid' is required"},
        {{"--epc", "name=x", "iban=BE72000000001617"}, 2, "qr-encode: --epc: field 'iban'"},
        {{"--wifi", "--vcard", "name=x"}, 1, "qr-encode: --wifi and --vcard exclude each other"},
        {{"--wifi"}, 1, "qr-encode: --wifi needs its fields as arguments"},
        {{"--wifi", "--gs1", "ssid=x"}, 1, "qr-encode: --wifi and --gs1 exclude each other"},
        {{"--epc", "-l", "H", "name=x", "iban=BE72000000001616"},
         1,
         "qr-encode: --epc needs level M, not H\n"},
        {{"--epc", "--micro", "name=x", "iban=BE72000000001616"},
         1,
         "qr-encode: --epc needs a QR Code symbol"},
        {{"--epc", "-v", "14", "name=x", "iban=BE72000000001616"},
         1,
         "qr-encode: --epc takes versions up to 13, not 14\n"},
        {{"--epc", "--eci", "name=x", "iban=BE72000000001616"},
         1,
         "qr-encode: --epc and --eci exclude each other"},
        {{"--batch", "--wifi", "a.txt", "b.txt"}, 1, "qr-encode: --batch takes one FILE"},
        {{"hello", "world"}, 1, "qr-encode: only one TEXT may be given, not also 'world'"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = {"-o", "code.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = Run(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        // Only the start of the output is compared. Messages that end in a newline here fix the
        // whole first line; the others leave its ending open.
        EXPECT_EQ(run.err.compare(0, c.message.size(), c.message), 0) << run.err;
        // These cases create no input file, so the directory must stay entirely empty.
        EXPECT_EQ(Files(), std::set<std::string>{}) << c.args[0];
    }
}

} // namespace
