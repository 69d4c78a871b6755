// What the entries of api/ share: the caller's workspace as qr_encode carves
// it, and the front of qr_encode (options checked, workspace carved, the
// stream written) as qr_sa_split asks it whether a part fits.
#ifndef QR_ENTRY_H
#define QR_ENTRY_H

#include "qr_encode.h"
#include "qr_symbol.h"

#include <cstddef>

namespace qrenc {

// The caller's workspace for symbols up to a version, from its first 8-byte
// boundary (QR_WORKSPACE_BYTES gives the rule):
//
//   [ layout scratch: LayoutScratchBytes of the version used           ]
//   [ data stream | error correction work | segmentation plan ...      ]
//
// The second row shares the bytes of the first: stream, work and plan are
// dead once the codewords are interleaved into the caller's bitmap, and only
// then does the layout use its scratch.
struct Workspace {
    void *scratch;
    unsigned char *data;
    unsigned char *eccWork;
    unsigned char *plan;
    size_t planBytes;
};

// What the split keeps of its front: the family, the options as checked
// (sa_count set to 2 once the whole text is known not to fit one symbol) and
// the workspace carved.
struct SplitFront {
    const SymbolDescription *d;
    qr_options o;
    Workspace ws;
};

// The checks of qr_sa_split (qr_encode_api.cpp): the family offers
// structured append, 2 to 16 parts, no two of text, ends and workspace
// share a byte, the options valid and the workspace large enough. Returns 0
// with `f` filled, or the QR_ERROR_* to return.
int SplitStart(const qr_options *options, const void *text, size_t length, int max_parts,
               size_t *ends, void *workspace, size_t workspace_bytes, SplitFront &f);

// Whether the `length` bytes fit one symbol with f's options, as qr_encode
// writes them (the header of structured append when f.o.sa_count is set).
bool PartFits(const SplitFront &f, const unsigned char *bytes, size_t length);

} // namespace qrenc

#endif // QR_ENTRY_H
