// input.h - the text from standard input.
#ifndef QR_ENCODE_TOOL_INPUT_H
#define QR_ENCODE_TOOL_INPUT_H

#include <cstddef>
#include <string>

namespace qrencode {

// No symbol holds more than 7,089 characters; reading stops beyond this.
constexpr size_t kInputLimit = 1 << 20;

// Reads file descriptor `fd` to its end into `text`. Returns "" or one line:
// the system's reason, or that the input exceeds kInputLimit bytes.
std::string ReadAll(int fd, std::string &text);

// Drops one trailing newline ("\n", or "\r\n") when there is one.
void StripNewline(std::string &text);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_INPUT_H
