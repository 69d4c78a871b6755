// qr_encode beside EncodeData: it writes to no stream, and where both choose
// the same segmentation (texts of one mode) and the same version, both give
// the same symbol, with the mask chosen by the same penalty or forced to
// the one EncodeData chose.
#include "full_range_reference.h"
#include "full_range_texts.h"
#include "process.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace fullrange {
namespace {

// Redirects file descriptors 1 and 2 into temporary files until Finish().
class OutputCapture {
  public:
    // Both streams are flushed first, so that text buffered before the capture goes to the real
    // streams and not into the files.
    OutputCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 1; fd <= 2; ++fd) {
            // dup keeps the real stream reachable while dup2 puts the temporary file in its place.
            // Slot fd - 1 serves descriptor fd.
            saved_[fd - 1] = dup(fd);
            files_[fd - 1] = std::tmpfile();
            dup2(fileno(files_[fd - 1]), fd);
        }
    }
    // Puts the streams back when a scope is left without Finish(). After an explicit Finish() this
    // does nothing more.
    ~OutputCapture() {
        Finish();
    }
    // A copy would close the same descriptors and files a second time.
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Restores both streams and returns all bytes written to them meanwhile.
    std::string Finish() {
        // The first call sets saved_ to -1, so a later one only returns the stored text.
        if (saved_[0] < 0) {
            return text_;
        }
        // Flushed while descriptors 1 and 2 still lead to the files. Later, the buffered bytes
        // would reach the real streams and be missing from the text.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 1; fd <= 2; ++fd) {
            dup2(saved_[fd - 1], fd);
            close(saved_[fd - 1]);
            saved_[fd - 1] = -1;
            std::FILE *f = files_[fd - 1];
            // The duplicated descriptor shares its offset with the file, which therefore stands at
            // the end after the writes.
            std::rewind(f);
            char buf[256];
            size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
                text_.append(buf, n);
            }
            std::fclose(f);
        }
        return text_;
    }

  private:
    int saved_[2] = {-1, -1};
    std::FILE *files_[2] = {nullptr, nullptr};
    std::string text_;
};

TEST(FullEntry, WritesToNoStream) {
    std::vector<std::pair<qr_options, std::string>> calls = {
        {Options(LEVEL_M), "hello"},
        {Options(LEVEL_H, 40, 40), TextOfMode(BYTE, 1000)},
        {Options(LEVEL_L, 1, 40, 3, QR_KANJI_SHIFT_JIS, QR_ECI_UTF8, 1), TextOfMode(KANJI, 50)},
        {Options(LEVEL_H, 1, 1), TextOfMode(BYTE, 100)}, // too long
        {Options(LEVEL_H, 1, 41), "x"},                  // bad argument
    };
    std::vector<unsigned char> small(10), smallBitmap(10);
    std::string written;
    std::vector<int> results;
    {
        // The block holds only calls. The expectations come after it, so that their own failure
        // messages are not captured.
        OutputCapture capture;
        for (const auto &c : calls) {
            results.push_back(Encode(c.first, c.second).result);
        }
        results.push_back(qr_encode(&calls[0].first, "x", 1, small.data(), small.size(),
                                    smallBitmap.data(), smallBitmap.size(),
                                    nullptr)); // small buffers
        written = capture.Finish();
    }
    EXPECT_EQ(written, "");
    // Widths are 17 + 4 x version: 21 for version 1, 177 for version 40. results[2] is compared
    // with itself, and the line below asks only that it is positive.
    EXPECT_EQ(results, (std::vector<int>{21, 177, results[2], QR_ERROR_TOO_LONG, QR_ERROR_ARGUMENT,
                                         QR_ERROR_BUFFER}));
    EXPECT_GT(results[2], 0);
}

struct EncodeDataSymbol {
    int width = 0;
    std::array<unsigned char, QR_OUTPUT_BYTES> bitmap{};
};

EncodeDataSymbol CallEncodeData(int level, int version, const std::string &text) {
    EncodeDataSymbol s;
    qrtest::StdoutCapture capture; // EncodeData announces the version
    s.width =
        EncodeData(level, version, text.data(), static_cast<int>(text.size()), s.bitmap.data());
    capture.Finish();
    return s;
}

TEST(FullEntry, SameSymbolAsEncodeDataForTextsOfOneMode) {
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        for (const int l : kLevels) {
            for (const Mode mode : {NUMERIC, ALPHANUMERIC, BYTE, KANJI}) {
                const int cap = Capacity(v, l, mode);
                // The shortest text, one just over half full and a full symbol: a capacity of 17
                // gives 1, 9 and 17.
                for (const int n : {1, cap / 2 + 1, cap}) {
                    const std::string text = TextOfMode(mode, n);
                    const int kanji = mode == KANJI ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
                    SCOPED_TRACE(testing::Message() << "version " << v << " level "
                                                    << kLevelNames[l] << ", " << Show(text));
                    const EncodeDataSymbol d = CallEncodeData(l, v, text);
                    ASSERT_EQ(d.width, Width(v));
                    const size_t bytes = QR_BITMAP_BYTES(v);

                    // Minimum and maximum are both v, because EncodeData was also told to use
                    // exactly this version.
                    const Encoding automatic = Encode(Options(l, v, v, QR_MASK_AUTO, kanji), text);
                    ASSERT_EQ(automatic.result, Width(v));
                    EXPECT_EQ(0, std::memcmp(automatic.bitmap.data(), d.bitmap.data(), bytes));

                    // EncodeData returns only a width, so its mask is read from the drawn symbol.
                    // A negative one stops the test before it is passed on as a forced mask.
                    const int mask = qrtest::ReadSymbol(d.bitmap.data(), d.width).mask;
                    ASSERT_GE(mask, 0);
                    EXPECT_EQ(automatic.info.mask, mask);
                    const Encoding forced = Encode(Options(l, v, v, mask, kanji), text);
                    EXPECT_EQ(0, std::memcmp(forced.bitmap.data(), d.bitmap.data(), bytes));
                }
            }
        }
    }
}

// Seeded mixed texts: where EncodeData's segmentation and the shortest one
// give the same codewords, the two symbols are the same, mask included.
TEST(FullEntry, SameSymbolAsEncodeDataWhereTheCodewordsAgree) {
    std::mt19937 rng(2718);
    int agreeing = 0;
    for (int i = 0; i < 400; ++i) {
        const int l = i % 4;
        // No text has more bytes than version 8 holds in byte mode, so one byte segment would fit,
        // and qr_encode must succeed below.
        const size_t length = std::uniform_int_distribution<size_t>(
            1, static_cast<size_t>(Capacity(8, l, BYTE)))(rng);
        const std::string text = MixedText(rng, length, 1 + i % 20);
        SCOPED_TRACE(testing::Message() << "level " << kLevelNames[l] << ", " << Show(text));
        const EncodeDataSymbol d = CallEncodeData(l, 0, text);
        const Encoding q = Encode(Options(l, 1, 8, QR_MASK_AUTO, QR_KANJI_SHIFT_JIS), text);
        ASSERT_GT(q.result, 0);
        if (d.width != q.result) {
            // EncodeData may fail with -1 where qr_encode fits the text. 50 then stands in as the
            // bound, one above 49, the width of version 8.
            EXPECT_LT(q.result, d.width == -1 ? 50 : d.width); // never larger
            continue;
        }
        const std::vector<uint8_t> a = qrtest::ReadSymbol(d.bitmap.data(), d.width).codewords;
        const std::vector<uint8_t> b = qrtest::ReadSymbol(q.bitmap.data(), q.result).codewords;
        // Two unreadable symbols would both give empty lists and count as agreeing.
        ASSERT_FALSE(a.empty());
        if (a == b) {
            ++agreeing;
            EXPECT_EQ(0, std::memcmp(d.bitmap.data(), q.bitmap.data(),
                                     static_cast<size_t>(QR_BITMAP_BYTES(q.info.version))));
        }
    }
    // The bitmaps are compared only where codewords agree, so this keeps the test from passing
    // with few comparisons made.
    EXPECT_GT(agreeing, 100);
}

} // namespace
} // namespace fullrange
