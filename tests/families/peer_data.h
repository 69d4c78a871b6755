// What the family tests share: the reference tables beside them, texts of
// one mode at a given length and its number, and zint's symbols as rows of modules.
#ifndef QR_TEST_FAMILIES_PEER_DATA_H
#define QR_TEST_FAMILIES_PEER_DATA_H

#include <string>
#include <vector>

namespace familytest {

// The rows of a tab-separated table of tests/families (after its header;
// empty lines and lines starting with '#' skipped), each split into fields.
std::vector<std::vector<std::string>> ReadTsv(const std::string &name);

// `count` characters of a mode ("numeric", "alphanumeric", "byte", else
// Kanji): digits, upper-case letters, lower-case letters (byte mode) or
// Shift JIS Kanji pairs.
std::string ModeText(const std::string &mode, int count);

// The library's number of a mode named as the tables name it (QR_MODE_*;
// anything but "numeric", "alphanumeric" and "byte" is Kanji).
int ModeNumber(const std::string &mode);

// The symbol zint writes for these arguments with --dump (one row of hex
// digits per module row, padded to whole digits), as rows of '0' and '1'.
std::vector<std::string> ZintDumpRows(const std::vector<std::string> &args);

} // namespace familytest

#endif // QR_TEST_FAMILIES_PEER_DATA_H
