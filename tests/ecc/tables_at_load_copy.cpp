// The error correction source compiled as the WebAssembly build compiles it
// (QR_TABLES_AT_LOAD: tables filled by qr_ecc_tables_fill()), in a
// namespace of its own so that it links beside the library's constexpr form.
#define QR_TABLES_AT_LOAD 1
#define qrenc qrenc_at_load
#include "../../src/ecc/qr_error_correction.cpp"
