// Typed contents through their C interface (qr_content.h): for a table of
// values full of the characters each format escapes, the exact text, read
// back the same by zxing-cpp and zbar from the symbol, and every field given
// back by a parser of the format written here; then the refusals, each
// naming its field, and the buffer and argument rules.
#include "decoders.h"
#include "qr_content.h"
#include "qr_encode.h"
#include "qr_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using FieldList = std::vector<std::pair<std::string, std::string>>;

// The outcome of one build call. The status starts as QR_CONTENT_ARGUMENT, so a value that Build
// has not filled does not pass for a success, and the text stays empty for every status but
// QR_CONTENT_OK.
struct Built {
    int status = QR_CONTENT_ARGUMENT;
    std::string text;
    std::string message;
};

// Turns each pair into the "name=value" string that qr_content_build takes. Order and repeats are
// kept, which is why FieldList is a vector of pairs and not a map: two "to" fields must arrive in
// sequence, and a second "ssid" must arrive at all for its refusal to be tested.
Built Build(int kind, const FieldList &fields) {
    std::vector<std::string> pairs;
    for (const auto &field : fields) {
        pairs.push_back(field.first + "=" + field.second);
    }
    // The pointers are collected only once all the strings stand in place. Taken inside the first
    // loop they could dangle, since a growing vector moves its strings, and a short string keeps
    // its characters inside the object that moves.
    std::vector<const char *> pointers;
    for (const std::string &pair : pairs) {
        pointers.push_back(pair.c_str());
    }
    std::string out(4096, '\0');
    char message[QR_CONTENT_MESSAGE_SIZE];
    size_t length = 0;
    Built built;
    built.status = qr_content_build(kind, pointers.data(), pointers.size(), &out[0], out.size(),
                                    &length, message, sizeof message);
    // The text is cut by the reported length and not at the first NUL, so a wrong length shows up
    // as a wrong text in the comparisons.
    built.text = built.status == QR_CONTENT_OK ? out.substr(0, length) : "";
    built.message = message;
    return built;
}

// The text as zxing-cpp reads it from the symbol (zbar must agree), through
// the text layer as the programs prepare it.
std::string ReadBack(const std::string &content) {
    // The buffer is sized from the byte count of the content. From here on prepared.length counts,
    // not content.size(), because the text layer may write the characters in another encoding with
    // a different number of bytes.
    std::string bytes(QR_TEXT_OUT_BYTES(content.size()), '\0');
    qr_text_result prepared{};
    const qr_text_options settings = qr_text_defaults();
    if (qr_text_prepare(content.data(), content.size(), &settings, &bytes[0], bytes.size(), nullptr,
                        0, &prepared) != QR_TEXT_OK) {
        // Each stage that fails returns a phrase in angle brackets. The caller compares the result
        // with the expected content, so the failed comparison prints which stage went wrong.
        return "<refused by the text layer>";
    }
    qr_options options;
    qr_options_init(&options);
    // The encoder receives bytes only, so the text layer's choice of Kanji mode and ECI has to
    // travel with them. Without these two lines the symbol could announce another character set
    // than the one its bytes are in.
    options.kanji = prepared.kanji;
    options.eci = prepared.eci;
    // The version is not known before encoding, so both buffers are made for the largest one,
    // QR_VERSION_MAX_FULL. The width that qr_encode returns then tells DecodeBitmap how much of
    // the bitmap is used.
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    const int width = qr_encode(&options, bytes.data(), prepared.length, workspace.data(),
                                workspace.size(), bitmap.data(), bitmap.size(), nullptr);
    if (width <= 0) {
        return "<not encoded>";
    }
    const qrtest::Decoded decoded = qrtest::DecodeBitmap(bitmap.data(), width);
    // Both lists must hold exactly one entry before element 0 is read below. A symbol that one
    // reader does not find, or that is found twice, ends here.
    if (decoded.zxingTexts.size() != 1 || decoded.zbar.size() != 1) {
        return "<no single symbol>";
    }
    if (decoded.zbar[0] != decoded.zxing[0]) {
        return "<zbar read " + qrtest::Printable(decoded.zbar[0]) + ">";
    }
    return decoded.zxingTexts[0];
}

// The parsers: each gives back the fields (tag -> values) of its format.
using Parsed = std::map<std::string, std::vector<std::string>>;

// WiFi and MeCard: after the PREFIX, TAG:VALUE; ... ;; with \ escaping.
Parsed ParseEscapedFields(const std::string &text, const std::string &prefix) {
    // On a bad frame the whole text is stored under "<malformed>", a key that the calling test
    // checks for. The size test stands before the look at the last two characters, so the text has
    // room for the prefix and the closing ";;".
    Parsed parsed;
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() < prefix.size() + 2 ||
        text.compare(text.size() - 2, 2, ";;") != 0) {
        parsed["<malformed>"].push_back(text);
        return parsed;
    }
    std::string tag;
    std::string value;
    bool inValue = false;
    // The loop leaves out the last ';'. The first of the two closes the last field, and the second
    // would add an empty value under an empty tag. For "S:open\;;;" the escaped ';' joins the
    // value, the next one stores S = "open;", and the third is not visited.
    for (size_t i = prefix.size(); i < text.size() - 1; ++i) {
        const char c = text[i];
        // The escape is tested before ':' and ';', so an escaped separator becomes part of the
        // value and does not end it. Tags are taken as they stand, without escaping.
        if (c == '\\' && inValue && i + 1 < text.size()) {
            value += text[++i];
        } else if (c == ':' && !inValue) {
            inValue = true;
        } else if (c == ';') {
            parsed[tag].push_back(value);
            tag.clear();
            value.clear();
            inValue = false;
        } else {
            (inValue ? value : tag) += c;
        }
    }
    return parsed;
}

// vCard 3.0: lines unfolded, NAME:VALUE, text values unescaped.
Parsed ParseVcard(const std::string &text) {
    Parsed parsed;
    std::string unfolded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unfolding comes before splitting and unescaping, so a fold is undone wherever it falls
        // in a line. The i += 2 and the loop's own step together pass over the three characters
        // CR, LF and space.
        if (text.compare(i, 3, "\r\n ") == 0) {
            i += 2;
        } else {
            unfolded += text[i];
        }
    }
    size_t at = 0;
    for (size_t end; (end = unfolded.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = unfolded.substr(at, end - at);
        // Only the first colon separates name and value, later ones stay in the value. In a line
        // without a colon, colon + 1 wraps to 0, and the whole line becomes both the name and the
        // value.
        const size_t colon = line.find(':');
        std::string value;
        for (size_t i = colon + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                ++i;
                // An escaped 'n' is a line break, any other escaped character stands for itself:
                // "two\nlines" in the vCard gives two lines, "A\,B" gives "A,B".
                value += line[i] == 'n' ? '\n' : line[i];
            } else {
                value += line[i];
            }
        }
        parsed[line.substr(0, colon)].push_back(value);
    }
    // Text after the last CRLF is kept under its own key, so a card that does not end in CRLF is
    // noticed by the caller and not silently shortened.
    if (at != unfolded.size()) {
        parsed["<unterminated>"].push_back(unfolded.substr(at));
    }
    return parsed;
}

std::string PercentDecode(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// mailto:TO?h=v&h=v, every part percent-decoded: "to" the addresses before
// the '?', split at commas; a body's CRLF read as a line break.
Parsed ParseMailto(const std::string &text) {
    Parsed parsed;
    const size_t query = text.find('?');
    // The 7 is the length of "mailto:". Without a '?' the query position is npos, npos - 7 is
    // still larger than any text, and substr takes everything to the end.
    const std::string to = text.substr(7, query - 7);
    for (size_t at = 0, end;; at = end + 1) {
        // Splitting comes before decoding, so a comma written as %2C would stay inside its
        // address. The loop stores the last piece before it breaks, so a single address is
        // recorded too.
        end = to.find(',', at);
        parsed["to"].push_back(
            PercentDecode(to.substr(at, end == std::string::npos ? end : end - at)));
        if (end == std::string::npos) {
            break;
        }
    }
    // At the top of each round, at stands on the '?' or '&' before a pair. When no further '&'
    // follows, end is npos, the pair runs to the end of the text, and at = end stops the loop.
    for (size_t at = query; at != std::string::npos && at < text.size();) {
        const size_t end = text.find('&', at + 1);
        const std::string pair = text.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        const size_t equals = pair.find('=');
        // The value is decoded after the cuts at '&' and '=', so "Hi%20%26%20bye" stays one value
        // with an '&' in it, and "x%3D1" becomes "x=1" without being split.
        std::string value = PercentDecode(pair.substr(equals + 1));
        for (size_t crlf; (crlf = value.find("\r\n")) != std::string::npos;) {
            value.erase(crlf, 1);
        }
        parsed[pair.substr(0, equals)].push_back(value);
        at = end;
    }
    return parsed;
}

const std::string kNasty = "a\\b;c,d:e\"f g";

// Each case goes through three checks: the exact text, the text read back from a symbol, and the
// fields parsed from it again. The parsers accept some sloppy texts, such as an unescaped ':'
// within a value, so the exact comparison is the one that pins the escaping.
TEST(Content, EachKindIsItsExactTextReadBackAndParsedToItsFields) {
    const struct {
        int kind;
        FieldList fields;
        std::string expected;
    } kCases[] = {
        {QR_CONTENT_WIFI,
         {{"ssid", "Caf\xC3\xA9;Net"}, {"password", kNasty}},
         "WIFI:T:WPA;S:Caf\xC3\xA9\\;Net;P:a\\\\b\\;c\\,d\\:e\\\"f g;;"},
        {QR_CONTENT_WIFI,
         {{"ssid", kNasty}, {"security", "wep"}, {"password", "12345"}, {"hidden", "1"}},
         "WIFI:T:WEP;S:a\\\\b\\;c\\,d\\:e\\\"f g;P:12345;H:true;;"},
        {QR_CONTENT_WIFI, {{"ssid", "open;"}}, "WIFI:T:nopass;S:open\\;;;"},
        {QR_CONTENT_MECARD,
         {{"name", "Doe,John"}, {"tel", "+1 555 0100"}, {"tel", "555"}, {"note", kNasty}},
         "MECARD:N:Doe\\,John;TEL:+1 555 0100;TEL:555;NOTE:a\\\\b\\;c\\,d\\:e\\\"f g;;"},
        {QR_CONTENT_VCARD,
         {{"name", "Jane;Doe"}, {"org", "A,B\\C"}, {"tel", "+1 555"}, {"note", "two\nlines"}},
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jane\\;Doe;;;;\r\nFN:Jane\\;Doe\r\nORG:A\\,B\\\\C\r\n"
         "TEL:+1 555\r\nNOTE:two\\nlines\r\nEND:VCARD\r\n"},
        {QR_CONTENT_GEO, {{"lat", "-33.8688"}, {"lon", "151.2093"}}, "geo:-33.8688,151.2093"},
        {QR_CONTENT_TEL, {{"number", "+1 (555) 010-0100"}}, "tel:+1(555)010-0100"},
        {QR_CONTENT_MAILTO,
         {{"to", "a@example.org"},
          {"to", "b@example.org"},
          {"cc", "c+d@example.org"},
          {"subject", "Hi & bye?#%"},
          {"body", "x=1\ny \xC3\xBC"}},
         "mailto:a@example.org,b@example.org?cc=c+d@example.org&subject=Hi%20%26%20bye%3F%23%25&"
         "body=x%3D1%0D%0Ay%"
         "20%C3%BC"},
        {QR_CONTENT_SMS,
         {{"to", "+1 555 0100"}, {"body", "meet: 5pm; ok?"}},
         "SMSTO:+15550100:meet: 5pm; ok?"},
        {QR_CONTENT_EPC,
         {{"name", "Fran\xC3\xA7ois;Test"},
          {"iban", "BE72 0000 0000 1616"},
          {"bic", "GEBABEBB"},
          {"amount", "EUR12.30"},
          {"text", "Invoice 42: thanks"}},
         "BCD\n002\n1\nSCT\nGEBABEBB\nFran\xC3\xA7ois;Test\nBE72000000001616\nEUR12.30\n\n\n"
         "Invoice 42: thanks"},
        {QR_CONTENT_EPC,
         {{"name", "Red Cross"},
          {"iban", "BE72000000001616"},
          {"reference", "RF18 5390 0754 7034"}},
         "BCD\n002\n1\nSCT\n\nRed Cross\nBE72000000001616\n\n\nRF18539007547034"},
    };
    for (const auto &c : kCases) {
        const char *kind = qr_content_kind_name(c.kind);
        const Built built = Build(c.kind, c.fields);
        ASSERT_EQ(built.status, QR_CONTENT_OK) << kind << ": " << built.message;
        EXPECT_EQ(built.text, c.expected) << kind;
        EXPECT_EQ(ReadBack(built.text), c.expected) << kind;

        // The fields back from the text.
        Parsed parsed;
        // Maps only the fields that are compared one by one. "security" and "hidden" are left to
        // the exact text, and for the kinds that set no tags the loop at the end has nothing to
        // do.
        std::map<std::string, std::string> tags; // field -> the format's tag
        if (c.kind == QR_CONTENT_WIFI) {
            parsed = ParseEscapedFields(built.text, "WIFI:");
            tags = {{"ssid", "S"}, {"password", "P"}};
        } else if (c.kind == QR_CONTENT_MECARD) {
            parsed = ParseEscapedFields(built.text, "MECARD:");
            tags = {{"name", "N"}, {"tel", "TEL"}, {"note", "NOTE"}};
        } else if (c.kind == QR_CONTENT_VCARD) {
            parsed = ParseVcard(built.text);
            // The name is looked up under FN and not N, because N carries further empty parts:
            // unescaped it would read "Jane;Doe;;;;" and not equal the given "Jane;Doe".
            tags = {{"name", "FN"}, {"org", "ORG"}, {"tel", "TEL"}, {"note", "NOTE"}};
        } else if (c.kind == QR_CONTENT_MAILTO) {
            parsed = ParseMailto(built.text);
            tags = {{"to", "to"}, {"cc", "cc"}, {"subject", "subject"}, {"body", "body"}};
        } else if (c.kind == QR_CONTENT_SMS) {
            // The search starts at index 6, just after "SMSTO:", and finds the colon behind the
            // number. The colon in "meet: 5pm" comes later and stays in the body. The case must
            // list its body as the second field.
            const size_t second = built.text.find(':', 6);
            EXPECT_EQ(built.text.substr(second + 1), c.fields[1].second);
        } else if (c.kind == QR_CONTENT_EPC) {
            std::vector<std::string> lines;
            for (size_t at = 0, end;; at = end + 1) {
                end = built.text.find('\n', at);
                lines.push_back(built.text.substr(at, end == std::string::npos ? end : end - at));
                if (end == std::string::npos) {
                    break;
                }
            }
            EXPECT_EQ(lines.at(5), c.fields[0].second);
        }
        EXPECT_EQ(parsed.count("<malformed>") + parsed.count("<unterminated>"), 0U)
            << kind << ": " << qrtest::Printable(built.text);
        // Groups the given values by field in their order, so the two "tel" entries are compared
        // as one list, "+1 555 0100" and then "555". A lost, doubled or swapped value fails.
        std::map<std::string, std::vector<std::string>> given;
        for (const auto &field : c.fields) {
            given[field.first].push_back(field.second);
        }
        for (const auto &tag : tags) {
            // A case need not give every mapped field; the open network has no password. For a
            // field that was given, parsed[...] yields an empty list when the tag is absent, and
            // the comparison fails.
            if (given.count(tag.first) != 0) {
                EXPECT_EQ(parsed[tag.second], given[tag.first]) << kind << " " << tag.first;
            }
        }
    }
}

// Long vCard lines fold at 75 octets without splitting a character, and
// unfold to the value.
TEST(Content, VcardFoldsLongLinesBetweenCharacters) {
    // Sixty rounds give 180 octets. With each comma escaped they become 240, and "NOTE:" makes
    // 245, so the line needs several folds at 75 octets.
    std::string note;
    for (int i = 0; i < 60; ++i) {
        note += "\xC3\xA9,"; // two octets, then one escaped to two
    }
    const Built built = Build(QR_CONTENT_VCARD, {{"name", "X"}, {"note", note}});
    ASSERT_EQ(built.status, QR_CONTENT_OK) << built.message;
    // Walks the lines as written, before unfolding. The length leaves out the CRLF but counts the
    // space that opens a continuation line. Checking each line for UTF-8 shows that no character
    // was cut: half of the two octets C3 A9 would not be valid.
    for (size_t at = 0, end; (end = built.text.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        EXPECT_LE(end - at, 75U) << qrtest::Printable(built.text.substr(at, end - at));
        EXPECT_TRUE(qr_text_is_utf8(built.text.data() + at, end - at));
    }
    EXPECT_EQ(ParseVcard(built.text)["NOTE"], std::vector<std::string>{note});
    EXPECT_EQ(ReadBack(built.text), built.text);
}

// Several cases differ in one place from values that the table above expects to be accepted: the
// IBAN ends in 1617 and not 1616, the reference begins with RF19 and not RF18. This ties the
// refusal to the one rule that is broken.
TEST(Content, RefusalsNameTheirField) {
    const struct {
        int kind;
        FieldList fields;
        std::string says;
    } kCases[] = {
        {QR_CONTENT_WIFI, {{"password", "12345678"}}, "field 'ssid' is required"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"pin", "1"}}, "unknown field 'pin'"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"ssid", "y"}}, "field 'ssid' is given twice"},
        {QR_CONTENT_WIFI, {{"ssid", ""}}, "field 'ssid' is empty"},
        {QR_CONTENT_WIFI, {{"ssid", "a\nb"}}, "field 'ssid' holds a line break"},
        {QR_CONTENT_WIFI, {{"ssid", "caf\xE9"}}, "field 'ssid' is not UTF-8"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"password", "short"}}, "field 'password': a WPA"},
        {QR_CONTENT_WIFI,
         {{"ssid", "x"}, {"security", "WEP"}, {"password", "123456"}},
         "field 'password': a WEP key"},
        {QR_CONTENT_WIFI,
         {{"ssid", "x"}, {"security", "WEP"}, {"password", "0123456789"}, {"password", "x"}},
         "field 'password' is given twice"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"security", "WPA"}}, "field 'password' is required"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"security", "WPA4"}}, "field 'security' takes"},
        {QR_CONTENT_WIFI, {{"ssid", "x"}, {"hidden", "maybe"}}, "field 'hidden' takes"},
        {QR_CONTENT_MECARD, {{"name", "x"}, {"bday", "1999-01-01"}}, "field 'bday' takes"},
        {QR_CONTENT_GEO, {{"lat", "91"}, {"lon", "0"}}, "field 'lat' takes"},
        {QR_CONTENT_GEO, {{"lat", "1"}, {"lon", "1e3"}}, "field 'lon' takes"},
        {QR_CONTENT_TEL, {{"number", "555-CALL"}}, "field 'number' takes"},
        {QR_CONTENT_MAILTO, {{"to", "nobody"}}, "field 'to' takes an e-mail address"},
        {QR_CONTENT_SMS, {{"to", "1:2"}}, "field 'to' takes"},
        {QR_CONTENT_EPC, {{"name", "x"}, {"iban", "BE72000000001617"}}, "field 'iban'"},
        {QR_CONTENT_EPC,
         {{"name", "x"}, {"iban", "BE72000000001616"}, {"amount", "EUR0.00"}},
         "field 'amount'"},
        {QR_CONTENT_EPC,
         {{"name", "x"}, {"iban", "BE72000000001616"}, {"amount", "EUR1000000000"}},
         "field 'amount'"},
        {QR_CONTENT_EPC,
         {{"name", "x"}, {"iban", "BE72000000001616"}, {"amount", "12.345"}},
         "field 'amount'"},
        {QR_CONTENT_EPC,
         {{"name", "x"}, {"iban", "BE72000000001616"}, {"reference", "RF19539007547034"}},
         "field 'reference'"},
        {QR_CONTENT_EPC,
         {{"name", "x"},
          {"iban", "BE72000000001616"},
          {"text", "t"},
          {"reference", "RF18539007547034"}},
         "fields 'text' and 'reference' exclude each other"},
        {QR_CONTENT_EPC,
         {{"name", std::string(71, 'n')}, {"iban", "BE72000000001616"}},
         "field 'name' takes at most 70 characters"},
        {QR_CONTENT_EPC,
         {{"name", "x"}, {"iban", "BE72000000001616"}, {"bic", "GEBA"}},
         "field 'bic'"},
    };
    for (const auto &c : kCases) {
        const Built built = Build(c.kind, c.fields);
        EXPECT_EQ(built.status, QR_CONTENT_INVALID) << qr_content_kind_name(c.kind);
        // Compares only the beginning of the message, so the wording after the field's name may
        // change. A message shorter than the expected beginning fails as well.
        EXPECT_EQ(built.message.compare(0, c.says.size(), c.says), 0)
            << qr_content_kind_name(c.kind) << ": " << built.message;
    }
}

TEST(Content, KindsRulesBuffersAndArguments) {
    // The kinds are numbered from 0 without gaps, and each name must lead back to its number. The
    // -1 set before each call shows whether the parser wrote a result. Names are matched by case:
    // "WIFI" is refused below.
    for (int kind = 0; kind < QR_CONTENT_KINDS; ++kind) {
        int parsed = -1;
        ASSERT_EQ(qr_content_kind_parse(qr_content_kind_name(kind), &parsed), 1);
        EXPECT_EQ(parsed, kind);
        EXPECT_NE(qr_content_fields(kind), nullptr);
    }
    int parsed = -1;
    EXPECT_EQ(qr_content_kind_parse("WIFI", &parsed), 0);
    EXPECT_EQ(qr_content_kind_name(QR_CONTENT_KINDS), nullptr);
    const qr_content_rules epc = qr_content_symbol_rules(QR_CONTENT_EPC);
    EXPECT_EQ(epc.level, LEVEL_M);
    EXPECT_EQ(epc.boost, 0);
    EXPECT_EQ(epc.max_version, 13);
    EXPECT_EQ(epc.no_eci, 1);
    EXPECT_EQ(qr_content_symbol_rules(QR_CONTENT_WIFI).level, -1);

    const char *fields[] = {"ssid=home"};
    char out[64];
    size_t length = 0;
    // Ten bytes are too few, and length then reports the room that is needed, terminator included:
    // 22 characters and the NUL make 23. The next call gets exactly that capacity and must
    // succeed.
    EXPECT_EQ(qr_content_build(QR_CONTENT_WIFI, fields, 1, out, 10, &length, nullptr, 0),
              QR_CONTENT_BUFFER);
    EXPECT_EQ(length, sizeof "WIFI:T:nopass;S:home;;");
    EXPECT_EQ(qr_content_build(QR_CONTENT_WIFI, fields, 1, out, length, &length, nullptr, 0),
              QR_CONTENT_OK);
    EXPECT_STREQ(out, "WIFI:T:nopass;S:home;;");
    // QR_CONTENT_KINDS is one past the last kind, so it is the nearest number that must be
    // refused.
    EXPECT_EQ(qr_content_build(QR_CONTENT_KINDS, fields, 1, out, sizeof out, &length, nullptr, 0),
              QR_CONTENT_ARGUMENT);
    EXPECT_EQ(qr_content_build(QR_CONTENT_WIFI, fields, 1, out, sizeof out, nullptr, nullptr, 0),
              QR_CONTENT_ARGUMENT);
    // A message cut to its room, still terminated.
    const char *unknown[] = {"colour=blue"};
    char message[8];
    EXPECT_EQ(qr_content_build(QR_CONTENT_WIFI, unknown, 1, out, sizeof out, &length, message,
                               sizeof message),
              QR_CONTENT_INVALID);
    EXPECT_STREQ(message, "unknown");
}

} // namespace
