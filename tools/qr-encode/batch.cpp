// batch.cpp - see batch.h. The reading thread (the caller's) hands records to
// worker threads through a bounded window, and reports their results in line
// order; each worker runs the single symbol's path: EncodeText, RenderOutput
// into a SafeOutput.
#include "batch.h"

#include "command_options.h"
#include "destination.h"
#include "encode.h"
#include "exit_status.h"
#include "options.h"
#include "progress.h"
#include "safe_output.h"
#include "sheet.h"
#include "text.h"
#include "zip_archive.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace qrencode {

namespace {

using qrtools::kStatusInput;
using qrtools::kStatusOutput;
using qrtools::kStatusUsage;

constexpr int kMaxJobs = 256;
// Records go to the workers in chunks, so that the threads meet once per
// chunk rather than once per symbol; chunks in flight per thread: enough to
// keep every thread busy while the reader waits for the slowest, few enough
// that memory stays bounded.
constexpr size_t kChunkRecords = 64;
constexpr size_t kChunkBytes = 65536; // a chunk closes at either limit
constexpr size_t kArchiveChunkRecords = 8;
constexpr size_t kArchiveChunkBytes = 4096;
constexpr std::uint64_t kChunksPerJob = 2;
constexpr std::uint64_t kMinWindow = 4;
constexpr auto kWaitSlice = std::chrono::milliseconds(50); // signal and progress checks

volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int signal) {
    gSignal = signal;
}

// Catches SIGINT and SIGTERM so that the run stops between files. Without
// SA_RESTART, so that a read that waits for input returns at once.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Blocks (or unblocks) SIGINT and SIGTERM in the calling thread: the workers
// start with them blocked, so that the signal reaches the reading thread and
// interrupts its read.
void BlockStopSignals(bool block) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// zlib's state for each PNG (a few hundred KB) lies above malloc's default
// threshold for mapping memory, so every file would map and unmap it, and
// each unmapping interrupts the other threads to flush their TLBs. Raising
// the thresholds keeps that memory in the heap for the next file.
void KeepLargeBlocks() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

int DefaultJobs() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::clamp(processors, 1L, static_cast<long>(kMaxJobs)));
}

struct Record {
    std::uint64_t line = 0; // number in the whole input
    std::string text;
    bool truncated = false;
    std::string name;        // --names: what fills the '#' run
    std::string nameProblem; // --names: why the line has no usable name
};

// Consecutive records on their way through one worker.
struct Chunk {
    std::uint64_t sequence = 0; // position among the chunks
    std::vector<Record> records;
    size_t bytes = 0;

    // Into an archive, each chunk's pictures wait in memory for their turn:
    // smaller chunks bound them (to 2 x jobs x 8 members).
    bool Full(bool archive) const { // or a sheet
        return archive ? records.size() >= kArchiveChunkRecords || bytes >= kArchiveChunkBytes
                       : records.size() >= kChunkRecords || bytes >= kChunkBytes;
    }
};

// What became of a chunk's records.
struct Outcome {
    bool done = false;
    std::uint64_t written = 0;     // symbols encoded (and, without --check, written)
    std::uint64_t skipped = 0;     // files that exist (--skip-existing)
    std::uint64_t firstUndone = 0; // the first record left undone by a stop; 0: none
    bool encodeFailed = false;
    bool outputFailed = false;
    std::vector<std::string> messages; // in line order, without the program name
    // Into an archive: each member's name and bytes, in line order.
    std::vector<std::pair<std::string, std::string>> members;
    // On a sheet: each line's symbol (empty bitmap: the line failed, its cell
    // stays empty) and caption, in line order.
    struct Cell {
        Encoded symbol;
        std::string caption;
    };
    std::vector<Cell> cells;
};

// The work queue, the window of outcomes and the workers.
class Pipeline {
  public:
    Pipeline(const Options &options, const ArchiveTemplate &archive, int jobs)
        : options_(options), archive_(archive),
          window_(std::max(kMinWindow, kChunksPerJob * static_cast<std::uint64_t>(jobs))),
          outcomes_(window_) {
        BlockStopSignals(true);
        for (int i = 0; i < jobs; ++i) {
            workers_.emplace_back([this] { WorkerLoop(); });
        }
        BlockStopSignals(false);
    }

    ~Pipeline() {
        Close();
    }

    // Whether another chunk fits in the window now.
    bool HasRoom() {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_ - reported_ < window_;
    }

    void Submit(Chunk chunk) {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk.sequence = next_++;
        outcomes_[chunk.sequence % window_] = Outcome();
        queue_.push_back(std::move(chunk));
        workReady_.notify_one();
    }

    // Waits up to `slice` for the next outcome, then hands over the finished
    // outcomes in order.
    std::vector<Outcome> Collect(std::chrono::milliseconds slice) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (reported_ < next_ && !outcomes_[reported_ % window_].done && slice.count() > 0) {
            outcomeReady_.wait_for(lock, slice);
        }
        std::vector<Outcome> finished;
        while (reported_ < next_ && outcomes_[reported_ % window_].done) {
            finished.push_back(std::move(outcomes_[reported_ % window_]));
            ++reported_;
        }
        return finished;
    }

    bool AllReported() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reported_ == next_;
    }

    // From now on, records not yet started are skipped.
    void Stop() {
        stop_ = true;
    }

    // No more chunks come: the workers end when the queue is empty.
    void Close() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        workReady_.notify_all();
        for (std::thread &worker : workers_) {
            worker.join();
        }
        workers_.clear();
    }

  private:
    void WorkerLoop() {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workReady_.wait(lock, [this] { return !queue_.empty() || closed_; });
                if (queue_.empty()) {
                    return;
                }
                chunk = std::move(queue_.front());
                queue_.pop_front();
            }
            Outcome outcome;
            for (const Record &record : chunk.records) {
                if (stop_) {
                    outcome.firstUndone =
                        outcome.firstUndone != 0 ? outcome.firstUndone : record.line;
                    break;
                }
                const size_t drawn = outcome.cells.size();
                Process(record, outcome);
                // A line that failed keeps its cell, empty: the others stay
                // where their line numbers put them.
                if (options_.batch.sheet && !options_.batch.check &&
                    outcome.cells.size() == drawn) {
                    outcome.cells.emplace_back();
                }
            }
            outcome.done = true;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                outcomes_[chunk.sequence % window_] = std::move(outcome);
            }
            outcomeReady_.notify_one();
        }
    }

    // The single symbol's path for one record; adds what happened to
    // `outcome`.
    void Process(const Record &record, Outcome &outcome) const {
        const std::string line = "line " + std::to_string(record.line) + ": ";
        if (record.truncated) {
            outcome.encodeFailed = true;
            outcome.messages.push_back(line + "text too long: more than " +
                                       std::to_string(kMaxRecord) +
                                       " bytes, and no symbol holds more than 7,089 characters");
            return;
        }
        if (!record.nameProblem.empty()) {
            outcome.encodeFailed = true;
            outcome.messages.push_back(line + record.nameProblem);
            return;
        }
        const std::string &pattern = archive_.archive.empty() ? options_.output : archive_.member;
        const std::string path = options_.batch.check || options_.batch.sheet ? std::string()
                                 : options_.batch.names ? FillTemplate(pattern, record.name)
                                                        : ExpandTemplate(pattern, record.line);
        if (options_.batch.skipExisting && AlreadyWritten(path)) {
            ++outcome.skipped;
            return;
        }
        PreparedText text;
        Encoded encoded;
        std::string problem = PrepareInput(options_, record.text, text);
        if (problem.empty()) {
            problem = EncodeText(options_, text, record.text, encoded);
        }
        if (!problem.empty()) {
            outcome.encodeFailed = true;
            outcome.messages.push_back(line + problem);
            return;
        }
        for (const std::string &warning : text.warnings) {
            outcome.messages.push_back(line + "warning: " + warning);
        }
        if (options_.batch.sheet) {
            problem = SheetCellProblem(options_, encoded.width, encoded.height);
            if (!problem.empty()) {
                outcome.encodeFailed = true;
                outcome.messages.push_back(line + problem);
                return;
            }
            if (!options_.batch.check) {
                outcome.cells.push_back(Outcome::Cell{
                    std::move(encoded), options_.batch.names ? record.name : record.text});
            }
        } else if (!options_.batch.check && !archive_.archive.empty()) {
            problem = RenderMember(path, encoded, outcome);
        } else if (!options_.batch.check) {
            problem = WriteSymbol(path, encoded);
        }
        if (!problem.empty()) {
            outcome.outputFailed = true;
            outcome.messages.push_back(problem);
            outcome.firstUndone = record.line;
            stop_ = true; // the run stops; other writes in flight finish
            return;
        }
        ++outcome.written;
    }

    // --skip-existing: every file is complete or absent, so one that exists
    // was written by an earlier run. An empty one may be a file that a power
    // loss caught before that run's sync, and is written again.
    static bool AlreadyWritten(const std::string &path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    }

    // Writes the picture to `path` through a SafeOutput, unsynced (the run
    // syncs once at the end). Returns "" or the problem, which names the file.
    std::string WriteSymbol(const std::string &path, const Encoded &encoded) const {
        try {
            qrtools::SafeOutput output;
            output.SetRefuseWriteProtected(!options_.force);
            std::string problem = output.Resolve(path);
            if (problem.empty()) {
                output.SetSync(false);
                problem = output.Begin();
            }
            if (problem.empty()) {
                RenderOutput(options_, encoded, output);
                problem = output.Finish();
            }
            return problem;
        } catch (const std::exception &error) {
            return error.what();
        }
    }

    // A member's bytes for the reading thread, which adds them to the
    // archive in line order.
    std::string RenderMember(const std::string &name, const Encoded &encoded,
                             Outcome &outcome) const {
        try {
            std::string bytes;
            RenderOutput(options_, encoded, bytes);
            outcome.members.emplace_back(name, std::move(bytes));
            return "";
        } catch (const std::exception &error) {
            return error.what();
        }
    }

    const Options &options_;
    const ArchiveTemplate &archive_;
    const std::uint64_t window_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable outcomeReady_;
    std::deque<Chunk> queue_;
    std::vector<Outcome> outcomes_; // outcome of chunk s at s % window_
    std::uint64_t next_ = 0;        // chunks submitted
    std::uint64_t reported_ = 0;    // chunks whose outcome was handed over
    bool closed_ = false;
    mutable std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

// The lower of two line numbers, where 0 stands for none.
std::uint64_t LowerLine(std::uint64_t a, std::uint64_t b) {
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

// What the run has seen so far, and the exit status it makes.
struct Tally {
    std::uint64_t written = 0;
    std::uint64_t skipped = 0;
    std::uint64_t firstUndone = 0; // the lowest line that a stop left undone; 0: none
    bool encodeFailed = false;
    bool outputFailed = false;

    void Add(const Outcome &outcome, ProgressBar &progress) {
        for (const std::string &message : outcome.messages) {
            progress.Message("qr-encode: " + message + "\n");
        }
        written += outcome.written;
        skipped += outcome.skipped;
        firstUndone = LowerLine(firstUndone, outcome.firstUndone);
        encodeFailed = encodeFailed || outcome.encodeFailed;
        outputFailed = outputFailed || outcome.outputFailed;
    }
};

std::string DirectoryOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The files are written without a sync each; one syncfs of the file system
// that holds them makes them durable at once. A template whose directory
// part holds the number may spread over several file systems: then all are
// synced. Returns "" or the problem.
std::string SyncOutputs(const std::string &pattern) {
    const std::string directory = DirectoryOf(pattern);
    if (directory.find('#') != std::string::npos) {
        sync();
        return "";
    }
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0) {
        const std::string problem =
            "cannot sync the files in " + directory + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return problem;
    }
    close(fd);
    return "";
}

// The part of the input done, for the bar: from --count, or from the bytes
// read of a regular file; negative when unknown.
double FractionDone(const BatchSettings &batch, std::uint64_t taken, std::uint64_t consumed,
                    std::uint64_t inputSize) {
    if (batch.countGiven && batch.count > 0) {
        return static_cast<double>(taken) / static_cast<double>(batch.count);
    }
    if (inputSize > 0) {
        return std::min(1.0, static_cast<double>(consumed) / static_cast<double>(inputSize));
    }
    return -1;
}

// Checks the template and the type before anything is read. Returns "" or
// the problem (a usage problem).
std::string CheckTemplate(const Options &options, ArchiveTemplate &archive) {
    if (options.batch.check && options.output.empty() && !options.batch.sheet) {
        return "";
    }
    if (options.batch.sheet) {
        const std::string problem = CheckSheet(options);
        return problem.empty()
                   ? qrtools::CheckOutput(options.type, GivenLook(options), qrtools::SafeOutput())
                   : problem;
    }
    std::string problem = SplitArchiveTemplate(options.output, archive);
    if (!problem.empty()) {
        return problem;
    }
    // A directory that ends in .zip holds files, as it did before archives.
    struct stat folder {};
    if (!archive.archive.empty() && stat(archive.archive.c_str(), &folder) == 0 &&
        S_ISDIR(folder.st_mode)) {
        archive = ArchiveTemplate();
    }
    if (!archive.archive.empty() && !ArchivesSupported()) {
        return "this qr-encode was built without libarchive: it writes no ZIP archive";
    }
    if (!archive.archive.empty() && options.batch.skipExisting) {
        return "--skip-existing cannot finish a ZIP archive: it is written whole or not at all";
    }
    const std::string &pattern = archive.archive.empty() ? options.output : archive.member;
    if (options.output.empty() || options.output == "-") {
        return "--batch needs -o TEMPLATE, a file name in which '#' stands for the line number";
    }
    if (pattern.find('#') == std::string::npos) {
        return "TEMPLATE " + qrtools::Quoted(options.output) + " holds no '#' for the " +
               (options.batch.names ? "name" : "line number") +
               " (for example -o 'codes/item-#####.png')";
    }
    qr_picture_type named = QR_PICTURE_UTF8;
    if (!options.typeGiven && qr_picture_type_for_name(pattern.c_str(), &named) == 0) {
        return "cannot tell the type from the name " + qrtools::Quoted(options.output) +
               ": give -t TYPE or one of the extensions " + qr_picture_known_extensions();
    }
    return qrtools::CheckOutput(options.type, GivenLook(options), qrtools::SafeOutput());
}

// What a stopped run tells: the lowest line not done (0: none), from which
// the same command with --skip-existing goes on.
std::string StopMessage(const char *how, std::uint64_t lowest, const std::string &archive,
                        const std::string &sheet) {
    if (!archive.empty()) {
        return std::string("qr-encode: ") + how + ": " + archive +
               " was not written (an archive is complete or absent; an old one is as it was)\n";
    }
    if (!sheet.empty()) {
        return std::string("qr-encode: ") + how + ": " + sheet +
               " was not written (a sheet is complete or absent; an old one is as it was)\n";
    }
    if (lowest == 0) {
        return std::string("qr-encode: ") + how +
               " after every line was done, before the files were synced; run the same "
               "command with --skip-existing to sync them\n";
    }
    return std::string("qr-encode: ") + how + " at line " + std::to_string(lowest) +
           ": the lines before it are written (or reported above), some after it may be "
           "too; run the same command with --skip-existing to finish\n";
}

// --names: the record's name off the front of its text, checked, and not
// one an earlier line took (the first line keeps it).
void TakeName(Record &record, std::unordered_map<std::string, std::uint64_t> &names) {
    const size_t tab = record.text.find('\t');
    if (tab == std::string::npos) {
        record.nameProblem = "no tab between the name and the text (--names: NAME<TAB>TEXT)";
        return;
    }
    record.name = record.text.substr(0, tab);
    record.text.erase(0, tab + 1);
    record.nameProblem = NameProblem(record.name);
    if (record.nameProblem.empty()) {
        const auto taken = names.emplace(record.name, record.line);
        if (!taken.second) {
            record.nameProblem = "the name " + qrtools::Quoted(record.name) + " is line " +
                                 std::to_string(taken.first->second) + "'s already (--names)";
        }
    }
}

// The outcome's members into the archive, in line order; the first failure
// is the outcome's, and stops the run.
void AddMembers(ZipWriter &zip, Outcome &outcome, bool failedBefore) {
    for (const auto &member : outcome.members) {
        if (failedBefore || outcome.outputFailed) {
            break;
        }
        const std::string problem = zip.Add(member.first, member.second);
        if (!problem.empty()) {
            outcome.outputFailed = true;
            outcome.messages.push_back(problem);
        }
    }
    outcome.members.clear();
}

// The outcome's cells onto the sheet, in line order; the first failure is
// the outcome's, and stops the run.
void AddCells(SheetWriter &sheet, Outcome &outcome, bool failedBefore) {
    for (const Outcome::Cell &cell : outcome.cells) {
        if (failedBefore || outcome.outputFailed) {
            break;
        }
        const std::string problem =
            sheet.Add(cell.symbol.bitmap, cell.symbol.width, cell.symbol.height, cell.caption);
        if (!problem.empty()) {
            outcome.outputFailed = true;
            outcome.messages.push_back(problem);
        }
    }
    outcome.cells.clear();
}

} // namespace

std::string CheckBatchOptions(const Options &options) {
    if (!options.batch.enabled && options.batch.given[0] != '\0') {
        return "option " + qrtools::Quoted(options.batch.given) + " needs --batch";
    }
    // Each line would need a set of numbered files of its own.
    if (options.batch.enabled && options.structured) {
        return "--batch and --structured exclude each other: --batch writes one symbol a line";
    }
    if (options.batch.check && options.batch.skipExisting) {
        return "--check and --skip-existing exclude each other: --check writes no file";
    }
    if (!options.batch.sheet && options.batch.sheetGiven[0] != '\0') {
        return "option " + qrtools::Quoted(options.batch.sheetGiven) + " needs --sheet COLSxROWS";
    }
    if (options.batch.sheet && options.batch.skipExisting) {
        return "--skip-existing cannot finish a sheet: it is written whole or not at all";
    }
    if (options.batch.enabled && options.batch.countGiven && options.batch.count == 0) {
        return "option '--count' takes a whole number of 1 or more";
    }
    return "";
}

std::string NameProblem(const std::string &name) {
    if (name.empty() || name == ".") {
        return "the name " + qrtools::Quoted(name) + " names no file (--names)";
    }
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        return "the name " + qrtools::Quoted(name) +
               " holds a '/' or '..': a name stays in the template's folder (--names)";
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "the name holds a control character (--names)";
        }
    }
    if (!IsUtf8(name)) {
        return "the name is not UTF-8 (--names)";
    }
    if (name.size() > kMaxName) {
        return "the name is longer than " + std::to_string(kMaxName) + " bytes (--names)";
    }
    return "";
}

std::string FillTemplate(const std::string &pattern, const std::string &text) {
    const size_t start = pattern.find('#');
    if (start == std::string::npos) {
        return pattern;
    }
    const size_t end = std::min(pattern.find_first_not_of('#', start), pattern.size());
    return pattern.substr(0, start) + text + pattern.substr(end);
}

std::string ExpandTemplate(const std::string &pattern, std::uint64_t number) {
    const size_t start = pattern.find('#');
    if (start == std::string::npos) {
        return pattern;
    }
    const size_t end = std::min(pattern.find_first_not_of('#', start), pattern.size());
    std::string digits = std::to_string(number);
    if (digits.size() < end - start) {
        digits.insert(0, end - start - digits.size(), '0');
    }
    return FillTemplate(pattern, digits);
}

bool RecordReader::WouldWait() const {
    if (start_ < end_ || atEnd_) {
        return false;
    }
    pollfd poller{fd_, POLLIN, 0};
    return poll(&poller, 1, 0) == 0;
}

RecordReader::Result RecordReader::Next(std::string &record, bool &truncated) {
    bool terminated = false; // by a separator, not by the end of the input
    for (;;) {
        const char *begin = buffer_ + start_;
        const auto *found =
            static_cast<const char *>(std::memchr(begin, separator_, end_ - start_));
        const size_t length = found != nullptr ? static_cast<size_t>(found - begin) : end_ - start_;
        terminated = found != nullptr;
        // Keep up to kMaxRecord bytes (one more tells that there were more).
        const size_t room = kMaxRecord + 1 > partial_.size() ? kMaxRecord + 1 - partial_.size() : 0;
        partial_.append(begin, std::min(length, room));
        partialTruncated_ = partialTruncated_ || length > room;
        if (found != nullptr) {
            start_ += length + 1;
            consumed_ += length + 1;
            break;
        }
        consumed_ += length;
        start_ = end_ = 0;
        if (atEnd_) {
            if (partial_.empty() && !partialTruncated_) {
                return Result::kEnd;
            }
            break;
        }
        const ssize_t n = read(fd_, buffer_, sizeof buffer_);
        if (n < 0) {
            return errno == EINTR ? Result::kInterrupted : Result::kFailed;
        }
        end_ = static_cast<size_t>(n);
        atEnd_ = n == 0;
    }
    // Only CRLF ends a line: a CR at the end of the input is the text's.
    if (separator_ == '\n' && terminated && !partial_.empty() && partial_.back() == '\r' &&
        partial_.size() <= kMaxRecord) {
        partial_.pop_back();
    }
    truncated = partialTruncated_ || partial_.size() > kMaxRecord;
    if (partial_.size() > kMaxRecord) {
        partial_.resize(kMaxRecord);
    }
    record.swap(partial_);
    partial_.clear();
    partialTruncated_ = false;
    return Result::kRecord;
}

int RunBatch(const Options &options) {
    const BatchSettings &batch = options.batch;
    ArchiveTemplate archive;
    std::string problem = CheckTemplate(options, archive);
    std::string sizeWarning;
    if (problem.empty() && options.look.symbol_mm == 0) {
        // A module size does not depend on the line's symbol (but for the
        // largest side: a line whose symbol is too large fails alone).
        problem = qrtools::CheckSize(options.type, 11, options.look, sizeWarning);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "qr-encode: %s\n", problem.c_str());
        return kStatusUsage;
    }
    if (!sizeWarning.empty()) {
        std::fprintf(stderr, "qr-encode: %s\n", sizeWarning.c_str());
    }
    if (options.coloursGiven) {
        const std::string warning = qrtools::ContrastWarning(options.look);
        if (!warning.empty()) {
            std::fprintf(stderr, "qr-encode: %s\n", warning.c_str());
        }
    }
    const bool fromFile = options.textGiven;
    const std::string inputName = fromFile ? options.text : "standard input";
    const int input = fromFile ? open(options.text.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
    if (input < 0) {
        std::fprintf(stderr, "qr-encode: cannot read %s: %s\n", inputName.c_str(),
                     std::strerror(errno));
        return kStatusInput;
    }
    struct stat inputInfo {};
    const std::uint64_t inputSize = fstat(input, &inputInfo) == 0 && S_ISREG(inputInfo.st_mode)
                                        ? static_cast<std::uint64_t>(inputInfo.st_size)
                                        : 0;

    const bool shown = !batch.quiet && (batch.progress == BatchSettings::Progress::kForced ||
                                        isatty(STDERR_FILENO));
    ZipWriter zip;
    if (!archive.archive.empty() && !batch.check) {
        problem = zip.Open(archive.archive, options.force, options.type == QR_PICTURE_PNG);
        if (!problem.empty()) {
            std::fprintf(stderr, "qr-encode: %s\n", problem.c_str());
            if (fromFile) {
                close(input);
            }
            return kStatusOutput;
        }
    }
    SheetWriter sheet;
    if (batch.sheet && !batch.check) {
        problem = sheet.Open(options);
        if (!problem.empty()) {
            std::fprintf(stderr, "qr-encode: %s\n", problem.c_str());
            if (fromFile) {
                close(input);
            }
            return kStatusOutput;
        }
    }
    ProgressBar progress(shown, shown);
    CatchStopSignals();
    KeepLargeBlocks();

    Tally tally;
    bool inputFailed = false;
    std::uint64_t line = 0;
    std::uint64_t taken = 0;
    // For a stop: lines from `untaken` to `lastTaken` were read but never
    // reached a worker; those after them were not read, unless the input ended.
    std::uint64_t untaken = batch.first;
    std::uint64_t lastTaken = 0;
    bool inputEnded = false;
    std::unordered_map<std::string, std::uint64_t> names; // --names: each name's line
    RecordReader reader(input, batch.nulSeparated);
    {
        Pipeline pipeline(options, archive, batch.jobs > 0 ? batch.jobs : DefaultJobs());
        auto collect = [&](std::chrono::milliseconds slice) {
            for (Outcome &outcome : pipeline.Collect(slice)) {
                AddMembers(zip, outcome, tally.outputFailed);
                AddCells(sheet, outcome, tally.outputFailed);
                tally.Add(outcome, progress);
            }
            if (tally.outputFailed) {
                pipeline.Stop();
            }
            progress.Update(tally.written,
                            FractionDone(batch, taken, reader.Consumed(), inputSize));
        };
        Chunk chunk;
        auto submit = [&] {
            while (!pipeline.HasRoom() && gSignal == 0) {
                collect(kWaitSlice);
            }
            // A signal while waiting: the chunk is dropped, never squeezed in.
            if (gSignal == 0) {
                taken += chunk.records.size();
                untaken = chunk.records.back().line + 1;
                pipeline.Submit(std::move(chunk));
            }
            chunk = Chunk();
            collect(std::chrono::milliseconds(0));
        };
        Record record;
        while (gSignal == 0 && !tally.outputFailed) {
            // A slow producer's records are not held back for a full chunk.
            if (!chunk.records.empty() && reader.WouldWait()) {
                submit();
                continue;
            }
            const RecordReader::Result result = reader.Next(record.text, record.truncated);
            if (result == RecordReader::Result::kInterrupted) {
                continue;
            }
            if (result == RecordReader::Result::kFailed) {
                progress.Message("qr-encode: cannot read " + inputName + ": " +
                                 std::strerror(errno) + "\n");
                inputFailed = true;
                break;
            }
            if (result == RecordReader::Result::kEnd) {
                inputEnded = true;
                break;
            }
            ++line;
            if (line < batch.first) {
                continue;
            }
            if (batch.countGiven && line - batch.first >= batch.count) {
                inputEnded = true;
                break;
            }
            record.line = line;
            if (batch.names) {
                TakeName(record, names);
            }
            lastTaken = line;
            chunk.bytes += record.text.size();
            chunk.records.push_back(std::move(record));
            record = Record();
            if (chunk.Full(!archive.archive.empty() || batch.sheet)) {
                submit();
            }
        }
        if (!chunk.records.empty() && gSignal == 0 && !tally.outputFailed) {
            submit();
        }
        if (gSignal != 0) {
            pipeline.Stop();
        }
        // The writes in flight finish; their files are complete.
        while (!pipeline.AllReported()) {
            collect(kWaitSlice);
            if (gSignal != 0) {
                pipeline.Stop();
            }
        }
        pipeline.Close();
    }
    if (fromFile) {
        close(input);
    }
    // A signal from here on, during the sync, lets the finished job end as such.
    const int signal = gSignal;
    const bool stopped = signal != 0 || tally.outputFailed;
    const std::uint64_t lowestUndone = inputEnded && untaken > lastTaken
                                           ? tally.firstUndone
                                           : LowerLine(tally.firstUndone, untaken);
    // Files skipped may come from an interrupted run, which did not sync them.
    if (!stopped && !batch.check && batch.sheet) {
        problem = sheet.Finish(); // synced with it
        if (!problem.empty()) {
            progress.Message("qr-encode: " + problem + "\n");
            tally.outputFailed = true;
        }
    } else if (!stopped && !batch.check && !archive.archive.empty()) {
        problem = zip.Finish(); // synced with it
        if (!problem.empty()) {
            progress.Message("qr-encode: " + problem + "\n");
            tally.outputFailed = true;
        }
    } else if (!stopped && !batch.check && tally.written + tally.skipped > 0) {
        problem = SyncOutputs(options.output);
        if (!problem.empty()) {
            progress.Message("qr-encode: " + problem + "\n");
            tally.outputFailed = true;
        }
    }
    std::string note;
    if (tally.skipped > 0) {
        note = ", " + GroupDigits(tally.skipped) + " existing skipped";
    }
    progress.Finish(tally.written, note + (signal != 0 ? ", interrupted" : ""));
    if (stopped) {
        // Said even with -q: it explains the status and how to go on.
        progress.Message(StopMessage(signal != 0 ? "interrupted" : "stopped", lowestUndone,
                                     archive.archive,
                                     batch.sheet && !batch.check ? options.output : std::string()));
    }
    if (signal != 0) {
        return kStatusInterrupted + signal;
    }
    if (tally.outputFailed) {
        return kStatusOutput;
    }
    return tally.encodeFailed || inputFailed ? kStatusInput : 0;
}

} // namespace qrencode
