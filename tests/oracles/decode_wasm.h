// Test oracle for every member of the QR family: zxing-wasm (an npm package,
// run by Node from tests/oracles/zxing_wasm, offline) reads QR Code, Micro QR
// and rMQR symbols and reports what each holds, including the fields that
// zbar and zxing-cpp 1.4 do not give: the version name, structured append
// sequence and GS1 content.
#ifndef QR_TEST_SUPPORT_DECODE_WASM_H
#define QR_TEST_SUPPORT_DECODE_WASM_H

#include "decoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qrtest {

// One symbol as zxing-wasm reports it.
struct WasmSymbol {
    std::string format;              // "QRCode", "MicroQRCode" or "RMQRCode"
    std::string version;             // "7", "M2", "R13x77"
    std::string ecLevel;             // "L", "M", "Q" or "H"
    std::string bytes;               // the raw data bytes (FNC1 as 0x1D)
    std::string text;                // the text in UTF-8 (GS1 data as "(01)...")
    std::string contentType;         // "Text", "Binary", "Mixed", "GS1", ...
    std::string symbologyIdentifier; // "]Q1", "]Q3" (GS1), "]Q5" (AIM), ...
    bool hasEci = false;
    int sequenceSize = -1;  // structured append: symbols in the sequence, else -1
    int sequenceIndex = -1; // this symbol's position from 0, else -1
    std::string sequenceId; // the parity byte as zxing-wasm writes it
};

// Empty when zxing-wasm can run here; otherwise why not (Node or the npm
// package missing), for a test's skip message.
std::string WasmReaderUnavailable();

// The symbols in each image, in order; one Node process reads them all, so
// batches are much faster than one call per image. Throws std::runtime_error
// when the reader cannot run or its output cannot be understood. zxing-wasm
// leaves out a symbol that holds no data; with keepEmpty it is reported too
// (read without error, its bytes empty).
std::vector<std::vector<WasmSymbol>> DecodeWasmImages(const std::vector<GreyImage> &images,
                                                      bool keepEmpty = false);

// The symbols in each image file (PNG, binary PGM, ...), e.g. a peer's output.
std::vector<std::vector<WasmSymbol>> DecodeWasmFiles(const std::vector<std::string> &paths);

// The symbols in one packed bitmap, rendered at 4 pixels per module with the
// given quiet zone (4 modules for QR Code, 2 for Micro QR and rMQR).
std::vector<WasmSymbol> DecodeWasmBitmap(const unsigned char *bitmap, int width, int height,
                                         int quietZone);

// Parses the reader's output for one image: a JSON array of flat objects
// whose values are strings or integers. Throws std::runtime_error on anything
// else. (Exposed for the harness's own test.)
std::vector<WasmSymbol> ParseWasmLine(const std::string &line);

} // namespace qrtest

#endif // QR_TEST_SUPPORT_DECODE_WASM_H
