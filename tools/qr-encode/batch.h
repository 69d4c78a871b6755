// batch.h - qr-encode --batch: one symbol per line (or NUL-separated record)
// of a file or standard input, each written to a file named from a template,
// on several threads, with progress, bounded memory and clean failures.
#ifndef QR_ENCODE_TOOL_BATCH_H
#define QR_ENCODE_TOOL_BATCH_H

#include "qr_picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qrencode {

struct Options;

// How a batch runs; parsed with the rest of the command line (options.cpp).
struct BatchSettings {
    enum class Progress { kAuto, kForced };
    bool enabled = false;      // --batch
    bool nulSeparated = false; // -0/--null: records end in NUL, nothing stripped
    int jobs = 0;              // -j/--jobs; 0: the number of processors
    std::uint64_t first = 1;   // --first: number of the first line to take
    std::uint64_t count = 0;   // --count: lines to take; 0: all to the end
    bool countGiven = false;
    Progress progress = Progress::kAuto;
    bool quiet = false;        // -q/--quiet: errors only, whatever --progress says
    bool check = false;        // --check: encode only, write nothing
    bool skipExisting = false; // --skip-existing: a non-empty file that exists is done
    bool names = false;        // --names: each line is NAME<TAB>TEXT, NAME fills the '#' run
    const char *given = "";    // the first batch-only option seen, for the usage message
    // --sheet COLSxROWS: the symbols laid out on the pages of one PDF (-o NAME.pdf),
    // with --paper, --sheet-margin, --sheet-gap and --caption.
    bool sheet = false;
    qr_sheet_options layout = qr_sheet_defaults();
    const char *sheetGiven = ""; // the first option seen that only --sheet takes
};

// Exit statuses of a batch beyond those of a single symbol (exit_status.h):
// 2 when a line could not be encoded, 3 when an output could not be written.
constexpr int kStatusInterrupted = 128; // plus the signal's number: 130, 143

// No symbol holds more than 7,089 characters, which take at most 3 bytes each
// (Kanji in UTF-8 as typed): a longer record is kept only to this length and
// reported as too long, so that a file without newlines cannot fill memory.
constexpr size_t kMaxRecord = 32768;

// The options that only mean something with --batch; returns "" or the
// problem when one is given without it, or a batch option is out of range.
std::string CheckBatchOptions(const Options &options);

// The file name for line `number`: the first run of '#' in `pattern` becomes
// the number, zero-padded to at least the run's length.
std::string ExpandTemplate(const std::string &pattern, std::uint64_t number);
// The first run of '#' in `pattern` replaced by `text` (--names).
std::string FillTemplate(const std::string &pattern, const std::string &text);

// --names: the longest name taken, in bytes (well below a file name's 255).
constexpr size_t kMaxName = 200;
// "" when `name` may fill the template, else why not: empty, ".", a '/' or
// "..", a control character, not UTF-8, longer than kMaxName.
std::string NameProblem(const std::string &name);

// Splits a stream of bytes into records: lines ending in LF (with a CR before
// it dropped too) or records ending in NUL (nothing dropped). The last record
// needs no terminator, and then keeps all its bytes (a CR at its end too); an
// empty stream has no records. Each record is kept up to kMaxRecord bytes;
// `truncated` says that more followed.
class RecordReader {
  public:
    RecordReader(int fd, bool nulSeparated) : fd_(fd), separator_(nulSeparated ? '\0' : '\n') {}
    enum class Result { kRecord, kEnd, kFailed, kInterrupted };
    // The next record into `record`. kFailed leaves errno; kInterrupted when a
    // read was interrupted by a signal (the caller decides whether to go on).
    Result Next(std::string &record, bool &truncated);
    // True when no record is buffered and a read would wait for more input.
    bool WouldWait() const;
    // Bytes consumed so far, for progress.
    std::uint64_t Consumed() const {
        return consumed_;
    }

  private:
    int fd_;
    char separator_;
    char buffer_[65536];
    size_t start_ = 0, end_ = 0;
    bool atEnd_ = false;
    std::uint64_t consumed_ = 0;
    std::string partial_; // a record begun in an earlier buffer
    bool partialTruncated_ = false;
};

// Runs the batch that `options` describe (options.batch.enabled). Returns the
// exit status: 0, 1 (usage), 2 (a line could not be encoded), 3 (an output
// could not be written; the run stops), 130 or 143 (SIGINT, SIGTERM). A run
// that stops names the lowest line not done, from which the same command
// with --skip-existing finishes the job.
int RunBatch(const Options &options);

} // namespace qrencode

#endif // QR_ENCODE_TOOL_BATCH_H
