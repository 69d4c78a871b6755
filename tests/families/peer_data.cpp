/*
 * Supplies the family tests with expected values and inputs. Table rows are read as plain strings,
 * which callers filter and convert, while mode names taken from those rows select both the
 * encoder's mode number and a generated text. A separate path runs zint and unpacks its hex dump
 * into modules. No state is kept between calls.
 */
#include "peer_data.h"

#include "qr_encode.h"

#include "process.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace familytest {

std::vector<std::vector<std::string>> ReadTsv(const std::string &name) {
    std::ifstream in(std::string(QR_FAMILIES_DATA_DIR) + "/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    // A file that fails to open yields no rows rather than an error, so callers count the rows
    // they used.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f;
        std::stringstream fields(line);
        // A tab at the line's end adds no empty last field, so such a row comes out shorter.
        for (std::string field; std::getline(fields, field, '\t');) {
            f.push_back(field);
        }
        rows.push_back(f);
    }
    return rows;
}

int ModeNumber(const std::string &mode) {
    return mode == "numeric"        ? QR_MODE_NUMERIC
           : mode == "alphanumeric" ? QR_MODE_ALPHANUMERIC
           : mode == "byte"         ? QR_MODE_BYTE
                                    : QR_MODE_KANJI;
}

std::string ModeText(const std::string &mode, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (mode == "numeric") {
            text += static_cast<char>('0' + i % 10);
        } else if (mode == "alphanumeric") {
            text += static_cast<char>('A' + i % 26);
        } else if (mode == "byte") {
            // Lower case lies outside the alphanumeric set, which forces byte mode.
            text += static_cast<char>('a' + i % 26);
        } else {
            // Two bytes per character: a count of 3 gives 6 bytes.
            text += "\x93\x5F"; // a Kanji character in Shift JIS
        }
    }
    return text;
}

std::vector<std::string> ZintDumpRows(const std::vector<std::string> &args) {
    std::vector<std::string> all = args;
    all.push_back("--dump");
    const std::string out = qrtest::RunProcess("/usr/bin/zint", all).out;
    std::vector<std::string> rows;
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::string bits;
        for (char c : line) {
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                const int v = std::stoi(std::string(1, c), nullptr, 16);
                // Highest bit first, leftmost module first: 'A' becomes 1010. A 13-module row
                // takes four digits, so callers cut off the three padding bits.
                for (int b = 3; b >= 0; --b) {
                    bits += (v >> b & 1) ? '1' : '0';
                }
            }
        }
        if (!bits.empty()) {
            rows.push_back(bits);
        }
    }
    return rows;
}

} // namespace familytest
