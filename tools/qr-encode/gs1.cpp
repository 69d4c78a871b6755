// gs1.cpp - the GS1 bracketed form, checked and turned into an element string.
#include "gs1.h"

#include <cstring>

namespace qrencode {
namespace {

// The GS1 general standard, table of element strings with predefined
// length using GS1 Application Identifiers: an element string whose AI
// begins with one of these two digits has this total length, AI and data
// together, and so needs no FNC1 after it. (03, 04, 14, 18 and 19 hold no AI
// today; GS1 keeps them in the table so that readers stay compatible.)
struct PredefinedLength {
    char prefix[3];
    int total;
};
constexpr PredefinedLength kPredefinedLengths[] = {
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8}, {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4}, {"31", 10},
    {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
};

// The GS1 general standard, AI encodable character set 82: the
// characters that AI data may hold (a subset of ISO/IEC 646 without space).
bool IsGs1Character(unsigned char c) {
    static const char kPunctuation[] = "!\"%&'()*+,-./:;<=>?_";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::strchr(kPunctuation, c) != nullptr);
}

bool IsDigits(const std::string &text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// How a byte is shown in a message: the character itself when printable
// ASCII, else its hex value.
std::string Shown(unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    if (c > 0x20 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xF];
}

// Checks one element string (AI and its data); "" when it is well-formed.
std::string CheckElement(const std::string &ai, const std::string &data) {
    const std::string name = "GS1 AI (" + ai + ")";
    if (ai.size() < 2 || ai.size() > 4 || !IsDigits(ai)) {
        return name + ": an AI is 2 to 4 digits";
    }
    if (data.empty()) {
        return name + ": no data after the AI";
    }
    for (const char c : data) {
        if (!IsGs1Character(static_cast<unsigned char>(c))) {
            return name + ": " + Shown(static_cast<unsigned char>(c)) +
                   " is not in GS1's character set (letters, digits and !\"%&'*+,-./:;<=>?_)";
        }
    }
    const int total = Gs1PredefinedLength(ai);
    if (total != 0 && ai.size() + data.size() != static_cast<size_t>(total)) {
        return name + ": " + std::to_string(data.size()) + " characters of data where its " +
               "predefined length needs " + std::to_string(total - static_cast<int>(ai.size()));
    }
    return "";
}

} // namespace

int Gs1PredefinedLength(const std::string &ai) {
    for (const PredefinedLength &entry : kPredefinedLengths) {
        if (ai.compare(0, 2, entry.prefix) == 0) {
            return entry.total;
        }
    }
    return 0;
}

std::string Gs1ElementString(const std::string &bracketed, std::string &elements) {
    elements.clear();
    if (bracketed.empty()) {
        return "GS1: empty text; give AIs in brackets with their data, e.g. (01)09501101530003";
    }
    if (bracketed[0] != '(') {
        return "GS1: the text must begin with an AI in brackets, e.g. (01)";
    }
    std::string out;
    size_t pos = 0;
    while (pos < bracketed.size()) {
        // Here bracketed[pos] is '('.
        const size_t close = bracketed.find_first_of("()", pos + 1);
        if (close == std::string::npos || bracketed[close] != ')') {
            return "GS1 AI (" + bracketed.substr(pos + 1, close - pos - 1) + ": no closing bracket";
        }
        const std::string ai = bracketed.substr(pos + 1, close - pos - 1);
        size_t next = bracketed.find_first_of("()", close + 1);
        if (next != std::string::npos && bracketed[next] == ')') {
            return "GS1 AI (" + ai + "): a closing bracket in its data without an opening one";
        }
        if (next == std::string::npos) {
            next = bracketed.size();
        }
        const std::string data = bracketed.substr(close + 1, next - close - 1);
        const std::string problem = CheckElement(ai, data);
        if (!problem.empty()) {
            return problem;
        }
        out += ai + data;
        // FNC1 ends a variable-length element string unless it is the last.
        if (next < bracketed.size() && Gs1PredefinedLength(ai) == 0) {
            out += kGs1Separator;
        }
        pos = next;
    }
    elements = out;
    return "";
}

} // namespace qrencode
