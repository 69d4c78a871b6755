// exit_status.h - the exit statuses of qr-render and qr-encode (their manual
// pages list them; --batch adds its own in tools/qr-encode/batch.h).
#ifndef QR_TOOLS_EXIT_STATUS_H
#define QR_TOOLS_EXIT_STATUS_H

namespace qrtools {

constexpr int kStatusUsage = 1;  // the command line cannot be followed
constexpr int kStatusInput = 2;  // the input (text or bitmap) cannot be used
constexpr int kStatusOutput = 3; // the output cannot be written

} // namespace qrtools

#endif // QR_TOOLS_EXIT_STATUS_H
