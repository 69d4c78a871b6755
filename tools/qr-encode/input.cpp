// input.cpp - the text from standard input.
#include "input.h"

#include "read_all.h"

#include <cerrno>
#include <cstring>

namespace qrencode {

// Reads standard input whole and trims its line ending. The bytes gather in a local string that is
// moved out only when the read completes, so a failed or oversized read leaves the caller's text
// as it was.
std::string ReadAll(int fd, std::string &text) {
    std::string content;
    switch (qrtools::ReadAll(fd, kInputLimit, content)) {
    case qrtools::ReadStatus::kFailed:
        return std::string("cannot read standard input: ") + std::strerror(errno);
    case qrtools::ReadStatus::kTooLarge:
        return "text too long: standard input holds more than " + std::to_string(kInputLimit) +
               " bytes, and no symbol holds more than 7089";
    case qrtools::ReadStatus::kComplete:
        break;
    }
    text = std::move(content);
    return "";
}

// A CR goes only after an LF was dropped: "a\r" stays whole, and "a\n\n" keeps one LF.
void StripNewline(std::string &text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
}

} // namespace qrencode
