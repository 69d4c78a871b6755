// Google Benchmark programs for the encoder: EncodeData as a whole for texts
// that need version 1, 4 and 8 at level H in each of the numeric,
// alphanumeric and 8-bit modes, and the two stages that dominate it,
// CountPenalty and FormatModule, on the matrices of real encodings.
//
// EncodeData prints "Using version N" on every call; standard output is sent
// to /dev/null for the whole run so that the terminal does not take part in
// the figures. The benchmark library reports on standard error instead.
#include "qr_encode_internal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using namespace qrenc;

enum TextMode { NUMERIC, ALPHANUMERIC, BYTES };

// A text of `mode` that needs exactly `version` at level H: the longest one
// that still fits the version.
std::string TextFor(int version, TextMode mode) {
    static const char *const kFill[] = {"31415926535897932384", "HELLO WORLD 2026 QR/$%",
                                        "https://example.org/a-path?query=value"};
    const std::string fill = kFill[mode];
    std::string text;
    for (;;) {
        const std::string longer = text + fill[text.size() % fill.size()];
        g_state.m_nLevel = LEVEL_H;
        const int needed =
            GetEncodeVersion(longer.data(), static_cast<int>(longer.size()), g_state.m_nBlockLength,
                             g_state.m_byBlockMode, g_state.m_byDataCodeWord);
        if (needed == 0 || needed > version) {
            break;
        }
        text = longer;
    }
    return text;
}

void BM_EncodeData(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    const std::string text = TextFor(version, static_cast<TextMode>(state.range(1)));
    unsigned char bitmap[QR_OUTPUT_BYTES];
    for (auto _ : state) {
        const int width =
            EncodeData(LEVEL_H, 0, text.data(), static_cast<int>(text.size()), bitmap);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(bitmap);
    }
    if (g_state.QR_m_nVersion != version) {
        state.SkipWithError("the text does not need the intended version");
    }
    state.SetLabel("v" + std::to_string(version) + " " + std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_EncodeData)
    ->ArgNames({"version", "mode"})
    ->ArgsProduct({{1, 4, 8}, {NUMERIC, ALPHANUMERIC, BYTES}});

// Leaves the encoder state as a finished encoding of a version-`version` byte
// text leaves it: codewords, width and level in place for FormatModule.
void PrepareEncoding(int version) {
    const std::string text = TextFor(version, BYTES);
    unsigned char bitmap[QR_OUTPUT_BYTES];
    EncodeData(LEVEL_H, 0, text.data(), static_cast<int>(text.size()), bitmap);
}

void BM_CountPenalty(benchmark::State &state) {
    PrepareEncoding(static_cast<int>(state.range(0)));
    // Score the matrix as the mask search sees it: placed and masked, not yet reduced.
    g_state.m_nMaskingNo = 3;
    FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountPenalty(g_state.m_byModuleData));
    }
}
BENCHMARK(BM_CountPenalty)->ArgName("version")->Arg(1)->Arg(4)->Arg(8);

void BM_FormatModule(benchmark::State &state) {
    PrepareEncoding(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        g_state.m_nMaskingNo = -1;
        FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);
        benchmark::DoNotOptimize(g_state.m_byModuleData);
    }
}
BENCHMARK(BM_FormatModule)->ArgName("version")->Arg(1)->Arg(4)->Arg(8);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        perror("qr_bench: /dev/null");
        return 1;
    }
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
