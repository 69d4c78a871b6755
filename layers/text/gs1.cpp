// gs1.cpp - the GS1 bracketed form, checked against the GS1 Syntax
// Dictionary (gs1_ai_table.inc) and turned into an element string.
#include "qr_gs1.h"

#include <cstring>

namespace {

enum class Linter : unsigned char; // defined by gs1_ai_table.inc

constexpr int kMaxLinters = 3;
constexpr int kMaxComponents = 5;

// One part of an AI's data: its character set ('N', 'X', 'Y' or 'Z'), length
// and the linters that check its content.
struct Component {
    char type;
    unsigned char min;
    unsigned char max;
    bool optional;
    Linter linters[kMaxLinters];
};

// The AIs first..last (of one length) and what their data is.
struct Entry {
    const char *first;
    const char *last;
    bool predefined; // in GS1's table of predefined lengths: no FNC1 after it
    int count;       // components
    Component components[kMaxComponents];
    const char *shown; // the components as the dictionary writes them, e.g. "N6 [N4]"
    const char *req;   // groups of alternatives, see Requirement()
    const char *ex;    // AIs it must not appear with
};

#include "gs1_ai_table.inc"

constexpr char kSeparator = '\x1D'; // FNC1 in an element string

// One message line, cut to QR_GS1_MESSAGE_SIZE - 1 bytes.
class Line {
  public:
    Line &Add(const char *text) {
        return Add(text, std::strlen(text));
    }
    Line &Add(const char *text, size_t length) {
        for (size_t i = 0; i < length && size_ + 1 < sizeof text_; ++i) {
            text_[size_++] = text[i];
        }
        text_[size_] = '\0';
        return *this;
    }
    Line &Add(char c) {
        return Add(&c, 1);
    }
    Line &Number(unsigned long long value) {
        char digits[24];
        size_t n = 0;
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        return Add(digits + sizeof digits - n, n);
    }
    void Clear() {
        size_ = 0;
        text_[0] = '\0';
    }
    const char *Text() const {
        return text_;
    }
    size_t Size() const {
        return size_;
    }

  private:
    char text_[QR_GS1_MESSAGE_SIZE] = {};
    size_t size_ = 0;
};

// A run of bytes of the text.
struct Span {
    const char *data;
    size_t size;
    char operator[](size_t i) const {
        return data[i];
    }
    Span Sub(size_t from, size_t count) const {
        return {data + from, count};
    }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c) {
    return IsUpper(c) || (c >= 'a' && c <= 'z');
}

bool AllDigits(Span s) {
    for (size_t i = 0; i < s.size; ++i) {
        if (!IsDigit(s[i])) {
            return false;
        }
    }
    return true;
}

unsigned long long Value(Span digits) {
    unsigned long long value = 0;
    for (size_t i = 0; i < digits.size; ++i) {
        value = value * 10 + static_cast<unsigned long long>(digits[i] - '0');
    }
    return value;
}

// The GS1 general standard, AI encodable character set 82, in the order of
// its values (which the check character pair of csumalpha uses). Brackets
// belong to it but delimit AIs in the bracketed form.
constexpr char kCset82[] = "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                           "abcdefghijklmnopqrstuvwxyz";

int Cset82Value(char c) {
    const char *at = c == '\0' ? nullptr : std::strchr(kCset82, c);
    return at == nullptr ? -1 : static_cast<int>(at - kCset82);
}

bool IsCset82(char c) {
    return c != '(' && c != ')' && Cset82Value(c) >= 0;
}
// Set 39: capitals, digits, '#', '-' and '/'.
bool IsCset39(char c) {
    return IsUpper(c) || IsDigit(c) || c == '#' || c == '-' || c == '/';
}
// Set 64: the URI- and file-safe base64 alphabet ('=' pads, see CheckType).
bool IsCset64(char c) {
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_';
}

// How a byte is shown in a message: the character when printable ASCII, else
// its hex value.
void AddShown(Line &line, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    if (c > 0x20 && c < 0x7F) {
        line.Add('\'').Add(static_cast<char>(c)).Add('\'');
    } else {
        line.Add("byte 0x").Add(kHex[c >> 4]).Add(kHex[c & 0xF]);
    }
}

// "GS1 AI (" and what stood in the brackets: at most 8 bytes, others as '?'.
Line &Prefix(Line &line, Span ai) {
    line.Add("GS1 AI (");
    for (size_t i = 0; i < ai.size && i < 8; ++i) {
        const char c = ai[i];
        line.Add(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return line.Add(ai.size > 8 ? "..." : "");
}

// ---- Linters: each returns true when `s` passes, else adds why to `line`.

// Adds `s` and why it fails; false.
bool Refuse(Span s, const char *why, Line &line) {
    line.Add(s.data, s.size).Add(why);
    return false;
}

bool Csum(Span s, Line &line) {
    // GS1 mod 10: weights 3 and 1 alternately, 3 next to the check digit.
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < s.size; ++i) {
        sum += static_cast<unsigned>(s[i] - '0') * ((s.size - 1 - i) % 2 == 1 ? 3 : 1);
    }
    const char expected = static_cast<char>('0' + (10 - sum % 10) % 10);
    if (s[s.size - 1] == expected) {
        return true;
    }
    line.Add("check digit ").Add(s[s.size - 1]).Add(", expected ").Add(expected);
    return false;
}

bool Csumalpha(Span s, Line &line) {
    // The GS1 general standard, check character pair (AI 8013): the values
    // in set 82 weighted by the primes from 2 at the right, mod 1021, written
    // as two characters of set 32.
    static const char kCset32[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    static const unsigned kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                       41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
    const size_t n = s.size < 2 ? 0 : s.size - 2;
    if (s.size < 3 || n > sizeof kPrimes / sizeof kPrimes[0]) {
        line.Add("a check character pair needs 1 to 23 characters before it");
        return false;
    }
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += static_cast<unsigned>(Cset82Value(s[i])) * kPrimes[n - 1 - i];
    }
    sum %= 1021;
    const char expected[2] = {kCset32[sum / 32], kCset32[sum % 32]};
    if (s[n] == expected[0] && s[n + 1] == expected[1]) {
        return true;
    }
    line.Add("check characters ").Add(s.data + n, 2).Add(", expected ").Add(expected, 2);
    return false;
}

bool IsLeap(unsigned long long year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Month and day (DD 00 allowed when `dayZero`: the month's end) of `year`.
bool MonthDay(Span mmdd, unsigned long long year, bool dayZero) {
    static const unsigned char kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const unsigned long long month = Value(mmdd.Sub(0, 2));
    const unsigned long long day = Value(mmdd.Sub(2, 2));
    if (month < 1 || month > 12) {
        return false;
    }
    if (day == 0) {
        return dayZero;
    }
    return day <= kDays[month - 1] && !(month == 2 && day == 29 && !IsLeap(year));
}

// YYMMDD: the GS1 general standard (7.12) puts YY within 49 years before and
// 50 after the current year; until 2050 no such window holds 1900 or 2100, so
// YY divisible by 4 is a leap year whatever the century (2000 for 00).
bool Date6(Span s, bool dayZero, Line &line) {
    if (MonthDay(s.Sub(2, 4), 2000 + Value(s.Sub(0, 2)), dayZero)) {
        return true;
    }
    line.Add(s.data, s.size)
        .Add(dayZero ? " is not a date YYMMDD (or YYMM00)" : " is not a date YYMMDD");
    return false;
}

bool Date8(Span s, Line &line) {
    if (MonthDay(s.Sub(4, 4), Value(s.Sub(0, 4)), false)) {
        return true;
    }
    line.Add(s.data, s.size).Add(" is not a date YYYYMMDD");
    return false;
}

bool Below(Span s, unsigned long long limit, const char *what, Line &line) {
    if (Value(s) < limit) {
        return true;
    }
    line.Add(s.data, s.size).Add(what);
    return false;
}

bool Hhmi(Span s, Line &line) {
    if (Value(s.Sub(0, 2)) < 24 && Value(s.Sub(2, 2)) < 60) {
        return true;
    }
    line.Add(s.data, s.size).Add(" is not a time HHMM");
    return false;
}

bool OneOf(Span s, const char *allowed, const char *what, Line &line) {
    if (s.size == 1 && s[0] != '\0' && std::strchr(allowed, s[0]) != nullptr) {
        return true;
    }
    line.Add(s.data, s.size).Add(what);
    return false;
}

template <typename T, size_t N> bool InSorted(const T (&list)[N], unsigned long long value) {
    size_t low = 0;
    size_t high = N;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (list[mid] < value) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < N && list[low] == value;
}

// A code that `list` (ISO 3166-1 or ISO 4217) must hold.
bool Code(Span s, bool found, const char *what, const char *list, Line &line) {
    if (found) {
        return true;
    }
    line.Add(what).Add(s.data, s.size).Add(" is not in ").Add(list);
    return false;
}

bool Alpha2(Span s, Line &line) {
    bool found = false;
    if (s.size == 2) {
        for (const char *code : kIso3166Alpha2) {
            found = found || (code[0] == s[0] && code[1] == s[1]);
        }
    }
    return Code(s, found, "country code ", "ISO 3166-1", line);
}

bool Iban(Span s, Line &line) {
    // ISO 13616: country letters, two check digits, then capitals and digits;
    // moved to the end, with letters as 10 to 35, the whole is 1 mod 97.
    bool form = s.size >= 5 && IsUpper(s[0]) && IsUpper(s[1]) && IsDigit(s[2]) && IsDigit(s[3]);
    for (size_t i = 4; form && i < s.size; ++i) {
        form = IsUpper(s[i]) || IsDigit(s[i]);
    }
    if (!form) {
        line.Add("not an IBAN: two capitals, two check digits, then capitals and digits");
        return false;
    }
    unsigned remainder = 0;
    auto feed = [&remainder](char c) {
        remainder = IsDigit(c) ? (remainder * 10 + static_cast<unsigned>(c - '0')) % 97
                               : (remainder * 100 + static_cast<unsigned>(c - 'A' + 10)) % 97;
    };
    for (size_t i = 4; i < s.size; ++i) {
        feed(s[i]);
    }
    feed(s[0]);
    feed(s[1]);
    feed('0');
    feed('0');
    const unsigned expected = 98 - remainder;
    if (Value(s.Sub(2, 2)) == expected) {
        return true;
    }
    line.Add("IBAN check digits ").Add(s.data + 2, 2).Add(", expected ");
    line.Add(static_cast<char>('0' + expected / 10)).Add(static_cast<char>('0' + expected % 10));
    return false;
}

bool PieceOfTotal(Span s, Line &line) {
    const unsigned long long piece = Value(s.Sub(0, 2));
    const unsigned long long total = Value(s.Sub(2, 2));
    if (piece >= 1 && piece <= total) {
        return true;
    }
    line.Add(s.data, s.size).Add(" is not a piece of a total PPTT (01 <= PP <= TT)");
    return false;
}

bool Pcenc(Span s, Line &line) {
    auto hex = [](char c) {
        return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    for (size_t i = 0; i < s.size; ++i) {
        if (s[i] == '%' && !(i + 2 < s.size && hex(s[i + 1]) && hex(s[i + 2]))) {
            line.Add("'%' at character ").Number(i + 1).Add(" is not followed by two hex digits");
            return false;
        }
    }
    return true;
}

bool PositionInSequence(Span s, Line &line) {
    if (s.size == 3 && IsDigit(s[0]) && s[1] == '/' && IsDigit(s[2]) && s[0] != '0' &&
        s[0] <= s[2]) {
        return true;
    }
    line.Add(s.data, s.size).Add(" is not a position in a sequence, such as 1/2");
    return false;
}

bool Lint(Linter linter, Span s, Line &line) {
    switch (linter) {
    case Linter::kNone:
    // Left out: GS1 Company Prefix data, coupon and package type codes,
    // AIDC media types.
    case Linter::kGcppos1:
    case Linter::kGcppos2:
    case Linter::kCouponcode:
    case Linter::kCouponposoffer:
    case Linter::kPackagetype:
    case Linter::kMediatype:
        return true;
    case Linter::kCsum:
        return Csum(s, line);
    case Linter::kCsumalpha:
        return Csumalpha(s, line);
    case Linter::kYymmdd:
        return Date6(s, false, line);
    case Linter::kYymmd0:
        return Date6(s, true, line);
    case Linter::kYyyymmdd:
        return Date8(s, line);
    case Linter::kHhmi:
        return Hhmi(s, line);
    case Linter::kHh:
        return Below(s, 24, " is not an hour HH (00 to 23)", line);
    case Linter::kMi:
        return Below(s, 60, " is not a minute MM (00 to 59)", line);
    case Linter::kSs:
        return Below(s, 60, " is not a second SS (00 to 59)", line);
    case Linter::kYesno:
        return OneOf(s, "01", " is neither 0 (no) nor 1 (yes)", line);
    case Linter::kZero:
        return OneOf(s, "0", " where it must be 0", line);
    case Linter::kNonzero:
        return Value(s) != 0 || Refuse(s, " where it must not be zero", line);
    case Linter::kWinding:
        return OneOf(s, "019", " is not a winding direction (0, 1 or 9)", line);
    case Linter::kIso5218:
        return OneOf(s, "0129", " is not a sex of ISO/IEC 5218 (0, 1, 2 or 9)", line);
    case Linter::kHyphen:
        return OneOf(s, "-", " where only '-' may stand", line);
    case Linter::kImporteridx:
        if (s.size == 1 && (IsLetter(s[0]) || IsDigit(s[0]) || s[0] == '-' || s[0] == '_')) {
            return true;
        }
        line.Add(s.data, s.size).Add(" is not an importer index (a letter, digit, - or _)");
        return false;
    case Linter::kIso3166:
        return Code(s, InSorted(kIso3166Numeric, Value(s)), "country code ", "ISO 3166-1", line);
    case Linter::kIso3166999:
        return Code(s, Value(s) == 999 || InSorted(kIso3166Numeric, Value(s)), "country code ",
                    "ISO 3166-1 (nor 999)", line);
    case Linter::kIso3166alpha2:
        return Alpha2(s, line);
    case Linter::kIso4217:
        return Code(s, InSorted(kIso4217Numeric, Value(s)), "currency code ", "ISO 4217", line);
    case Linter::kIban:
        return Iban(s, line);
    case Linter::kPieceoftotal:
        return PieceOfTotal(s, line);
    case Linter::kPcenc:
        return Pcenc(s, line);
    case Linter::kLatitude:
        return Value(s) <= 1800000000ULL ||
               Refuse(s, " is beyond 1800000000 (90 degrees north)", line.Add("latitude "));
    case Linter::kLongitude:
        return Value(s) <= 3600000000ULL ||
               Refuse(s, " is beyond 3600000000 (180 degrees east)", line.Add("longitude "));
    case Linter::kNozeroprefix:
        return s.size == 1 || s[0] != '0' || Refuse(s, " must not begin with 0", line);
    case Linter::kHasnondigit:
        return !AllDigits(s) || Refuse(s, " must hold a character other than a digit", line);
    case Linter::kPosinseqslash:
        return PositionInSequence(s, line);
    }
    return true;
}

// ---- The syntax of one element string.

// The entry of `ai` (2 to 4 digits), or nullptr.
const Entry *Find(Span ai) {
    size_t low = 0;
    size_t high = sizeof kEntries / sizeof kEntries[0];
    // Entries are ordered by AI length, then AI; ranges do not overlap.
    while (low < high) {
        const size_t mid = (low + high) / 2;
        const Entry &e = kEntries[mid];
        const size_t length = std::strlen(e.first);
        const int order = length != ai.size                            ? (length < ai.size ? -1 : 1)
                          : std::memcmp(e.last, ai.data, ai.size) < 0  ? -1
                          : std::memcmp(e.first, ai.data, ai.size) > 0 ? 1
                                                                       : 0;
        if (order == 0) {
            return &e;
        }
        if (order < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

// The characters of one component; "" or why not.
bool CheckType(const Component &c, Span s, Line &line) {
    for (size_t i = 0; i < s.size; ++i) {
        const char ch = s[i];
        if (c.type == 'X' && !IsCset82(ch)) {
            AddShown(line, static_cast<unsigned char>(ch));
            line.Add(" is not in GS1's character set (letters, digits and !\"%&'*+,-./:;<=>?_)");
            return false;
        }
        if (c.type == 'N' && !IsDigit(ch)) {
            AddShown(line, static_cast<unsigned char>(ch));
            line.Add(" is not a digit");
            return false;
        }
        if (c.type == 'Y' && !IsCset39(ch)) {
            AddShown(line, static_cast<unsigned char>(ch));
            line.Add(" is not in GS1's character set 39 (capitals, digits and #-/)");
            return false;
        }
        // Set 64: '=' pads at the end only.
        if (c.type == 'Z' && !IsCset64(ch) &&
            !(ch == '=' && (i + 1 == s.size || s[i + 1] == '='))) {
            AddShown(line, static_cast<unsigned char>(ch));
            line.Add(" is not in GS1's character set 64 (letters, digits, - and _, = to pad)");
            return false;
        }
    }
    return true;
}

// Splits `data` into the entry's components: all but the last have a fixed
// length; optional ones are there while data remains. Returns how many are
// present, or -1 when the data does not fit them.
int Split(const Entry &e, Span data, Span parts[kMaxComponents]) {
    size_t at = 0;
    int n = 0;
    for (; n < e.count; ++n) {
        const Component &c = e.components[n];
        const size_t left = data.size - at;
        if (c.optional && left == 0) {
            break;
        }
        const size_t take = c.min == c.max ? c.max : left;
        if (left < take || take < c.min || take > c.max) {
            return -1;
        }
        parts[n] = data.Sub(at, take);
        at += take;
    }
    return at == data.size ? n : -1;
}

// Checks one AI and its data; on failure adds why to `line` (already naming
// the AI) and returns nullptr.
const Entry *CheckElement(Span ai, Span data, unsigned flags, Line &line) {
    if (ai.size < 2 || ai.size > 4 || !AllDigits(ai)) {
        line.Add("): an AI is 2 to 4 digits");
        return nullptr;
    }
    const Entry *entry = Find(ai);
    line.Add("): ");
    if (entry == nullptr) {
        line.Add("no such AI in the GS1 Syntax Dictionary");
        return nullptr;
    }
    if (data.size == 0) {
        line.Add("no data after the AI");
        return nullptr;
    }
    for (size_t i = 0; i < data.size; ++i) {
        if (!IsCset82(data[i]) && data[i] != '#') { // '#': of set 39 only
            AddShown(line, static_cast<unsigned char>(data[i]));
            line.Add(" is not in GS1's character set (letters, digits and !\"%&'*+,-./:;<=>?_)");
            return nullptr;
        }
    }
    size_t least = 0;
    size_t most = 0;
    for (int i = 0; i < entry->count; ++i) {
        least += entry->components[i].optional ? 0 : entry->components[i].min;
        most += entry->components[i].max;
    }
    if (data.size < least || data.size > most) {
        line.Number(data.size)
            .Add(data.size == 1 ? " character" : " characters")
            .Add(" of data where ");
        if (entry->predefined) {
            line.Add("its predefined length needs ").Number(most);
        } else if (least == most) {
            line.Add("it needs ").Number(most);
        } else {
            line.Add(data.size < least ? "it needs at least " : "it takes at most ")
                .Number(data.size < least ? least : most);
        }
        return nullptr;
    }
    Span parts[kMaxComponents];
    const int present = Split(*entry, data, parts);
    if (present < 0) {
        line.Number(data.size)
            .Add(" characters of data do not fit its components ")
            .Add(entry->shown);
        return nullptr;
    }
    for (int i = 0; i < present; ++i) {
        const Component &c = entry->components[i];
        bool ok = CheckType(c, parts[i], line);
        for (int k = 0; ok && (flags & QR_GS1_NO_CHECK) == 0 && k < kMaxLinters; ++k) {
            ok = Lint(c.linters[k], parts[i], line);
        }
        if (!ok) {
            if (entry->count > 1) {
                line.Add(" (component ")
                    .Number(static_cast<unsigned long long>(i) + 1)
                    .Add(" of ")
                    .Add(entry->shown)
                    .Add(')');
            }
            return nullptr;
        }
    }
    return entry;
}

// Writes the element string (to `out` when not null) or finds why it cannot
// be one. Returns its length, or -1 with `line` and `ai` filled in.
long Convert(Span text, unsigned flags, char *out, Line &line, char ai_out[5]) {
    if (text.size == 0) {
        line.Add("GS1: empty text; give AIs in brackets with their data, e.g. (01)09501101530003");
        return -1;
    }
    if (text[0] != '(') {
        line.Add("GS1: the text must begin with an AI in brackets, e.g. (01)");
        return -1;
    }
    auto findBracket = [&text](size_t from) {
        while (from < text.size && text[from] != '(' && text[from] != ')') {
            ++from;
        }
        return from;
    };
    size_t length = 0;
    auto put = [&](Span s) {
        if (out != nullptr) {
            std::memcpy(out + length, s.data, s.size);
        }
        length += s.size;
    };
    size_t pos = 0;
    while (pos < text.size) {
        // Here text[pos] is '('.
        line.Clear();
        const size_t close = findBracket(pos + 1);
        const Span ai = text.Sub(pos + 1, close - pos - 1);
        if (ai.size >= 2 && ai.size <= 4 && AllDigits(ai)) {
            std::memcpy(ai_out, ai.data, ai.size);
            ai_out[ai.size] = '\0';
        }
        if (close == text.size || text[close] != ')') {
            Prefix(line, ai).Add(": no closing bracket");
            return -1;
        }
        size_t next = findBracket(close + 1);
        if (next < text.size && text[next] == ')') {
            Prefix(line, ai).Add("): a closing bracket in its data without an opening one");
            return -1;
        }
        const Span data = text.Sub(close + 1, next - close - 1);
        const Entry *entry = CheckElement(ai, data, flags, Prefix(line, ai));
        if (entry == nullptr) {
            return -1;
        }
        put(ai);
        put(data);
        // FNC1 ends an element string of no predefined length unless it is the last.
        if (next < text.size && !entry->predefined) {
            put({&kSeparator, 1});
        }
        ai_out[0] = '\0';
        pos = next;
    }
    return static_cast<long>(length);
}

// ---- Pairings (req=, ex=): over the distinct AIs of a valid text.

// One bit for each AI of 2, 3 and 4 digits.
class AiSet {
  public:
    static size_t Index(Span ai) {
        return (ai.size == 2 ? 0 : ai.size == 3 ? 100 : 1100) + Value(ai);
    }
    bool Has(Span ai) const {
        return (bits_[Index(ai) / 8] >> (Index(ai) % 8) & 1) != 0;
    }
    void Put(Span ai) {
        bits_[Index(ai) / 8] |= static_cast<unsigned char>(1u << (Index(ai) % 8));
    }

  private:
    unsigned char bits_[(100 + 1000 + 10000 + 7) / 8] = {};
};

// Calls `found` with each AI of `set` that `pattern` ('n': any digit) names,
// until it returns true; returns whether it did.
template <typename F> bool AnyMatch(const AiSet &set, Span pattern, F found) {
    char ai[4];
    size_t wild[4];
    size_t wilds = 0;
    for (size_t i = 0; i < pattern.size; ++i) {
        ai[i] = pattern[i] == 'n' ? '0' : pattern[i];
        if (pattern[i] == 'n') {
            wild[wilds++] = i;
        }
    }
    unsigned long long combinations = 1;
    for (size_t i = 0; i < wilds; ++i) {
        combinations *= 10;
    }
    for (unsigned long long k = 0; k < combinations; ++k) {
        unsigned long long rest = k;
        for (size_t i = 0; i < wilds; ++i) {
            ai[wild[i]] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        const Span candidate{ai, pattern.size};
        if (set.Has(candidate) && found(candidate)) {
            return true;
        }
    }
    return false;
}

// The items of a list separated by `separator`, one at a time.
struct Items {
    const char *at;
    char separator;
    bool Next(Span &item) {
        if (*at == '\0') {
            return false;
        }
        const char *end = at;
        while (*end != '\0' && *end != separator) {
            ++end;
        }
        item = {at, static_cast<size_t>(end - at)};
        at = *end == '\0' ? end : end + 1;
        return true;
    }
};

// Whether every AI of an alternative such as "01+21" is present.
bool Satisfied(Span alternative, const AiSet &present) {
    size_t start = 0;
    for (size_t i = 0; i <= alternative.size; ++i) {
        if (i == alternative.size || alternative[i] == '+') {
            if (!AnyMatch(present, alternative.Sub(start, i - start), [](Span) { return true; })) {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

// Whether the entry's ex= list names `ai`.
bool Excludes(const Entry &e, Span ai) {
    Items items{e.ex, ','};
    Span pattern{};
    while (items.Next(pattern)) {
        bool match = pattern.size == ai.size;
        for (size_t i = 0; match && i < ai.size; ++i) {
            match = pattern[i] == 'n' || pattern[i] == ai[i];
        }
        if (match) {
            return true;
        }
    }
    return false;
}

// Adds the warnings of one AI (its first appearance) to `emit`.
template <typename F>
void Pairings(Span ai, const Entry &e, const AiSet &present, const AiSet &done, F emit) {
    // req: every group (separated by spaces) needs one alternative present.
    Items groups{e.req, ' '};
    Span group{};
    while (groups.Next(group)) {
        bool met = false;
        size_t start = 0;
        for (size_t i = 0; i <= group.size && !met; ++i) {
            if (i == group.size || group[i] == ',') {
                met = Satisfied(group.Sub(start, i - start), present);
                start = i + 1;
            }
        }
        if (!met) {
            Line line;
            Prefix(line, ai).Add("): requires ");
            size_t alternatives = 1;
            for (size_t i = 0; i < group.size; ++i) {
                alternatives += group[i] == ',' ? 1 : 0;
            }
            size_t seen = 0;
            line.Add('(');
            for (size_t i = 0; i < group.size; ++i) {
                if (group[i] == ',') {
                    ++seen;
                    line.Add(seen + 1 == alternatives ? ") or (" : "), (");
                } else if (group[i] == '+') {
                    line.Add(")+(");
                } else {
                    line.Add(group[i]);
                }
            }
            line.Add(") with it");
            emit(line);
        }
    }
    // ex: each AI present that it excludes, once a pair.
    Items items{e.ex, ','};
    Span pattern{};
    while (items.Next(pattern)) {
        AnyMatch(present, pattern, [&](Span other) {
            const bool same =
                other.size == ai.size && std::memcmp(other.data, ai.data, ai.size) == 0;
            const Entry *o = Find(other);
            if (!same && !(done.Has(other) && o != nullptr && Excludes(*o, ai))) {
                Line line;
                Prefix(line, ai)
                    .Add("): must not appear with (")
                    .Add(other.data, other.size)
                    .Add(')');
                emit(line);
            }
            return false;
        });
    }
}

} // namespace

extern "C" int qr_gs1_parse(const char *text, size_t text_length, unsigned flags, char *elements,
                            size_t elements_capacity, char *messages, size_t messages_capacity,
                            qr_gs1_result *result) {
    if (result == nullptr) {
        return QR_GS1_ARGUMENT;
    }
    *result = qr_gs1_result{};
    if ((text == nullptr && text_length != 0) || elements == nullptr ||
        (messages == nullptr && messages_capacity != 0) || (flags & ~QR_GS1_NO_CHECK) != 0) {
        return QR_GS1_ARGUMENT;
    }
    if (messages_capacity > 0) {
        messages[0] = '\0';
    }
    if (elements_capacity > 0) {
        elements[0] = '\0';
    }
    const Span input{text, text_length};
    Line problem;
    // First the whole text is checked and measured, so that a failure or a
    // buffer too small leaves nothing half-written.
    const long length = Convert(input, flags, nullptr, problem, result->ai);
    if (length < 0) {
        if (messages_capacity > 0) {
            const size_t n =
                problem.Size() < messages_capacity ? problem.Size() : messages_capacity - 1;
            std::memcpy(messages, problem.Text(), n);
            messages[n] = '\0';
        }
        return QR_GS1_INVALID;
    }
    if (static_cast<size_t>(length) + 1 > elements_capacity) {
        return QR_GS1_BUFFER;
    }
    Line unused;
    char ai[5];
    Convert(input, flags, elements, unused, ai);
    elements[length] = '\0';
    result->length = static_cast<size_t>(length);

    AiSet present;
    for (size_t i = 0; i < text_length; ++i) {
        if (text[i] == '(') {
            size_t close = i + 1;
            while (text[close] != ')') {
                ++close;
            }
            present.Put({text + i + 1, close - i - 1});
        }
    }
    AiSet done;
    size_t written = 0;
    bool full = false;
    for (size_t i = 0; i < text_length; ++i) {
        if (text[i] != '(') {
            continue;
        }
        size_t close = i + 1;
        while (text[close] != ')') {
            ++close;
        }
        const Span name{text + i + 1, close - i - 1};
        if (done.Has(name)) {
            continue;
        }
        Pairings(name, *Find(name), present, done, [&](const Line &line) {
            ++result->warnings;
            // Whole lines only, in order: once one does not fit, none after it.
            full = full || written + line.Size() + 2 > messages_capacity;
            if (!full) {
                std::memcpy(messages + written, line.Text(), line.Size());
                written += line.Size();
                messages[written++] = '\n';
                messages[written] = '\0';
            }
        });
        done.Put(name);
    }
    return QR_GS1_OK;
}
