// Encodes one text at level H `count` times (default 1), for counting the
// machine instructions of EncodeData with valgrind's callgrind:
//   valgrind --tool=callgrind --toggle-collect=EncodeData qr_callgrind_probe TEXT [COUNT]
// The "Using version" line goes to standard output on every call, as in the
// program; redirect it to /dev/null when measuring.
#include "qr_encode.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: qr_callgrind_probe TEXT [COUNT]\n");
        return 1;
    }
    const int count = argc > 2 ? atoi(argv[2]) : 1;
    static unsigned char bitmap[QR_OUTPUT_BYTES];
    for (int i = 0; i < count; ++i) {
        if (EncodeData(LEVEL_H, 0, argv[1], 0, bitmap) < 0) {
            return 2;
        }
    }
    return 0;
}
