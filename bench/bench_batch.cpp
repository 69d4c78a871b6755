// Google Benchmark program for the parts of one symbol in qr-encode --batch:
// encoding a URL-like line, drawing it as PNG (scale 4) and SVG, deflating a
// 1-bit picture at each zlib level and strategy (how the PNG level was
// chosen), and creating a small file: through SafeOutput without a sync, with
// one, and with plain open/write/close for comparison.
#include "encode.h"
#include "options.h"
#include "qr_picture.h"
#include "safe_output.h"
#include "text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const std::string kLine = "https://example.org/item/004711?ref=k3v9x0qa";

// Counts the bytes instead of keeping them.
int CountBytes(void *context, const void *, size_t size) {
    *static_cast<size_t *>(context) += size;
    return 0;
}

int Append(void *context, const void *data, size_t size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    return 0;
}

qrencode::Options BatchOptions(qr_picture_type type) {
    qrencode::Options options;
    options.type = type;
    options.look.scale = 4;
    return options;
}

qrencode::Encoded EncodedLine() {
    qrencode::Encoded encoded;
    const qrencode::Options options = BatchOptions(QR_PICTURE_PNG);
    qrencode::PreparedText text;
    qrencode::PrepareInput(options, kLine, text);
    qrencode::EncodeText(options, text, kLine, encoded);
    return encoded;
}

// Text preparation and qr_encode, as each line goes through them.
void BM_Encode(benchmark::State &state) {
    const qrencode::Options options = BatchOptions(QR_PICTURE_PNG);
    for (auto _ : state) {
        qrencode::PreparedText text;
        qrencode::Encoded encoded;
        benchmark::DoNotOptimize(qrencode::PrepareInput(options, kLine, text));
        benchmark::DoNotOptimize(qrencode::EncodeText(options, text, kLine, encoded));
        benchmark::DoNotOptimize(encoded.bitmap.data());
    }
}
BENCHMARK(BM_Encode);

// Raster and compression: the picture streamed to a sink, as to a file.
void BM_Render(benchmark::State &state) {
    const auto type = static_cast<qr_picture_type>(state.range(0));
    const qrencode::Options options = BatchOptions(type);
    const qrencode::Encoded encoded = EncodedLine();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        qr_picture_draw(type, reinterpret_cast<const unsigned char *>(encoded.bitmap.data()),
                        encoded.width, encoded.height, &options.look, CountBytes, &bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(qr_picture_type_name(type));
}
BENCHMARK(BM_Render)
    ->Arg(static_cast<int>(QR_PICTURE_PNG))
    ->Arg(static_cast<int>(QR_PICTURE_SVG))
    ->Arg(static_cast<int>(QR_PICTURE_PBM));

// The PNG's image data as libpng hands it to zlib (a filter byte of 0 before
// each packed row), deflated at level range(0), memory level range(1) (the
// size of zlib's hash table, cleared for every file) and strategy range(2),
// with the window that libpng chooses for data this small.
void BM_DeflateRows(benchmark::State &state) {
    const qrencode::Encoded encoded = EncodedLine();
    const qr_picture_options look = BatchOptions(QR_PICTURE_PNG).look;
    // The pbm's rows, 1 for black, turned into greyscale png rows (1 for white).
    std::string pbm;
    qr_picture_draw(QR_PICTURE_PBM, reinterpret_cast<const unsigned char *>(encoded.bitmap.data()),
                    encoded.width, encoded.height, &look, Append, &pbm);
    const int side = (encoded.width + 2 * look.margin) * look.scale;
    const size_t stride = (static_cast<size_t>(side) + 7) / 8;
    const size_t header = pbm.size() - stride * static_cast<size_t>(side);
    std::vector<unsigned char> raw;
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        for (size_t k = 0; k < stride; ++k) {
            raw.push_back(static_cast<unsigned char>(
                0xFFU ^
                static_cast<unsigned char>(pbm[header + static_cast<size_t>(y) * stride + k])));
        }
    }
    std::vector<unsigned char> out(compressBound(raw.size()));
    int windowBits = 15;
    while (windowBits > 8 && raw.size() + 262 <= (size_t{1} << (windowBits - 1))) {
        --windowBits;
    }
    size_t size = 0;
    for (auto _ : state) {
        z_stream stream{};
        deflateInit2(&stream, static_cast<int>(state.range(0)), Z_DEFLATED, windowBits,
                     static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
        stream.next_in = raw.data();
        stream.avail_in = static_cast<uInt>(raw.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        size = stream.total_out;
        deflateEnd(&stream);
    }
    state.counters["deflated_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_DeflateRows)
    ->ArgsProduct({{1, 4, 6, 9}, {1, 2, 4, 8}, {Z_DEFAULT_STRATEGY, Z_FILTERED}})
    ->ArgNames({"level", "memlevel", "strategy"});

// A fresh directory for the file benchmarks, emptied every few thousand files
// with the timer stopped.
class Scratch {
  public:
    Scratch() {
        char name[] = "/tmp/qr_bench_batch.XXXXXX";
        directory_ = mkdtemp(name) != nullptr ? name : "/tmp";
    }
    ~Scratch() {
        Empty();
        rmdir(directory_.c_str());
    }
    std::string Path(size_t i) const {
        return directory_ + "/f" + std::to_string(i) + ".png";
    }
    void Empty() {
        for (size_t i = 0; i < created_; ++i) {
            unlink(Path(i).c_str());
        }
        created_ = 0;
    }
    // The name of the next new file; empties the directory now and then.
    std::string Next(benchmark::State &state) {
        if (created_ == 4096) {
            state.PauseTiming();
            Empty();
            state.ResumeTiming();
        }
        return Path(created_++);
    }

  private:
    std::string directory_;
    size_t created_ = 0;
};

// File creation: a new 400-byte file. range(0): 0 SafeOutput without a sync
// (as --batch writes), 1 SafeOutput with its sync (as one qr-encode does),
// 2 plain open, write and close (no protection against partial files).
void BM_CreateFile(benchmark::State &state) {
    const std::string content(400, 'x');
    Scratch scratch;
    for (auto _ : state) {
        const std::string path = scratch.Next(state);
        if (state.range(0) == 2) {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(write(fd, content.data(), content.size()));
            close(fd);
            continue;
        }
        qrtools::SafeOutput output;
        output.Resolve(path);
        output.SetSync(state.range(0) == 1);
        output.Begin();
        output.Write(content.data(), content.size());
        benchmark::DoNotOptimize(output.Finish());
    }
    state.SetLabel(state.range(0) == 0   ? "safe, unsynced"
                   : state.range(0) == 1 ? "safe, synced"
                                         : "plain open/write/close");
}
BENCHMARK(BM_CreateFile)->Arg(0)->Arg(2);
BENCHMARK(BM_CreateFile)->Arg(1)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
