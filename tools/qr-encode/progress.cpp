// progress.cpp - see progress.h.
#include "progress.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qrencode {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100); // at most 10 drawings a second
constexpr int kDefaultColumns = 80;
constexpr int kMinBar = 10; // narrower than this, the bar is left out

// Writes the whole of `text` to standard error, unbuffered, so that the
// terminal shows it now; a failure to draw is not worth stopping for.
void Show(const std::string &text) {
    const char *data = text.data();
    size_t size = text.size();
    while (size > 0) {
        const ssize_t n = write(STDERR_FILENO, data, size);
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The terminal's width, or 80 when standard error is not one.
int TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

// Seconds with one decimal below a minute, otherwise minutes and seconds, or
// hours and minutes.
std::string Duration(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds < 3600) {
        const auto whole = static_cast<long>(seconds);
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    } else {
        const auto whole = static_cast<long>(seconds);
        std::snprintf(text, sizeof text, "%ld h %02ld min", whole / 3600, whole / 60 % 60);
    }
    return text;
}

// Symbols per second, rounded to a whole number, or 0 before any time passed.
std::uint64_t Rate(std::uint64_t symbols, double seconds) {
    return seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(symbols) / seconds + 0.5)
                       : 0;
}

} // namespace

std::string GroupDigits(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string SummaryLine(std::uint64_t symbols, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return std::to_string(symbols) + (symbols == 1 ? " symbol in " : " symbols in ") + time +
           " s (" + GroupDigits(Rate(symbols, seconds)) + "/s)";
}

std::string BarLine(std::uint64_t done, double fraction, double seconds, int columns) {
    std::string text = GroupDigits(done) + " symbols  " + GroupDigits(Rate(done, seconds)) + "/s";
    if (fraction > 0 && fraction <= 1) {
        text += "  " + Duration(seconds * (1 - fraction) / fraction) + " left";
    }
    // The last column stays free: writing there makes some terminals wrap.
    const int room = columns - 1 - static_cast<int>(text.size()) - 4;
    if (fraction < 0 || room < kMinBar) {
        return text.substr(0, static_cast<size_t>(columns > 1 ? columns - 1 : 0));
    }
    const int filled = static_cast<int>(fraction * room + 0.5);
    return "[" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(room - filled), '.') + "]  " + text;
}

ProgressBar::ProgressBar(bool bar, bool summary)
    : bar_(bar), summary_(summary), start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {}

void ProgressBar::Update(std::uint64_t done, double fraction) {
    if (!bar_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ < kRedrawInterval) {
        return;
    }
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Carriage return, the line, and "erase to the end of the line".
    Show("\r" + BarLine(done, fraction, seconds, TerminalColumns()) + "\033[K");
    drawn_ = true;
}

void ProgressBar::Clear() {
    if (drawn_) {
        Show("\r\033[K");
        drawn_ = false;
    }
}

void ProgressBar::Message(const std::string &line) {
    Clear();
    Show(line);
}

void ProgressBar::Finish(std::uint64_t done, const std::string &note) {
    Clear();
    if (summary_) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        Show(SummaryLine(done, seconds) + note + "\n");
    }
}

} // namespace qrencode
