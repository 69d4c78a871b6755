// safe_output.h - writing a whole output file so that no failure, and almost
// no kill, damages what was there or leaves a stray file. Shared by the
// programs (qr, qr-render, qr-encode); not part of the encoder library.
#ifndef QR_TOOLS_SAFE_OUTPUT_H
#define QR_TOOLS_SAFE_OUTPUT_H

#include <cstddef>
#include <string>

namespace qrtools {

// Writes the `size` bytes at `data` to `path`. Returns an empty string on
// success, otherwise one line "cannot write PATH: reason" (or "cannot replace
// PATH: reason"), with the system's reason and without the program name.
//
// What PATH names decides how it is written:
// - nothing, or a regular file: the bytes go to a temporary file in the same
//   directory, which gets the permissions of a new file (0666 less the umask),
//   is synced and then takes PATH's place in one rename. Readers, and a crash,
//   see the old file or the complete new one, never a truncated one. On every
//   failure the temporary file is removed and the old file stays as it was.
//   Where the file system supports it (O_TMPFILE), the temporary file has no
//   name while it is written: it is linked straight to PATH when PATH does not
//   exist, otherwise to a temporary name that is renamed over PATH at once. A
//   run killed at any moment then leaves no stray file, except in the gap
//   between those last two system calls. Elsewhere a named temporary file
//   (PATH.XXXXXX) is used throughout, as the fallback below.
// - a symbolic link (or a chain of them): followed; the file it leads to is
//   replaced as above and the link itself stays.
// - an existing file of another kind (a device such as /dev/null, a FIFO, a
//   directory), or a descriptor link such as /dev/stdout or /dev/fd/N: opened
//   and written in place, never replaced (a regular file reached through a
//   descriptor link is appended to, as the descriptor's owner would).
std::string WriteFileSafely(const std::string &path, const void *data, size_t size);

// The kind of temporary file that WriteFileSafely uses when it replaces a file.
enum class TemporaryFile {
    kUnnamedWherePossible, // O_TMPFILE, falling back to kNamed where unsupported
    kNamed,                // always PATH.XXXXXX (the fallback; exposed for its tests)
};
std::string WriteFileSafely(const std::string &path, const void *data, size_t size,
                            TemporaryFile temporary);

// Ignores SIGXFSZ, so that a write past the file size limit (RLIMIT_FSIZE)
// fails with EFBIG and is reported like a full disk, instead of killing the
// program and leaving its temporary file behind. Call at the start of main.
void IgnoreFileSizeSignal();

} // namespace qrtools

#endif // QR_TOOLS_SAFE_OUTPUT_H
