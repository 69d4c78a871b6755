// qr: encodes its first argument as a QR Code symbol at level H, writes the
// packed bitmap to "file.tmp" in the current directory and draws the symbol
// with '#' (dark) and ' ' (light) on standard output.
//
// Exit status: 0 done; 1 no argument; 2 the text cannot be encoded; 3
// "file.tmp" cannot be written; 4 standard output cannot be written.
#include "qr_encode.h"
#include "safe_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kOutputFile = "file.tmp";

enum ExitStatus {
    EXIT_DONE = 0,
    EXIT_NO_ARGUMENT = 1,
    EXIT_ENCODE_FAILED = 2,
    EXIT_FILE_FAILED = 3,
    EXIT_STDOUT_FAILED = 4,
};

unsigned char QR_m_data[QR_OUTPUT_BYTES];
int QR_width;
char res[QR_OUTPUT_BYTES * 8 + 1];

// Writes the eight bits of `value` (0 to 255) as '0'/'1', most significant
// first, followed by a NUL; returns `dest`.
char *pBinFill(int value, char *dest) {
    char digits[9];
    int pos = 8;
    digits[pos] = '\0';
    while (value > 0 && pos > 0) {
        digits[--pos] = static_cast<char>('0' + (value & 1));
        value >>= 1;
    }
    while (pos > 0) {
        digits[--pos] = '0';
    }
    strcpy(dest, digits);
    return dest;
}

// Names the cause of a failed encoding. The driver always asks for level H and
// an automatic version, so the text is either empty or too long.
void ReportEncodeFailure(const char *text) {
    const size_t length = strlen(text);
    if (length == 0) {
        fprintf(stderr, "qr: nothing to encode: the text is empty\n");
    } else {
        fprintf(stderr,
                "qr: the text is %zu bytes long, which exceeds what a version %d symbol "
                "holds at level H\n",
                length, QR_MAX_VERSION);
    }
}

} // namespace

int main(int argc, char **argv) {
    // A file size limit then fails the write (status 3) instead of killing qr.
    qrtools::IgnoreFileSizeSignal();
    if (argc <= 1) {
        return EXIT_NO_ARGUMENT;
    }
    QR_width = EncodeData(LEVEL_H, 0, argv[1], 0, QR_m_data);
    if (QR_width < 0) {
        ReportEncodeFailure(argv[1]);
        return EXIT_ENCODE_FAILED;
    }

    const int modules = QR_width * QR_width;
    const int size = modules % 8 != 0 ? modules / 8 + 1 : modules / 8;
    // Replaced atomically (see safe_output.h): a failed or killed run never
    // leaves a truncated file.
    const std::string problem =
        qrtools::WriteFileSafely(kOutputFile, QR_m_data, static_cast<size_t>(size));
    if (!problem.empty()) {
        fprintf(stderr, "qr: %s\n", problem.c_str());
        return EXIT_FILE_FAILED;
    }

    printf("square width=%i", QR_width);
    printf("\nwriting file %i bytes size \n", size);
    for (int i = 0; i < size; ++i) {
        pBinFill(QR_m_data[i], res + 8 * i);
    }
    for (int k = 0; k < modules; ++k) {
        if (k % QR_width == 0) {
            putchar('\n');
        }
        putchar(res[k] == '0' ? ' ' : '#');
    }
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "qr: cannot write to standard output: %s\n", strerror(errno));
        return EXIT_STDOUT_FAILED;
    }
    return EXIT_DONE;
}
