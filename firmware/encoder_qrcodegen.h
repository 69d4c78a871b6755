// encoder_qrcodegen.h - the peer of the benchmark (scripts/firmware_peer.sh):
// the qrcodegen C library, called as its users call it, on the same table.
// Numeric, alphanumeric and mixed texts go through qrcodegen_encodeText
// (which picks one mode for the whole text, byte mode for the mixed ones);
// byte texts, NUL included, through qrcodegen_encodeBinary (without the ECI
// header, which that call does not write). The symbols differ from
// qr_encode's, so only their widths are checked.
#ifndef QR_FIRMWARE_ENCODER_QRCODEGEN_H
#define QR_FIRMWARE_ENCODER_QRCODEGEN_H

#include "table.h"

#include <qrcodegen.h>
#include <string.h>

namespace qrfw {

constexpr const char ENCODER_NAME[] = "qrcodegen";
constexpr int ENCODER_FAMILIES = 1; // QR Code alone

// Two buffers of qrcodegen_BUFFER_LEN_FOR_VERSION, a work buffer and the
// symbol, and the text as a C string (its text call reads one).
constexpr size_t EncoderBufferBytes(int maxVersion) {
    return 2 * static_cast<size_t>(qrcodegen_BUFFER_LEN_FOR_VERSION(maxVersion)) +
           TextBytes(maxVersion);
}

inline void DescribeBuffers(int maxVersion, Line &l) {
    l.Text("2 buffers of ").Number(qrcodegen_BUFFER_LEN_FOR_VERSION(maxVersion));
    l.Text(" + text ").Number(TextBytes(maxVersion));
}

template <int MAX_VERSION> class Encoder {
  public:
    void Prepare(const Entry &e, const unsigned char *text, size_t length) {
        entry = e;
        this->length = length;
        if (e.kind == BYTES_ECI) { // the byte call takes its data in the work buffer
            memcpy(temp, text, length);
        } else { // the text call a C string
            memcpy(this->text, text, length);
            this->text[length] = 0;
        }
    }
    int Encode() {
        const qrcodegen_Ecc ecl = static_cast<qrcodegen_Ecc>(entry.level);
        const qrcodegen_Mask mask =
            entry.fill ? qrcodegen_Mask_AUTO
                       : static_cast<qrcodegen_Mask>((entry.version + entry.level) % 8);
        const bool ok = entry.kind == BYTES_ECI
                            ? qrcodegen_encodeBinary(temp, length, symbol, ecl, entry.version,
                                                     entry.version, mask, false)
                            : qrcodegen_encodeText(text, temp, symbol, ecl, entry.version,
                                                   entry.version, mask, false);
        return result = ok ? qrcodegen_getSize(symbol) : -1;
    }
    void Format(char *line) const {
        Line l(line);
        l.Text("symbol qr v").Number(static_cast<uint64_t>(entry.version)).Text(" ");
        l.Char("LMQH"[entry.level])
            .Text(result == QR_WIDTH_OF(entry.version) ? ": ok" : ": FAILED");
        l.Text("\n");
    }

  private:
    unsigned char temp[qrcodegen_BUFFER_LEN_FOR_VERSION(MAX_VERSION)];
    unsigned char symbol[qrcodegen_BUFFER_LEN_FOR_VERSION(MAX_VERSION)];
    Entry entry;
    char text[TextBytes(MAX_VERSION)];
    size_t length;
    int result;
};

} // namespace qrfw

#endif // QR_FIRMWARE_ENCODER_QRCODEGEN_H
