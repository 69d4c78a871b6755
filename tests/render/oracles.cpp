// oracles.cpp - zxing-cpp, image readers and child processes for the render
// tests. zbar lives in zbar_oracle.cpp: its C++ wrappers clash with macros of
// zxing-cpp in one translation unit.
#include "oracles.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace rendertest {

std::string DecodeWithZxing(const GreyImage &image) {
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height,
                                ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return "";
    }
    const ZXing::ByteArray &bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

GreyImage ReadPng(const std::string &bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "not a PNG: " << png.message;
        return GreyImage();
    }
    png.format = PNG_FORMAT_GRAY;
    GreyImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << "broken PNG: " << png.message;
        png_image_free(&png);
        return GreyImage();
    }
    return image;
}

GreyImage ReadPbm(const std::string &bytes) {
    // Header: "P4", width, height, each after white space or comments, then
    // one white space character before the packed rows.
    size_t pos = 2;
    // Advances the shared pos past white space and "#" comments, in any mix, then past the digits.
    // Without a digit it returns 0, which the size check below rejects.
    auto number = [&]() {
        for (;;) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') {
                    ++pos;
                }
                continue;
            }
            break;
        }
        int value = 0;
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
            value = value * 10 + (bytes[pos++] - '0');
        }
        return value;
    };
    if (bytes.compare(0, 2, "P4") != 0) {
        ADD_FAILURE() << "not a binary PBM";
        return GreyImage();
    }
    GreyImage image;
    image.width = number();
    image.height = number();
    // Skips exactly one byte, since a packed row may itself begin with a byte that looks like
    // white space.
    ++pos;
    // Each row is padded to whole bytes: width 29 gives (29 + 7) / 8 = 4.
    const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
    // The exact size match also refuses trailing bytes, and it keeps every index in the loops
    // below within bytes.
    if (image.width <= 0 || image.height <= 0 ||
        bytes.size() != pos + rowBytes * static_cast<size_t>(image.height)) {
        ADD_FAILURE() << "PBM size does not match its header";
        return GreyImage();
    }
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        for (size_t x = 0; x < static_cast<size_t>(image.width); ++x) {
            // The leftmost pixel is the highest bit, and a set bit is black: x = 10 reads byte 1
            // of the row with mask 0x20.
            const auto byte = static_cast<unsigned char>(bytes[pos + y * rowBytes + x / 8]);
            image.pixels[y * static_cast<size_t>(image.width) + x] =
                (byte & (0x80U >> (x % 8))) != 0 ? 0 : 255;
        }
    }
    return image;
}

namespace {

// Applies the parameters of one SGR sequence ("38;5;16") to the pen.
void SelectGraphicRendition(const std::string &parameters, TerminalCell &pen) {
    std::vector<int> values;
    std::istringstream in(parameters);
    for (std::string value; std::getline(in, value, ';');) {
        // An empty field counts as 0, so ";38;5;1" resets the pen before it sets the foreground.
        values.push_back(value.empty() ? 0 : std::stoi(value));
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0) {
            pen.foreground = -1;
            pen.background = -1;
        } else if ((values[i] == 38 || values[i] == 48) && i + 2 < values.size() &&
                   values[i + 1] == 5) {
            (values[i] == 38 ? pen.foreground : pen.background) = values[i + 2];
            // Steps over the 5 and the colour index, which would otherwise be read as parameters
            // themselves; in "38;5;0" the index would reset the pen.
            i += 2;
        } else {
            ADD_FAILURE() << "unexpected SGR parameter " << values[i];
        }
    }
}

} // namespace

std::vector<std::vector<TerminalCell>> ReadTerminalText(const std::string &text) {
    std::vector<std::vector<TerminalCell>> lines(1);
    // The pen keeps its colours across characters and newlines until a sequence changes them.
    TerminalCell pen{0, -1, -1};
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1b) {
            const size_t end = text.find('m', i);
            // The first byte after "[" that is neither digit nor semicolon must be the "m" found
            // above, so "\x1b[2Jm" is refused at its "J".
            if (text.compare(i, 2, "\x1b[") != 0 || end == std::string::npos ||
                text.find_first_not_of("0123456789;", i + 2) != end) {
                ADD_FAILURE() << "escape sequence other than SGR at byte " << i;
                return {};
            }
            SelectGraphicRendition(text.substr(i + 2, end - i - 2), pen);
            i = end + 1;
        } else if (byte == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            // The mask keeps the payload bits of the lead byte. For E2 96 88, length 3 gives mask
            // 0x0F and code 2; the next bytes make it 0x96, then 0x2588.
            char32_t code = length == 1 ? byte : byte & (0x3FU >> (length - 1));
            for (size_t k = 1; k < length && i + k < text.size(); ++k) {
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
            }
            pen.code = code;
            lines.back().push_back(pen);
            i += length;
        }
    }
    // A final newline has opened one more, empty line, which is dropped here; empty text thus
    // gives no lines.
    EXPECT_TRUE(lines.back().empty()) << "the last line must end with a newline";
    lines.pop_back();
    return lines;
}

namespace {

// Drains the child's output descriptors until both reach their end. A
// pseudo-terminal reports EIO once the child has closed its side.
void Drain(int outFd, int errFd, ProcessResult &result) {
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string> &argv, const ProcessOptions &options) {
    ProcessResult result;
    std::vector<char *> args;
    for (const std::string &arg : argv) {
        args.push_back(const_cast<char *>(arg.c_str()));
    }
    args.push_back(nullptr);

    int outPipe[2] = {-1, -1};
    int errPipe[2];
    if (pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    if (options.onTerminal) {
        // A raw terminal passes the bytes through unchanged (no "\n" to
        // "\r\n"), and isatty() is true on it.
        struct termios raw {};
        cfmakeraw(&raw);
        if (openpty(&outPipe[0], &outPipe[1], nullptr, &raw, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed";
            return result;
        }
    } else if (options.stdoutPath.empty() && pipe(outPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }

    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (!options.stdoutPath.empty()) {
            const int fd = open(options.stdoutPath.c_str(), O_WRONLY);
            dup2(fd, STDOUT_FILENO);
        } else {
            dup2(outPipe[1], STDOUT_FILENO);
        }
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {devNull, outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd > STDERR_FILENO) {
                close(fd);
            }
        }
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
            _exit(126);
        }
        if (options.fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                                         static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    if (outPipe[1] >= 0) {
        close(outPipe[1]);
    }
    close(errPipe[1]);
    if (outPipe[0] >= 0) {
        Drain(outPipe[0], errPipe[0], result);
    } else {
        Drain(open("/dev/null", O_RDONLY), errPipe[0], result);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string RasteriseSvg(const std::string &svg) {
    char directory[] = "/tmp/qr-render-svg-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return "";
    }
    const std::string svgPath = std::string(directory) + "/in.svg";
    const std::string pngPath = std::string(directory) + "/out.png";
    std::ofstream(svgPath, std::ios::binary) << svg;
    const ProcessResult run =
        RunProcess({RSVG_CONVERT_PATH, "--format=png", "--output=" + pngPath, svgPath});
    EXPECT_EQ(run.status, 0) << "rsvg-convert: " << run.err;
    std::ifstream png(pngPath, std::ios::binary);
    std::ostringstream content;
    content << png.rdbuf();
    unlink(svgPath.c_str());
    unlink(pngPath.c_str());
    rmdir(directory);
    return content.str();
}

} // namespace rendertest
