// input.cpp - the text from standard input.
#include "input.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qrencode {

std::string ReadAll(int fd, std::string &text) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::string("cannot read standard input: ") + std::strerror(errno);
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > kInputLimit) {
            return "text too long: standard input holds more than " + std::to_string(kInputLimit) +
                   " bytes, and no symbol holds more than 7089";
        }
    }
    text = std::move(content);
    return "";
}

void StripNewline(std::string &text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
}

} // namespace qrencode
