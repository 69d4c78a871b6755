// The record's value conversions of the character sets, read from the one
// character-class table and the Kanji ranges (qr_char_class.h).
#include "qr_char_class.h"

namespace qrenc {

constexpr ByteTable kCharClasses = MakeByteTable();

unsigned char AlphabetToBinaly(int c) {
    const auto b = static_cast<unsigned char>(c);
    return IsAlnumByte(b) ? static_cast<unsigned char>(AlnumValue(b)) : ALNUM_OUTSIDE;
}

uint16_t KanjiToBinaly(uint16_t wc) {
    return KanjiValue(wc);
}

} // namespace qrenc
