// zip_archive.cpp - see zip_archive.h. libarchive's ZIP writer, chosen over libzip
// because it streams members through a write callback (into the SafeOutput)
// where libzip keeps every member until zip_close, and writes them faster
// (docs/programs.md has the figures).
#include "zip_archive.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#ifdef QR_WITH_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace qrencode {

namespace {

bool EndsInZip(const std::string &part) {
    if (part.size() < 4) {
        return false;
    }
    std::string end = part.substr(part.size() - 4);
    for (char &c : end) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return end == ".zip";
}

} // namespace

std::string SplitArchiveTemplate(const std::string &pattern, ArchiveTemplate &split) {
    split = ArchiveTemplate();
    std::vector<size_t> ends; // where each folder that ends in .zip ends
    for (size_t slash = pattern.find('/'); slash != std::string::npos;
         slash = pattern.find('/', slash + 1)) {
        const size_t start = pattern.rfind('/', slash == 0 ? 0 : slash - 1);
        const size_t from = start == std::string::npos || start >= slash ? 0 : start + 1;
        if (slash > from && EndsInZip(pattern.substr(from, slash - from))) {
            ends.push_back(slash);
        }
    }
    if (ends.empty()) {
        return "";
    }
    if (ends.size() > 1) {
        return "TEMPLATE '" + pattern + "' has two folders that end in .zip: give one archive";
    }
    const std::string archive = pattern.substr(0, ends[0]);
    const std::string member = pattern.substr(ends[0] + 1);
    if (archive.find('#') != std::string::npos) {
        return "TEMPLATE '" + pattern +
               "': the '#' for the line number belongs in the member's name, after " + archive +
               "/";
    }
    if (member.empty() || member[0] == '/') {
        return "TEMPLATE '" + pattern + "' names no member inside " + archive + " (for example " +
               archive + "/item-#####.png)";
    }
    for (size_t start = 0; start <= member.size();) {
        size_t end = member.find('/', start);
        end = end == std::string::npos ? member.size() : end;
        const std::string part = member.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) {
            return "TEMPLATE '" + pattern + "': a member's name may not hold an empty, '.' or " +
                   "'..' part";
        }
        start = end + 1;
    }
    split.archive = archive;
    split.member = member;
    return "";
}

#ifdef QR_WITH_LIBARCHIVE

struct ZipWriter::State {
    qrtools::SafeOutput output;
    archive *writer = nullptr;
    archive_entry *entry = nullptr;
    std::string path;
    std::time_t now = std::time(nullptr); // every member's time: when the run began
    bool open = false;
};

namespace {

la_ssize_t WriteToOutput(archive * /*writer*/, void *context, const void *data, size_t size) {
    auto *output = static_cast<qrtools::SafeOutput *>(context);
    output->Write(data, size);
    if (output->Failed()) {
        return -1; // the reason stays in the output, for Finish
    }
    return static_cast<la_ssize_t>(size);
}

} // namespace

bool ArchivesSupported() {
    return true;
}

ZipWriter::ZipWriter() : state_(new State) {}

ZipWriter::~ZipWriter() {
    if (state_->entry != nullptr) {
        archive_entry_free(state_->entry);
    }
    if (state_->writer != nullptr) {
        // Not finished: marked failed, so that freeing it writes no central
        // directory; the output is dropped, so nothing stays.
        if (state_->open) {
            archive_write_fail(state_->writer);
        }
        archive_write_free(state_->writer);
    }
}

std::string ZipWriter::Open(const std::string &path, bool force, bool stored) {
    State &state = *state_;
    state.path = path;
    state.output.SetRefuseWriteProtected(!force);
    state.output.SetCleanStale(true);
    std::string problem = state.output.Resolve(path);
    if (problem.empty()) {
        problem = state.output.Begin();
    }
    if (!problem.empty()) {
        return problem;
    }
    state.writer = archive_write_new();
    state.entry = archive_entry_new();
    if (state.writer == nullptr || state.entry == nullptr ||
        archive_write_set_format_zip(state.writer) != ARCHIVE_OK ||
        archive_write_set_format_option(state.writer, "zip", "compression",
                                        stored ? "store" : "deflate") != ARCHIVE_OK ||
        // The reading thread deflates every member: the fastest level keeps
        // it from holding the workers back (SVG still shrinks about fourfold).
        (!stored && archive_write_set_format_option(state.writer, "zip", "compression-level",
                                                    "1") != ARCHIVE_OK) ||
        // Each block goes to the output as it is made, not padded.
        archive_write_set_bytes_in_last_block(state.writer, 1) != ARCHIVE_OK ||
        archive_write_open2(state.writer, &state.output, nullptr, WriteToOutput, nullptr,
                            nullptr) != ARCHIVE_OK) {
        return "cannot write " + path + ": " +
               (state.writer != nullptr && archive_error_string(state.writer) != nullptr
                    ? archive_error_string(state.writer)
                    : "libarchive cannot start a ZIP archive");
    }
    state.open = true;
    return "";
}

std::string ZipWriter::Add(const std::string &name, const std::string &bytes) {
    State &state = *state_;
    archive_entry_clear(state.entry);
    archive_entry_set_pathname_utf8(state.entry, name.c_str());
    archive_entry_set_filetype(state.entry, AE_IFREG);
    archive_entry_set_perm(state.entry, 0644);
    archive_entry_set_size(state.entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(state.entry, state.now, 0);
    if (archive_write_header(state.writer, state.entry) != ARCHIVE_OK ||
        archive_write_data(state.writer, bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size()) ||
        archive_write_finish_entry(state.writer) != ARCHIVE_OK) {
        if (state.output.Failed()) {
            return state.output.Finish(); // the system's reason, the file removed
        }
        const char *reason = archive_error_string(state.writer);
        return "cannot write " + state.path + ": " + (reason != nullptr ? reason : "libarchive");
    }
    return "";
}

std::string ZipWriter::Finish() {
    State &state = *state_;
    state.open = false; // closed here, whatever comes of it
    if (archive_write_close(state.writer) != ARCHIVE_OK && !state.output.Failed()) {
        const char *reason = archive_error_string(state.writer);
        return "cannot write " + state.path + ": " + (reason != nullptr ? reason : "libarchive");
    }
    return state.output.Finish();
}

#else // without libarchive

struct ZipWriter::State {};

bool ArchivesSupported() {
    return false;
}

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

std::string ZipWriter::Open(const std::string & /*path*/, bool /*force*/, bool /*stored*/) {
    return "this qr-encode was built without libarchive: it writes no ZIP archive";
}

std::string ZipWriter::Add(const std::string & /*name*/, const std::string & /*bytes*/) {
    return Open("", false, false);
}

std::string ZipWriter::Finish() {
    return Open("", false, false);
}

#endif

} // namespace qrencode
