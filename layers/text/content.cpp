// content.cpp - typed contents (qr_content.h): fields checked against each
// kind's table, then written and escaped as the kind's format says.
#include "qr_content.h"

#include "qr_encode.h"
#include "qr_text.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns NAME=VALUE fields into the text that a QR code of a given kind carries, such as a WiFi
// login, a contact card or an EPC payment. qr_content_build picks the kind's row in Kinds(),
// ReadFields splits and checks the fields against that row, and the row's builder then checks
// their meaning and formats them. The builders rely on this order: they dereference required
// fields without a null test and take values to be non-empty UTF-8 without stray control
// characters. Problems travel back as text, where an empty string means none. The table is
// constant, so calls share no changing state.
enum : unsigned {
    kRequired = 1,   // the content needs it
    kRepeatable = 2, // may be given more than once (several numbers or addresses)
    kLines = 4,      // may hold line breaks
};

// Flags are or-ed together; 0 means optional, given at most once and on a single line.
struct FieldRule {
    const char *name;
    unsigned flags;
};

// One field as given, in the order given.
struct Value {
    std::string name;
    std::string text;
};

// The checked fields, read-only for a builder. The pointers that One and All return lead into
// values_, so they hold only as long as this object, which qr_content_build keeps alive for the
// length of the builder call.
class Fields {
  public:
    explicit Fields(std::vector<Value> values) : values_(std::move(values)) {}
    // The value of a field given at most once; null when absent.
    const std::string *One(const char *name) const {
        // The first match is the only one for fields without kRepeatable, because ReadFields
        // refuses a second. For a repeatable field this would silently drop the rest, so those go
        // through All.
        for (const Value &value : values_) {
            if (value.name == name) {
                return &value.text;
            }
        }
        return nullptr;
    }
    // Keeps the order in which the caller gave the values. An absent field gives an empty vector,
    // so a builder's loop then writes nothing.
    std::vector<const std::string *> All(const char *name) const {
        std::vector<const std::string *> all;
        for (const Value &value : values_) {
            if (value.name == name) {
                all.push_back(&value.text);
            }
        }
        return all;
    }

  private:
    std::vector<Value> values_;
};

// A builder writes the content to `out`, or the problem (naming the field)
// to `problem` and returns false.
using Builder = bool (*)(const Fields &fields, std::string &out, std::string &problem);

// The synopsis and the fields describe the same thing twice, once for people and once for
// ReadFields, so a change to one needs the same change in the other.
struct KindRule {
    const char *name;
    const char *synopsis; // for help texts: "name [tel]..."
    std::vector<FieldRule> fields;
    Builder build;
};

std::string Named(const char *field) {
    return std::string("field '") + field + "'";
}

// WiFi and MeCard: a backslash before each of \ ; , : " (the characters
// that end or split their fields).
std::string EscapeFields(const std::string &value) {
    std::string out;
    for (const char c : value) {
        // strchr would also match a NUL, as it finds the string's own terminator. None gets here:
        // values are cut from C strings.
        if (std::strchr("\\;,:\"", c) != nullptr) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// vCard 3.0 text values (RFC 2426 5.8.4): \ ; , escaped, a line break (CRLF,
// LF or CR) as \n.
std::string EscapeVcardText(const std::string &value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            out += "\\n";
            // A CRLF pair is one line break, so its LF is skipped here; otherwise "a\r\nb" would
            // come out with two breaks.
            i += c == '\r' && i + 1 < value.size() && value[i + 1] == '\n' ? 1 : 0;
        } else {
            if (c == '\\' || c == ';' || c == ',') {
                out += '\\';
            }
            out += c;
        }
    }
    return out;
}

// RFC 6068: every byte but the unreserved characters and its some-delims
// (without the comma, which separates addresses) as %XX; line breaks in a
// body become CRLF first (%0D%0A).
std::string PercentEncode(const std::string &value) {
    static const char kHex[] = "0123456789ABCDEF";
    // First pass: each break, whether CRLF, LF or a lone CR, becomes CRLF. The second pass then
    // encodes byte by byte, so "a\nb" ends as a%0D%0Ab.
    std::string lines;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            lines += "\r\n";
            i += value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n' ? 1 : 0;
        } else {
            lines += value[i];
        }
    }
    std::string out;
    for (const char c : lines) {
        const auto byte = static_cast<unsigned char>(c);
        // '&', '=', '?', '%' and ',' are left out of the plain set on purpose: unencoded, they
        // could start another header or address in the URI that BuildMailto assembles. The test
        // for 0 is needed because strchr finds the terminator too.
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') ||
                           (byte != 0 && std::strchr("-._~!$'()*+;:@", byte) != nullptr);
        if (plain) {
            out += c;
        } else {
            out += '%';
            // High half first, then the low half: a byte of value 0xC3 gives %C3, so a two-byte
            // UTF-8 character becomes two %XX groups.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Characters, not bytes (the value is well-formed UTF-8).
size_t CharacterCount(const std::string &value) {
    size_t count = 0;
    for (const char c : value) {
        // Continuation bytes have the form 10xxxxxx and are not counted, so each character counts
        // once, at its first byte. The five bytes C3 A9 E2 82 AC count as 2 characters.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// False for an empty string, unlike IsAlphanumeric below; Degrees and EpcAmount depend on this to
// refuse a missing whole part.
bool IsDigits(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Capitals and digits only, so typed text has to go through Compact first. An empty string passes,
// which is why callers test the length before.
bool IsAlphanumeric(const std::string &text) {
    return text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

std::string Lower(std::string text) {
    for (char &c : text) {
        // Plain ASCII ranges rather than tolower, so the result does not depend on the locale and
        // bytes of UTF-8 characters stay as they are.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// Spaces removed, letters in upper case: how IBANs and references are typed.
std::string Compact(const std::string &text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    return out;
}

// ISO 7064 MOD 97-10 as IBANs (ISO 13616) and creditor references (ISO
// 11649) use it: the first four characters moved to the end, letters as 10
// to 35; valid when the remainder is 1.
bool Mod97Valid(const std::string &code) {
    const std::string moved = code.substr(4) + code.substr(0, 4);
    unsigned remainder = 0;
    for (const char c : moved) {
        const unsigned value =
            c >= 'A' ? static_cast<unsigned>(c - 'A' + 10) : static_cast<unsigned>(c - '0');
        // A letter stands for two decimal digits, so the remainder shifts by 100 instead of 10.
        // Reducing at each step keeps the numbers small however long the code is. For RF741 the
        // moved text is 1RF74: 1, then 127 % 97 = 30, 3015 % 97 = 8, 87, and 874 % 97 = 1, so it
        // is valid.
        remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97;
    }
    return remainder == 1;
}

// A telephone number with the spaces removed: an optional leading '+', then
// digits and the visual separators - . ( ) of RFC 3966. False when it is not
// one.
bool TelephoneNumber(const std::string &typed, std::string &number) {
    number.clear();
    for (const char c : typed) {
        if (c != ' ') {
            number += c;
        }
    }
    const size_t start = !number.empty() && number[0] == '+' ? 1 : 0;
    // At least one digit is needed, or "+" and "()" would pass. The second search starts after a
    // leading '+', so a '+' further on is refused.
    return number.find_first_of("0123456789") != std::string::npos &&
           number.find_first_not_of("0123456789-.()", start) == std::string::npos;
}

// A decimal degree: an optional '-', 1 to 3 digits, optionally '.' and
// digits, at most `limit` in size.
bool Degrees(const std::string &text, double limit) {
    // Only the minus sign is skipped; a leading '+' stays in the whole part and fails the digit
    // test.
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t dot = text.find('.');
    // Without a dot the count is npos, which takes the rest of the text. For "-12.5" start is 1
    // and dot is 3, so the whole part is the two characters "12".
    const std::string whole = text.substr(start, dot == std::string::npos ? dot : dot - start);
    if (whole.size() > 3 || !IsDigits(whole) ||
        (dot != std::string::npos && !IsDigits(text.substr(dot + 1)))) {
        return false;
    }
    // Parsed without its sign, so the one comparison with `limit` covers both ends of the range:
    // -90 and 90 pass for a limit of 90, -90.5 does not.
    const double value = std::stod(text.substr(start));
    return value <= limit;
}

bool BuildWifi(const Fields &fields, std::string &out, std::string &problem) {
    const std::string *ssid = fields.One("ssid");
    const std::string *password = fields.One("password");
    const std::string *security = fields.One("security");
    const std::string *hidden = fields.One("hidden");
    // Without a security field the type follows from the password: WPA when there is one, an open
    // network when there is none.
    std::string type = password != nullptr ? "WPA" : "nopass";
    if (security != nullptr) {
        const std::string named = Lower(*security);
        if (named != "wpa" && named != "wep" && named != "nopass") {
            problem = Named("security") + " takes WPA (WPA2 and WPA3 personal too), WEP or " +
                      "nopass, not '" + *security + "'";
            return false;
        }
        // Written in one fixed spelling, however the user typed it; the comparisons below and the
        // T: field depend on that.
        type = named == "nopass" ? "nopass" : named == "wpa" ? "WPA" : "WEP";
    }
    if (type == "nopass" && password != nullptr) {
        problem = Named("password") + " with security=nopass: an open network has none";
        return false;
    }
    // Together with the test above, this leaves a password present exactly when the type is not
    // nopass. The WPA and WEP checks below dereference it on that ground, so they must stay after
    // these two.
    if (type != "nopass" && password == nullptr) {
        problem = Named("password") + " is required with security=" + type;
        return false;
    }
    if (type == "WPA" && (password->size() < 8 || password->size() > 63)) {
        problem = Named("password") + ": a WPA passphrase has 8 to 63 characters";
        return false;
    }
    // WEP keys: 40 or 104 bits, as 5 or 13 characters or 10 or 26 hex digits.
    const size_t length = password != nullptr ? password->size() : 0;
    // Keys of 5 or 13 may hold any characters, while 10 or 26 are taken as hexadecimal and must
    // hold hex digits only. For the other types the first condition ends the test, so a null
    // password is not reached.
    if (type == "WEP" && length != 5 && length != 13 &&
        !((length == 10 || length == 26) &&
          password->find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)) {
        problem = Named("password") +
                  ": a WEP key has 5 or 13 characters, or 10 or 26 hexadecimal digits";
        return false;
    }
    bool isHidden = false;
    if (hidden != nullptr) {
        const std::string named = Lower(*hidden);
        if (named != "1" && named != "0" && named != "true" && named != "false") {
            problem = Named("hidden") + " takes 1 or 0 (true or false), not '" + *hidden + "'";
            return false;
        }
        isHidden = named == "1" || named == "true";
    }
    out = "WIFI:T:" + type + ";S:" + EscapeFields(*ssid) + ";";
    if (password != nullptr) {
        out += "P:" + EscapeFields(*password) + ";";
    }
    if (isHidden) {
        out += "H:true;";
    }
    // The extra semicolon closes the whole text after the one that closed the last field. An ssid
    // of a;b with the password secret12 gives WIFI:T:WPA;S:a\;b;P:secret12;;
    out += ";";
    return true;
}

bool BuildMecard(const Fields &fields, std::string &out, std::string &problem) {
    const std::string *birthday = fields.One("bday");
    if (birthday != nullptr && (birthday->size() != 8 || !IsDigits(*birthday))) {
        problem = Named("bday") + " takes a date as YYYYMMDD, not '" + *birthday + "'";
        return false;
    }
    // Field and tag in the order DoCoMo lists them.
    static const char *const kTags[][2] = {
        {"name", "N"},      {"reading", "SOUND"}, {"tel", "TEL"},
        {"email", "EMAIL"}, {"note", "NOTE"},     {"bday", "BDAY"},
        {"adr", "ADR"},     {"url", "URL"},       {"nickname", "NICKNAME"},
    };
    out = "MECARD:";
    // The output follows the order of the tags, not the order given. Each value of a repeated
    // field gets a tag of its own, so two numbers become TEL:1;TEL:2;
    for (const auto &tag : kTags) {
        for (const std::string *value : fields.All(tag[0])) {
            out += std::string(tag[1]) + ":" + EscapeFields(*value) + ";";
        }
    }
    out += ";";
    return true;
}

// RFC 2426 2.6: lines of at most 75 octets, CRLF; a longer one goes on in
// lines that begin with a space, never splitting a UTF-8 character.
void AddFoldedLine(const std::string &line, std::string &out) {
    size_t room = 75;
    size_t used = 0;
    for (size_t i = 0; i < line.size();) {
        size_t length = 1;
        // Takes the continuation bytes along with their first byte, so a character is measured and
        // moved as one unit.
        while (i + length < line.size() &&
               (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        if (used + length > room) {
            out += "\r\n ";
            // The leading space has used one octet, which leaves 74 for content. An ASCII line of
            // 160 octets is split into 75, 74 and 11.
            used = 1;
        }
        out.append(line, i, length);
        used += length;
        i += length;
    }
    out += "\r\n";
}

// Has no way to fail: what can be wrong with these fields is refused by ReadFields before. The
// parameter for the problem is there only to fit Builder.
bool BuildVcard(const Fields &fields, std::string &out, std::string & /*problem*/) {
    const std::string name = EscapeVcardText(*fields.One("name"));
    out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // N is required in 3.0; one name field goes whole into its family part.
    AddFoldedLine("N:" + name + ";;;;", out);
    AddFoldedLine("FN:" + name, out);
    static const char *const kText[][2] = {{"org", "ORG"}, {"title", "TITLE"}};
    for (const auto &tag : kText) {
        if (const std::string *value = fields.One(tag[0])) {
            AddFoldedLine(std::string(tag[1]) + ":" + EscapeVcardText(*value), out);
        }
    }
    // Numbers, addresses and URIs are no text values: nothing to escape.
    static const char *const kPlain[][2] = {{"tel", "TEL"}, {"email", "EMAIL"}, {"url", "URL"}};
    for (const auto &tag : kPlain) {
        for (const std::string *value : fields.All(tag[0])) {
            // Written raw, which works because none of these fields has kLines: a value with a
            // line break was refused earlier and cannot begin a property of its own.
            AddFoldedLine(std::string(tag[1]) + ":" + *value, out);
        }
    }
    if (const std::string *address = fields.One("adr")) {
        // ADR has seven parts with the street third, hence two semicolons before it and four
        // after.
        AddFoldedLine("ADR:;;" + EscapeVcardText(*address) + ";;;;", out); // the street part
    }
    if (const std::string *note = fields.One("note")) {
        AddFoldedLine("NOTE:" + EscapeVcardText(*note), out);
    }
    out += "END:VCARD\r\n";
    return true;
}

bool BuildGeo(const Fields &fields, std::string &out, std::string &problem) {
    const std::string &latitude = *fields.One("lat");
    const std::string &longitude = *fields.One("lon");
    if (!Degrees(latitude, 90)) {
        problem = Named("lat") + " takes decimal degrees from -90 to 90, not '" + latitude + "'";
        return false;
    }
    if (!Degrees(longitude, 180)) {
        problem = Named("lon") + " takes decimal degrees from -180 to 180, not '" + longitude + "'";
        return false;
    }
    // The coordinates go out as typed, not as the parsed numbers, so no digits are lost or added
    // by a conversion.
    out = "geo:" + latitude + "," + longitude;
    return true;
}

bool NumberField(const Fields &fields, const char *field, std::string &number,
                 std::string &problem) {
    // `field` must be a required field of the kind, since One's result is dereferenced untested.
    const std::string &typed = *fields.One(field);
    if (!TelephoneNumber(typed, number)) {
        problem = Named(field) + " takes a telephone number (digits, a leading '+', and - . ( ) " +
                  "between them), not '" + typed + "'";
        return false;
    }
    return true;
}

bool BuildTel(const Fields &fields, std::string &out, std::string &problem) {
    std::string number;
    if (!NumberField(fields, "number", number, problem)) {
        return false;
    }
    out = "tel:" + number;
    return true;
}

bool BuildMailto(const Fields &fields, std::string &out, std::string &problem) {
    // Several addresses of one field are joined by commas (RFC 6068 2).
    auto addresses = [&](const char *field, std::string &joined) {
        for (const std::string *address : fields.All(field)) {
            const size_t at = address->find('@');
            // Asks only for something before the first '@' and something after it; the rest of the
            // address is not examined.
            if (at == 0 || at == std::string::npos || at + 1 == address->size()) {
                problem = Named(field) + " takes an e-mail address, not '" + *address + "'";
                return false;
            }
            // Each address is encoded by itself and the comma added afterwards, so a comma inside
            // an address becomes %2C and cannot be mistaken for the separator.
            joined += (joined.empty() ? "" : ",") + PercentEncode(*address);
        }
        return true;
    };
    std::string to;
    if (!addresses("to", to)) {
        return false;
    }
    out = "mailto:" + to;
    char separator = '?';
    for (const char *header : {"cc", "bcc"}) {
        std::string joined;
        if (!addresses(header, joined)) {
            return false;
        }
        if (!joined.empty()) {
            out += separator + std::string(header) + "=" + joined;
            separator = '&';
        }
    }
    for (const char *header : {"subject", "body"}) {
        if (const std::string *value = fields.One(header)) {
            out += separator + std::string(header) + "=" + PercentEncode(*value);
            separator = '&';
        }
    }
    return true;
}

bool BuildSms(const Fields &fields, std::string &out, std::string &problem) {
    std::string number;
    if (!NumberField(fields, "to", number, problem)) {
        return false;
    }
    const std::string *body = fields.One("body");
    // Everything after the second colon is the message: nothing to escape.
    out = "SMSTO:" + number + ":" + (body != nullptr ? *body : "");
    return true;
}

// The EPC's fields within their lengths (in characters).
bool WithinLength(const Fields &fields, const char *field, size_t limit, std::string &problem) {
    const std::string *value = fields.One(field);
    // An absent field passes. Characters are counted here, while the limit on the whole payment in
    // BuildEpc is in bytes.
    if (value != nullptr && CharacterCount(*value) > limit) {
        problem = Named(field) + " takes at most " + std::to_string(limit) + " characters";
        return false;
    }
    return true;
}

// "EUR12.30" or "12.30": EUR 0.01 to 999999999.99, at most two decimals.
bool EpcAmount(const std::string &typed, std::string &amount) {
    // Only capital EUR is taken off, and it is put back at the end, so both spellings give the
    // same amount. The decimals stay as typed: 12.5 becomes EUR12.5.
    std::string number = typed.compare(0, 3, "EUR") == 0 ? typed.substr(3) : typed;
    const size_t dot = number.find('.');
    const std::string whole = number.substr(0, dot);
    const std::string cents = dot == std::string::npos ? "" : number.substr(dot + 1);
    // Nine digits before the dot give the upper bound of 999999999.99. Leading zeros as in 012 are
    // refused, but 0.50 passes. "12." fails for its empty cents, and the last search refuses
    // amounts made of zeros only, such as 0.00.
    if (!IsDigits(whole) || (whole.size() > 1 && whole[0] == '0') || whole.size() > 9 ||
        (dot != std::string::npos && (cents.empty() || cents.size() > 2 || !IsDigits(cents))) ||
        number.find_first_not_of("0.") == std::string::npos) {
        return false;
    }
    amount = "EUR" + number;
    return true;
}

bool BuildEpc(const Fields &fields, std::string &out, std::string &problem) {
    if (fields.One("text") != nullptr && fields.One("reference") != nullptr) {
        problem = "fields 'text' and 'reference' exclude each other: a transfer carries one "
                  "of them";
        return false;
    }
    if (!WithinLength(fields, "name", 70, problem) || !WithinLength(fields, "text", 140, problem) ||
        !WithinLength(fields, "information", 70, problem)) {
        return false;
    }
    const std::string iban = Compact(*fields.One("iban"));
    // The order matters: the length comes first because the indexing and substr need it, then the
    // character set, since Mod97Valid understands only digits and capitals. Once that set is sure,
    // anything below 'A' is a digit, so the first two characters must be letters.
    if (iban.size() < 15 || iban.size() > 34 || !IsAlphanumeric(iban) || iban[0] < 'A' ||
        iban[1] < 'A' || !IsDigits(iban.substr(2, 2)) || !Mod97Valid(iban)) {
        problem = Named("iban") + ": '" + *fields.One("iban") +
                  "' is no IBAN (its check digits do not match)";
        return false;
    }
    std::string bic;
    if (const std::string *typed = fields.One("bic")) {
        bic = Compact(*typed);
        // 11 characters are the 8 plus a branch of three. The first six must be letters; the
        // others may be digits.
        if ((bic.size() != 8 && bic.size() != 11) || !IsAlphanumeric(bic) ||
            bic.substr(0, 6).find_first_of("0123456789") != std::string::npos) {
            problem =
                Named("bic") + " takes a BIC of 8 or 11 letters and digits, not '" + *typed + "'";
            return false;
        }
    }
    std::string amount;
    if (const std::string *typed = fields.One("amount")) {
        if (!EpcAmount(*typed, amount)) {
            problem = Named("amount") + " takes EUR0.01 to EUR999999999.99 (e.g. EUR12.30), " +
                      "not '" + *typed + "'";
            return false;
        }
    }
    std::string purpose;
    if (const std::string *typed = fields.One("purpose")) {
        purpose = *typed;
        if (purpose.size() != 4 ||
            purpose.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
            problem = Named("purpose") + " takes a purpose code of 4 capital letters, not '" +
                      *typed + "'";
            return false;
        }
    }
    std::string reference;
    if (const std::string *typed = fields.One("reference")) {
        reference = Compact(*typed);
        // RF, two check digits and 1 to 21 more characters. As with the IBAN, the cheap tests run
        // first because Mod97Valid depends on them.
        if (reference.size() < 5 || reference.size() > 25 || reference.compare(0, 2, "RF") != 0 ||
            !IsDigits(reference.substr(2, 2)) || !IsAlphanumeric(reference) ||
            !Mod97Valid(reference)) {
            problem = Named("reference") + ": '" + *typed +
                      "' is no RF creditor reference (ISO 11649; its check digits do not match)";
            return false;
        }
    }
    auto optional = [&](const char *field) {
        const std::string *value = fields.One(field);
        return value != nullptr ? *value : std::string();
    };
    // The position of a line is its meaning, so an absent field has to stay as an empty line. No
    // epc field has kLines, so a value cannot add a line and shift those after it.
    const std::string lines[] = {"BCD",
                                 "002",
                                 "1",
                                 "SCT",
                                 bic,
                                 *fields.One("name"),
                                 iban,
                                 amount,
                                 purpose,
                                 reference,
                                 optional("text"),
                                 optional("information")};
    size_t last = sizeof lines / sizeof lines[0];
    // Needs no lower bound, as the IBAN in the seventh line is not empty. With only name and iban,
    // 7 of the 12 lines remain; with a text as well it is 11, the empty ones between kept.
    while (lines[last - 1].empty()) {
        --last; // empty lines at the end may go
    }
    out.clear();
    for (size_t i = 0; i < last; ++i) {
        out += (i > 0 ? "\n" : "") + lines[i];
    }
    // The length checks above do not ensure this, since they count characters: 140 characters of
    // three bytes each already take 420 bytes.
    if (out.size() > 331) {
        problem = "the payment takes " + std::to_string(out.size()) +
                  " bytes, more than the 331 of EPC069-12";
        return false;
    }
    return true;
}

// A row's index is the kind number callers pass, so the rows must stay in the order of the kind
// constants, and there must be at least QR_CONTENT_KINDS of them. The table is built once, on the
// first call. Names and synopses are string literals, so the pointers handed out by the C
// functions stay valid.
const std::vector<KindRule> &Kinds() {
    static const std::vector<KindRule> kKinds = {
        {"wifi",
         "ssid [password] [security=WPA|WEP|nopass] [hidden=1]",
         {{"ssid", kRequired}, {"password", 0}, {"security", 0}, {"hidden", 0}},
         BuildWifi},
        {"mecard",
         "name [reading] [tel]... [email]... [note] [bday] [adr] [url]... [nickname]",
         {{"name", kRequired},
          {"reading", 0},
          {"tel", kRepeatable},
          {"email", kRepeatable},
          {"note", 0},
          {"bday", 0},
          {"adr", 0},
          {"url", kRepeatable},
          {"nickname", 0}},
         BuildMecard},
        {"vcard",
         "name [org] [title] [tel]... [email]... [url]... [adr] [note]",
         {{"name", kRequired},
          {"org", 0},
          {"title", 0},
          {"tel", kRepeatable},
          {"email", kRepeatable},
          {"url", kRepeatable},
          {"adr", 0},
          {"note", kLines}},
         BuildVcard},
        {"geo", "lat lon", {{"lat", kRequired}, {"lon", kRequired}}, BuildGeo},
        {"tel", "number", {{"number", kRequired}}, BuildTel},
        {"mailto",
         "to... [cc]... [bcc]... [subject] [body]",
         {{"to", kRequired | kRepeatable},
          {"cc", kRepeatable},
          {"bcc", kRepeatable},
          {"subject", 0},
          {"body", kLines}},
         BuildMailto},
        {"sms", "to [body]", {{"to", kRequired}, {"body", kLines}}, BuildSms},
        {"epc",
         "name iban [bic] [amount=EUR12.30] [purpose] [text | reference=RF...] [information]",
         {{"name", kRequired},
          {"iban", kRequired},
          {"bic", 0},
          {"amount", 0},
          {"purpose", 0},
          {"text", 0},
          {"reference", 0},
          {"information", 0}},
         BuildEpc},
    };
    return kKinds;
}

// A value as every kind takes it: well-formed UTF-8, not empty, no control
// characters but line breaks where the field takes lines.
std::string ValueProblem(const FieldRule &rule, const std::string &value) {
    // An empty value is a mistake here, not another way to leave a field out. Builders therefore
    // need to tell only null from present.
    if (value.empty()) {
        return Named(rule.name) + " is empty";
    }
    // CharacterCount and AddFoldedLine rely on this check, as both find characters by their
    // continuation bytes.
    if (qr_text_is_utf8(value.data(), value.size()) == 0) {
        return Named(rule.name) + " is not UTF-8";
    }
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 || byte == 0x7F) &&
            !((rule.flags & kLines) != 0 && (byte == '\n' || byte == '\r'))) {
            return Named(rule.name) + ((rule.flags & kLines) != 0
                                           ? " holds a control character"
                                           : " holds a line break or control character");
        }
    }
    return "";
}

// Checks the fields against the kind's table; "" or the problem.
std::string ReadFields(const KindRule &kind, const char *const *given, size_t count,
                       std::vector<Value> &values) {
    const std::string takes = std::string(" (") + kind.name + " takes " + kind.synopsis + ")";
    for (size_t i = 0; i < count; ++i) {
        if (given[i] == nullptr) {
            return "a field is missing";
        }
        // Splits at the first '=', so a value may hold more of them: note=a=b is the field note
        // with the text a=b.
        const char *equals = std::strchr(given[i], '=');
        if (equals == nullptr) {
            return "'" + std::string(given[i]) + "' is no field: give NAME=VALUE" + takes;
        }
        Value value{std::string(given[i], equals), equals + 1};
        const FieldRule *rule = nullptr;
        for (const FieldRule &candidate : kind.fields) {
            rule = value.name == candidate.name ? &candidate : rule;
        }
        if (rule == nullptr) {
            return "unknown field '" + value.name + "'" + takes;
        }
        for (const Value &earlier : values) {
            // Compares with the fields accepted so far, so the second of two is the one reported.
            if (earlier.name == value.name && (rule->flags & kRepeatable) == 0) {
                return Named(rule->name) + " is given twice";
            }
        }
        const std::string problem = ValueProblem(*rule, value.text);
        if (!problem.empty()) {
            return problem;
        }
        values.push_back(std::move(value));
    }
    // Runs only after each given field was accepted, so a misspelt name is reported as unknown
    // rather than as a missing required field.
    for (const FieldRule &rule : kind.fields) {
        bool found = false;
        for (const Value &value : values) {
            found = found || value.name == rule.name;
        }
        if ((rule.flags & kRequired) != 0 && !found) {
            return Named(rule.name) + " is required" + takes;
        }
    }
    return "";
}

void CopyMessage(const std::string &text, char *message, size_t size) {
    if (message == nullptr || size == 0) {
        return;
    }
    // Longer text is cut to leave room for the terminator, which is always written. The size test
    // above keeps size - 1 from wrapping around.
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
}

} // namespace

extern "C" {

const char *qr_content_kind_name(int kind) {
    return kind >= 0 && kind < QR_CONTENT_KINDS ? Kinds()[static_cast<size_t>(kind)].name : nullptr;
}

// Names are compared exactly, including case. With a null argument the loop does not start, so the
// result is 0; `kind` is written only on a match.
int qr_content_kind_parse(const char *name, int *kind) {
    for (int i = 0; name != nullptr && kind != nullptr && i < QR_CONTENT_KINDS; ++i) {
        if (std::strcmp(name, qr_content_kind_name(i)) == 0) {
            *kind = i;
            return 1;
        }
    }
    return 0;
}

const char *qr_content_fields(int kind) {
    return kind >= 0 && kind < QR_CONTENT_KINDS ? Kinds()[static_cast<size_t>(kind)].synopsis
                                                : nullptr;
}

qr_content_rules qr_content_symbol_rules(int kind) {
    // EPC069-12: level M, version 13 at most; its third line names the
    // character set, which banking apps read instead of an ECI.
    if (kind == QR_CONTENT_EPC) {
        return {LEVEL_M, 0, 13, 1};
    }
    return {-1, 1, 0, 0};
}

// `length` has two meanings: on success the bytes written without the terminator, on
// QR_CONTENT_BUFFER the size needed with it. A null `out` with size 0 thus asks for the size: for
// tel:+1 it gives 7, and the call that then succeeds gives 6. After the other results it is not
// set.
int qr_content_build(int kind, const char *const *fields, size_t count, char *out, size_t out_size,
                     size_t *length, char *message, size_t message_size) {
    // Done before the arguments are checked, so a message from an earlier call does not remain
    // when this one returns early.
    CopyMessage("", message, message_size);
    if (kind < 0 || kind >= QR_CONTENT_KINDS || (fields == nullptr && count > 0) ||
        length == nullptr || (out == nullptr && out_size > 0)) {
        return QR_CONTENT_ARGUMENT;
    }
    const KindRule &rule = Kinds()[static_cast<size_t>(kind)];
    std::vector<Value> values;
    std::string problem = ReadFields(rule, fields, count, values);
    std::string content;
    // The builder runs only when ReadFields found nothing. As an empty problem counts as success
    // below, a builder that returned false without a text needs one put in.
    if (problem.empty() && !rule.build(Fields(std::move(values)), content, problem) &&
        problem.empty()) {
        problem = "refused";
    }
    // A builder may fail after writing part of its output, so `content` is used only past this
    // point.
    if (!problem.empty()) {
        CopyMessage(problem, message, message_size);
        return QR_CONTENT_INVALID;
    }
    if (content.size() + 1 > out_size) {
        *length = content.size() + 1;
        return QR_CONTENT_BUFFER;
    }
    std::memcpy(out, content.c_str(), content.size() + 1);
    *length = content.size();
    return QR_CONTENT_OK;
}

} // extern "C"
