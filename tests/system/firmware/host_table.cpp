// host_table.cpp - the host twin of the table firmware: prints the symbol
// lines of the test table for a max_version exactly as a board does.
//   qr_firmware_table MAX_VERSION
// Exit status: 0 when every symbol was encoded, 1 when one was not, 2 on a
// bad argument.
#include "encoder_qr.h"
#include "table.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The table forces each symbol's version, so buffers for version 40 give
// the symbols of the board's smaller ones.
qrfw::Encoder<QR_VERSION_MAX_FULL> encoder;

} // namespace

int main(int argc, char **argv) {
    char *end = nullptr;
    const long maxVersion = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != '\0' || maxVersion < 1 || maxVersion > QR_VERSION_MAX_FULL) {
        std::fprintf(stderr, "usage: qr_firmware_table MAX_VERSION (1 to 40)\n");
        return 2;
    }
    const int max = static_cast<int>(maxVersion);
    int failures = 0;
    char line[160];
    for (int i = 0; i < qrfw::EntryCount(max); ++i) {
        const qrfw::Entry e = qrfw::EntryAt(max, i);
        size_t length = 0;
        const unsigned char *text = qrfw::TextOf(e, length);
        encoder.Prepare(e, text, length);
        failures += encoder.Encode() < 0;
        encoder.Format(line);
        std::fputs(line, stdout);
    }
    return failures == 0 ? 0 : 1;
}
