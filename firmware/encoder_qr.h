// encoder_qr.h - the table's encoder: qr_encode in buffers of static storage
// sized for a max_version. The peer benchmark (scripts/firmware_peer.sh)
// builds the same table with another encoder through the same interface.
#ifndef QR_FIRMWARE_ENCODER_QR_H
#define QR_FIRMWARE_ENCODER_QR_H

#include "table.h"

namespace qrfw {

constexpr const char ENCODER_NAME[] = "qr_encode";
constexpr int ENCODER_FAMILIES = FAMILIES; // every family of the table

// Bytes of the encoder's buffers for symbols up to a max_version.
constexpr size_t EncoderBufferBytes(int maxVersion) {
    return QR_WORKSPACE_BYTES(maxVersion) + QR_BITMAP_BYTES(maxVersion);
}

// The buffers of a max_version, named, for the firmware's figures.
inline void DescribeBuffers(int maxVersion, Line &l) {
    l.Text("workspace ").Number(QR_WORKSPACE_BYTES(maxVersion)).Text(" + bitmap ");
    l.Number(QR_BITMAP_BYTES(maxVersion));
}

template <int MAX_VERSION> class Encoder {
  public:
    // Takes the entry and its text; not part of the counted call.
    void Prepare(const Entry &e, const unsigned char *text, size_t length) {
        entry = e;
        options = MakeOptions(e);
        this->text = text;
        this->length = length;
    }
    // The counted call.
    int Encode() {
        return result = qr_encode(&options, text, length, workspace, sizeof workspace, bitmap,
                                  sizeof bitmap, &info);
    }
    void Format(char *line) const {
        FormatSymbol(entry, result, info, bitmap, line);
    }

  private:
    alignas(8) unsigned char workspace[QR_WORKSPACE_BYTES(MAX_VERSION)];
    unsigned char bitmap[QR_BITMAP_BYTES(MAX_VERSION)];
    Entry entry;
    qr_options options;
    qr_symbol_info info;
    const unsigned char *text;
    size_t length;
    int result;
};

} // namespace qrfw

#endif // QR_FIRMWARE_ENCODER_QR_H
