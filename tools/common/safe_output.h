// safe_output.h - writing an output file so that no failure, and almost no
// kill, damages what was there or leaves a stray file; standard output and
// inherited descriptors are written in place. Shared by the programs (qr,
// qr-render, qr-encode); not part of the encoder library.
#ifndef QR_TOOLS_SAFE_OUTPUT_H
#define QR_TOOLS_SAFE_OUTPUT_H

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qrtools {

// The kind of temporary file used when a file is replaced.
enum class TemporaryFile {
    kUnnamedWherePossible, // O_TMPFILE, falling back to kNamed where unsupported
    kNamed,                // always PATH.XXXXXX (the fallback; exposed for its tests)
};

// An output written in pieces: Resolve (changes nothing), then Begin, Write as
// often as needed, and Finish. Problems are one line "cannot write PATH:
// reason" (or "cannot replace PATH: reason", "cannot write to standard
// output: reason"), with the system's reason and without the program name.
// An output dropped before Finish leaves no trace of itself.
//
// What PATH names decides how it is written:
// - nothing, or a regular file: the bytes go to a temporary file in the same
//   directory, which gets the permissions of a new file (0666 less the umask),
//   or those of the file it replaces (its mode bits, and its owner and group
//   where the system permits), is synced and then takes PATH's place in one
//   rename. The file is replaced as a whole: other hard links to the old file
//   keep the old content. Readers, and a crash, see the old file or the
//   complete new one, never a truncated one. On every failure the temporary
//   file is removed and the old file stays as it was. Where the file system
//   supports it (O_TMPFILE), the temporary file has no name while it is
//   written: it is linked straight to PATH when PATH does not exist,
//   otherwise to a temporary name that is renamed over PATH at once. A run
//   killed at any moment then leaves no stray file, except in the gap between
//   those last two system calls. Elsewhere a named temporary file
//   (PATH.XXXXXX) is used throughout.
// - a symbolic link (or a chain of them): followed; the file it leads to is
//   replaced as above and the link itself stays.
// - a descriptor of this process: /dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N (or a link to one): the inherited descriptor N itself is
//   written, at its own offset, without opening anything. This works where
//   the path could not be reopened, such as a pipe that belongs to another
//   user.
// - an existing file of another kind (a device such as /dev/null or a
//   terminal, a FIFO, a directory): opened and written in place, never
//   replaced.
class SafeOutput;

// Finishes `outputs` (each after Begin and its writes) as one set, all or
// none, and removes the files `stale` names (an earlier, longer set's extra
// parts) as part of it. Every part is written, synced and given a temporary
// name first; then each file to be replaced or removed is linked to a backup
// name (PATH.old-PID-XXXXXX), the parts are renamed into place and the stale
// files removed, and the backups go. Any failure on the way (a write error,
// a full disk, an immutable file, which refuses the link or the rename) and
// SIGINT, SIGTERM or SIGHUP, which are held meanwhile, puts every backup back
// and removes every new part: the old set stays whole. The held signal then
// takes effect. A kill (SIGKILL, a power loss) cannot be undone: during the
// renames it leaves the first k new parts beside the old ones after them,
// and backups of the old first k, which the next run that writes the set
// removes. A part
// that is no regular file (a device, a FIFO) is written in place first and
// cannot be taken back. Returns "" or the first problem.
std::string FinishTogether(const std::vector<SafeOutput *> &outputs,
                           const std::vector<std::string> &stale);

class SafeOutput {
  public:
    SafeOutput() = default;
    ~SafeOutput();
    SafeOutput(const SafeOutput &) = delete;
    SafeOutput &operator=(const SafeOutput &) = delete;

    // Looks at where `path` leads without changing anything. Returns "" or
    // the problem (a loop of links, a missing directory, ...).
    std::string Resolve(const std::string &path);
    // Stands for this process's standard output.
    void ResolveStandardOutput();

    // After Resolve: whether the destination is a terminal.
    bool IsTerminal() const;
    // After Resolve: whether the destination is a regular file or nothing
    // yet, whose name, not its kind, can tell what it should hold.
    bool IsFile() const;

    // Whether a replacement is synced (fsync) before it takes the file's
    // place; on by default. A caller that writes many files may turn it off
    // and sync the file system once at the end (syncfs), which is far
    // cheaper: until then a crash may leave a renamed file empty.
    void SetSync(bool sync) {
        sync_ = sync;
    }

    // Whether Begin first removes what killed runs left beside the file:
    // PATH.tmp-PID-XXXXXX and PATH.old-PID-XXXXXX whose process is gone (see
    // RemoveStaleTemporaryFiles). Off by default, since it reads the whole
    // directory: a caller writing many files to one directory would read it
    // once a file.
    void SetCleanStale(bool clean) {
        cleanStale_ = clean;
    }

    // Whether Resolve refuses to replace a regular file that this user may
    // not write (as cp does), though the directory would let the rename
    // through. Off by default; root may write every file, so it is never
    // refused.
    void SetRefuseWriteProtected(bool refuse) {
        refuseWriteProtected_ = refuse;
    }

    // Opens the destination, or the temporary file that will replace it.
    std::string Begin(TemporaryFile temporary = TemporaryFile::kUnnamedWherePossible);
    // Adds bytes; the first failure is kept for Finish and later bytes are
    // dropped.
    void Write(const void *data, size_t size);
    bool Failed() const {
        return error_ != 0;
    }
    // Completes the output: the replacement takes the file's place. Returns
    // "" or the first problem, having removed any temporary file.
    std::string Finish();

  private:
    friend std::string FinishTogether(const std::vector<SafeOutput *> &outputs,
                                      const std::vector<std::string> &stale);
    enum class Kind { kNone, kDescriptor, kInPlace, kReplace };
    std::string Problem(const char *action, int error) const;
    int Flush();
    int CreateNamed();
    int MoveToNamed();
    // Syncs the complete temporary file and gives it a temporary name.
    int Stage();
    // Renames the staged file over the destination.
    int Place();
    int Commit();
    void Discard();

    std::string path_;
    std::string file_; // the path of the file itself, links followed
    Kind kind_ = Kind::kNone;
    bool standardOutput_ = false;
    bool exists_ = false;       // kReplace: a regular file is there to be replaced
    mode_t oldMode_ = 0;        // its permission bits,
    uid_t oldOwner_ = 0;        // owner
    gid_t oldGroup_ = 0;        // and group
    int fd_ = -1;               // where the bytes go
    bool ownsFd_ = false;       // fd_ is closed here
    bool unnamed_ = false;      // kReplace: fd_ is an O_TMPFILE file
    std::string temporaryName_; // kReplace with a named temporary file
    std::string buffer_;        // bytes not yet written
    int error_ = 0;             // the first errno
    bool sync_ = true;          // fsync before the rename
    bool synced_ = false;       // the fsync is done
    bool cleanStale_ = false;   // Begin removes files left by killed runs
    bool refuseWriteProtected_ = false;
    const char *failedAction_ = "write";
};

// Writes the `size` bytes at `data` to `path` with a SafeOutput. Returns an
// empty string on success, otherwise the problem.
// Cleans what killed runs left first (SetCleanStale).
std::string WriteFileSafely(const std::string &path, const void *data, size_t size);
std::string WriteFileSafely(const std::string &path, const void *data, size_t size,
                            TemporaryFile temporary);

// "" when this user may write the file at `path` (or there is none),
// otherwise "cannot replace PATH: it is write-protected (--force replaces
// it)".
std::string WriteProtectionProblem(const std::string &path);

// Removes the files that runs killed while replacing `file` left beside it:
// PATH.tmp-PID-XXXXXX (a temporary file, complete if it was killed between
// naming it and renaming it) and PATH.old-PID-XXXXXX (a backup of a part of a
// set), whose process PID no longer exists. A process of another PID
// namespace writing in the same directory would be taken for gone. Returns
// how many it removed.
int RemoveStaleTemporaryFiles(const std::string &file);

// Ignores SIGXFSZ, so that a write past the file size limit (RLIMIT_FSIZE)
// fails with EFBIG and is reported like a full disk, instead of killing the
// program and leaving its temporary file behind. Call at the start of main.
void IgnoreFileSizeSignal();

} // namespace qrtools

#endif // QR_TOOLS_SAFE_OUTPUT_H
