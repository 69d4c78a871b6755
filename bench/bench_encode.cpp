// Google Benchmark programs for the encoder: EncodeData as a whole for texts
// that need version 1, 4 and 8 at level H in each of the numeric,
// alphanumeric and 8-bit modes, and the two stages that dominate it,
// CountPenalty and FormatModule, on the matrices of real encodings;
// qr_encode per version and mode; and the layout alone (LayoutSymbol, and
// its mask search and penalty on bit planes) on seeded random codewords.
//
// EncodeData prints "Using version N" on every call; standard output is sent
// to /dev/null for the whole run so that the terminal does not take part in
// the figures. The benchmark library reports on standard error instead.
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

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

// The longest text of `mode` that qr_encode puts into `version` at level H.
std::string FullRangeTextFor(int version, TextMode mode, std::vector<unsigned char> &workspace,
                             std::vector<unsigned char> &bitmap) {
    static const char *const kFill[] = {"31415926535897932384", "HELLO WORLD 2026 QR/$%",
                                        "https://example.org/a-path?query=value"};
    const std::string fill = kFill[mode];
    qr_options options;
    qr_options_init(&options);
    options.level = LEVEL_H;
    options.max_version = version;
    std::string text;
    for (;;) {
        const std::string longer = text + fill[text.size() % fill.size()];
        if (qr_encode(&options, longer.data(), longer.size(), workspace.data(), workspace.size(),
                      bitmap.data(), bitmap.size(), nullptr) < 0) {
            return text;
        }
        text = longer;
    }
}

// qr_encode at level H for the longest text of a mode that a version holds,
// each thread with its own workspace.
void BM_QrEncode(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    // Buffers sized for the version, as a caller that knows its max_version
    // sizes them (the library clears the bitmap up to the size it is given).
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(version));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(version));
    const std::string text =
        FullRangeTextFor(version, static_cast<TextMode>(state.range(1)), workspace, bitmap);
    qr_options options;
    qr_options_init(&options);
    options.level = LEVEL_H;
    options.max_version = version;
    qr_symbol_info info{};
    for (auto _ : state) {
        const int width = qr_encode(&options, text.data(), text.size(), workspace.data(),
                                    workspace.size(), bitmap.data(), bitmap.size(), &info);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(bitmap.data());
    }
    if (info.version != version) {
        state.SkipWithError("the text does not need the intended version");
    }
    state.SetLabel("v" + std::to_string(version) + " " + std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_QrEncode)
    ->ArgNames({"version", "mode"})
    ->ArgsProduct({{1, 4, 8, 10, 25, 40}, {NUMERIC, ALPHANUMERIC, BYTES}});
BENCHMARK(BM_QrEncode)->ArgNames({"version", "mode"})->Args({40, BYTES})->Threads(2);

// rMQR at level M with the size forced (11: R11x27, 5: R7x139, 20: R13x77,
// 32: R17x139), for the longest byte text (a URL) that the size holds.
void BM_QrEncodeRmqr(benchmark::State &state) {
    std::vector<unsigned char> workspace(QR_RMQR_WORKSPACE_BYTES);
    std::vector<unsigned char> bitmap(QR_RMQR_BITMAP_BYTES);
    qr_options options;
    qr_options_init(&options);
    options.family = QR_FAMILY_RMQR;
    options.min_version = options.max_version = static_cast<int>(state.range(0));
    const std::string fill = "https://example.org/a-path?query=value";
    std::string text;
    for (;;) {
        const std::string longer = text + fill[text.size() % fill.size()];
        if (qr_encode(&options, longer.data(), longer.size(), workspace.data(), workspace.size(),
                      bitmap.data(), bitmap.size(), nullptr) < 0) {
            break;
        }
        text = longer;
    }
    qr_symbol_info info{};
    for (auto _ : state) {
        const int width = qr_encode(&options, text.data(), text.size(), workspace.data(),
                                    workspace.size(), bitmap.data(), bitmap.size(), &info);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(bitmap.data());
    }
    state.SetLabel("R" + std::to_string(info.height) + "x" + std::to_string(info.width) + " " +
                   std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_QrEncodeRmqr)->ArgName("version")->Arg(11)->Arg(5)->Arg(20)->Arg(32);

// Seeded random codewords of a version, as many as it holds.
std::vector<unsigned char> RandomCodewords(int version) {
    std::mt19937 rng(static_cast<unsigned>(version));
    std::vector<unsigned char> words(static_cast<size_t>(QR_VersonInfo[version].ncTotalWords));
    for (auto &w : words) {
        w = static_cast<unsigned char>(rng());
    }
    return words;
}

// The whole layout at level H: function patterns, placement, the mask of
// lowest penalty (range(1) = 1) or mask 3, format and version information,
// packing.
void BM_LayoutSymbol(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    const int mask = state.range(1) ? -1 : 3;
    const std::vector<unsigned char> words = RandomCodewords(version);
    std::vector<uint64_t> scratch(LayoutScratchBytes(kQrCodeLayout, version) / 8);
    std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(version)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutSymbol(kQrCodeLayout, version, LEVEL_H, mask, words.data(),
                                              static_cast<int>(words.size()), scratch.data(),
                                              bitmap.data()));
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_LayoutSymbol)
    ->ArgNames({"version", "choose"})
    ->ArgsProduct({{1, 4, 8, 10, 25, 40}, {0, 1}});

// The penalty of one candidate on the bit planes of a placed symbol.
void BM_PenaltyBits(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    const std::vector<unsigned char> words = RandomCodewords(version);
    std::vector<uint64_t> scratch(LayoutScratchBytes(kQrCodeLayout, version) / 8);
    const int w = QR_WIDTH_OF(version);
    const BitPlanes planes = PlanesIn(scratch.data(), w, w);
    DrawFunctionBits(kQrCodeLayout, version, planes);
    PlaceCodewordBits(kQrCodeLayout, planes, words.data(), static_cast<int>(words.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PenaltyBits(planes, 3));
    }
}
BENCHMARK(BM_PenaltyBits)->ArgName("version")->Arg(1)->Arg(10)->Arg(25)->Arg(40);

// The shortest segmentation of qr_encode alone (plan and write) for a text
// of each kind at the count-indicator widths of versions 27 to 40: the
// longest URL-like byte text and numeric and alphanumeric texts of version
// 40-H, and 1,000 bytes of Shift JIS Japanese with digits and capitals
// (Kanji mode allowed).
void BM_Segmentation(benchmark::State &state) {
    struct Kind {
        const char *fill;
        int length;
        bool kanji;
    };
    static const Kind kKinds[] = {
        {"https://example.org/a-path?query=value&more=abcdefghijklmnopqrstuvwxyz", 1273, false},
        {"31415926535897932384", 3057, false},
        {"HELLO WORLD 2026 QR/$%", 1852, false},
        {"\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B 333M \x82\xCC\x8D\x82\x82\xB3", 1000, true},
    };
    const Kind &kind = kKinds[state.range(0)];
    const std::string fill = kind.fill;
    std::vector<unsigned char> text;
    while (static_cast<int>(text.size()) < kind.length) {
        text.push_back(static_cast<unsigned char>(fill[text.size() % fill.size()]));
    }
    std::vector<unsigned char> plan(SegmentPlanBytes(kind.length));
    std::vector<unsigned char> stream(QR_MAX_DATA_BYTES);
    const ModeBits &modes = kQrModeBits[2];
    int bits = 0;
    for (auto _ : state) {
        bits = PlanSegments(text.data(), kind.length, modes, kind.kanji, plan.data());
        memset(stream.data(), 0, static_cast<size_t>(bits + 7) / 8);
        bits = WritePlannedSegments(text.data(), kind.length, modes, plan.data(), 0, stream.data(),
                                    8 * static_cast<int>(stream.size()));
        benchmark::DoNotOptimize(bits);
        benchmark::DoNotOptimize(stream.data());
    }
    if (bits < 0) {
        state.SkipWithError("the text does not fit the stream");
    }
    state.SetLabel(std::to_string(kind.length) + " bytes, " + std::to_string(bits) + " bits");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kind.length);
}
BENCHMARK(BM_Segmentation)->ArgName("url_numeric_alnum_kanji")->DenseRange(0, 3);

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
