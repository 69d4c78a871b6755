// libqrencode (Debian's libqrencode-dev) as a black-box oracle: the version
// it picks for a text and level. Kept in a translation unit of its own, so
// that its header meets no other QR Code header.
#ifndef QR_TESTS_LIBQRENCODE_ORACLE_H
#define QR_TESTS_LIBQRENCODE_ORACLE_H

#include <string>

namespace fullrange {

enum class Libqrencode {
    DATA,         // QRcode_encodeData: the bytes in one 8-bit segment
    STRING_8BIT,  // QRcode_encodeString8bit: likewise, a NUL-free text
    STRING,       // QRcode_encodeString, 8-bit hint, case-sensitive: its own segmentation
    STRING_KANJI, // QRcode_encodeString with the Kanji hint
};

// The version libqrencode chooses (version 0: the smallest) for `text` at
// level index 0 (L) to 3 (H), or 0 when it refuses the text.
int LibqrencodeVersion(Libqrencode how, const std::string &text, int level);

} // namespace fullrange

#endif // QR_TESTS_LIBQRENCODE_ORACLE_H
