/*
 * Runs a text through one of four libqrencode entry points and keeps only the version number, so
 * no library type or allocation reaches the caller.
 */
#include "libqrencode_oracle.h"

#include <qrencode.h>

namespace fullrange {

int LibqrencodeVersion(Libqrencode how, const std::string &text, int level) {
    static const QRecLevel kLevel[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode *code = nullptr;
    switch (how) {
    case Libqrencode::DATA:
        // The explicit length carries NUL bytes through; the C-string calls below would encode
        // "a\0b" as just "a".
        code = QRcode_encodeData(static_cast<int>(text.size()),
                                 reinterpret_cast<const unsigned char *>(text.data()), 0,
                                 kLevel[level]);
        break;
    case Libqrencode::STRING_8BIT:
        code = QRcode_encodeString8bit(text.c_str(), 0, kLevel[level]);
        break;
    case Libqrencode::STRING:
        code = QRcode_encodeString(text.c_str(), 0, kLevel[level], QR_MODE_8, 1);
        break;
    case Libqrencode::STRING_KANJI:
        code = QRcode_encodeString(text.c_str(), 0, kLevel[level], QR_MODE_KANJI, 1);
        break;
    }
    if (code == nullptr) {
        // No symbol has version 0, so it cannot be mistaken for a result.
        return 0;
    }
    // Read before the free, which releases the struct holding it.
    const int version = code->version;
    QRcode_free(code);
    return version;
}

} // namespace fullrange
