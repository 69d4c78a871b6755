// progress.h - the progress bar and summary line of qr-encode --batch, on
// standard error.
#ifndef QR_ENCODE_TOOL_PROGRESS_H
#define QR_ENCODE_TOOL_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

namespace qrencode {

// "14,300": digits grouped by threes with commas.
std::string GroupDigits(std::uint64_t value);

// The summary line: "20000 symbols in 1.4 s (14,300/s)".
std::string SummaryLine(std::uint64_t symbols, double seconds);

// The bar's line for `columns` terminal columns: a bar when the fraction done
// is known (`fraction` >= 0), the count, the rate and the time left.
std::string BarLine(std::uint64_t done, double fraction, double seconds, int columns);

// Draws the bar at most 10 times a second and clears it before any message
// and at the end. Does nothing when not shown.
class ProgressBar {
  public:
    // `bar`: draw the bar; `summary`: print the summary line at the end.
    ProgressBar(bool bar, bool summary);
    // Redraws when 100 ms have passed since the last drawing. `fraction` is
    // the part done (0 to 1), or negative when unknown.
    void Update(std::uint64_t done, double fraction);
    // Writes `line` (a message, newline included) with the bar out of the way.
    void Message(const std::string &line);
    // Clears the bar and, when asked for, prints the summary with `note`
    // (such as ", interrupted") after it.
    void Finish(std::uint64_t done, const std::string &note = "");

  private:
    void Clear();
    bool bar_;
    bool summary_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

} // namespace qrencode

#endif // QR_ENCODE_TOOL_PROGRESS_H
