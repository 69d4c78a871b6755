// zip_archive.h - qr-encode --batch into one ZIP archive: a template whose
// folder ends in .zip (labels.zip/item-#####.png) names the archive and its
// members. The archive is written through a SafeOutput, so it is complete or
// absent like any output: a failure, a signal or a kill leaves the old
// archive (or nothing) and no stray file.
#ifndef QR_ENCODE_TOOL_ZIP_ARCHIVE_H
#define QR_ENCODE_TOOL_ZIP_ARCHIVE_H

#include "safe_output.h"

#include <memory>
#include <string>

namespace qrencode {

// A batch template split at its archive: `archive` is the path up to and
// with the folder that ends in .zip, `member` the name inside it, which
// holds the '#' run. Both empty when the template names no archive.
struct ArchiveTemplate {
    std::string archive;
    std::string member;
};

// Splits `pattern`. Returns "" or the problem (a usage problem): two .zip
// folders, a '#' in the archive's path, a member name that is empty or
// climbs out of the archive (an absolute name, a '..' part).
std::string SplitArchiveTemplate(const std::string &pattern, ArchiveTemplate &split);

// Whether this qr-encode writes archives (it was built with libarchive).
bool ArchivesSupported();

// One ZIP archive written member by member, streamed: only the central
// directory (some 100 bytes a member) stays in memory. Above 65,535
// members it is ZIP64. Dropped before Finish, it leaves no trace.
class ZipWriter {
  public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Opens the archive at `path` (resolved and begun as a SafeOutput that
    // refuses a write-protected file unless `force`), its members deflated
    // or `stored` as they are. Returns "" or the problem.
    std::string Open(const std::string &path, bool force, bool stored);
    // Adds a member `name` holding `bytes`. Returns "" or the problem.
    std::string Add(const std::string &name, const std::string &bytes);
    // Writes the central directory and puts the archive in place. Returns ""
    // or the problem.
    std::string Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qrencode

#endif // QR_ENCODE_TOOL_ZIP_ARCHIVE_H
