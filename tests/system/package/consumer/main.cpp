// Encodes one text through the installed library and prints the width.
#include <qr_encode.h>

#include <cstdio>

int main() {
    unsigned char bitmap[QR_OUTPUT_BYTES];
    const int width = EncodeData(LEVEL_H, 0, "HELLO WORLD", 0, bitmap);
    std::printf("width %d\n", width);
    return width == 25 ? 0 : 1;
}
