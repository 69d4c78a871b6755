// Terminator and pad codewords: close the data bit stream and fill the data
// capacity of the version (ISO/IEC 18004 7.4.9 and 7.4.10).
#include "qr_data.h"

namespace qrenc {

// Pad codewords, alternating from the first.
constexpr unsigned char PAD_CODEWORD_1 = 236;
constexpr unsigned char PAD_CODEWORD_2 = 17;

// With halfWord (Micro QR M1 and M3), the last data codeword has 4 bits
// (ISO/IEC 18004 7.4.10): the capacity is 4 bits less and that codeword,
// kept in the high nibble of the last byte, is 0000 when no data bit reaches
// it; pad codewords fill only the 8-bit ones.
int TerminateAndPad(unsigned char *stream, int bits, int capacity, int terminatorBits,
                    bool halfWord) {
    // The terminator is shortened when the stream falls short of the capacity
    // by fewer bits; the stream is zero behind its bits, so it only moves the
    // end of the stream.
    const int room = capacity * 8 - (halfWord ? 4 : 0) - bits;
    const int t = room < terminatorBits ? room : terminatorBits;
    if (t > 0) {
        bits += t;
    }
    // Pad codewords fill the capacity from the first byte that holds no bit.
    bool first = true;
    for (int i = (bits + 7) / 8; i < capacity - (halfWord ? 1 : 0); ++i, first = !first) {
        stream[i] = first ? PAD_CODEWORD_1 : PAD_CODEWORD_2;
    }
    return bits;
}

} // namespace qrenc
