// host_table.cpp - the host twin of the table firmware: prints the symbol
// lines of the test table for a max_version exactly as a board does.
//   qr_firmware_table MAX_VERSION
// Exit status: 0 when every symbol was encoded, 1 when one was not, 2 on a
// bad argument.
#include "table.h"

#include <cstdio>
#include <cstdlib>

namespace {

alignas(8) unsigned char workspace[QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL)];
unsigned char bitmap[QR_BITMAP_BYTES(QR_VERSION_MAX_FULL)];
unsigned char text[qrfw::FillBytes(QR_VERSION_MAX_FULL, LEVEL_L)];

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
        const size_t length = qrfw::MakeText(e, text);
        const qr_options options = qrfw::MakeOptions(e);
        qr_symbol_info info;
        // The board's buffers are sized for max_version: so are these.
        const int result = qr_encode(&options, text, length, workspace, QR_WORKSPACE_BYTES(max),
                                     bitmap, QR_BITMAP_BYTES(max), &info);
        failures += result < 0;
        qrfw::FormatSymbol(e, result, info, bitmap, line);
        std::fputs(line, stdout);
    }
    return failures == 0 ? 0 : 1;
}
