// qr_encode from several threads at once, each with its own workspace and
// bitmap: every symbol equals the one made by a single thread. Built alone
// under ThreadSanitizer (QR_TSAN) as well, where a shared variable written
// by the encoder shows up as a data race.
#include "qr_encode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Case {
    qr_options options;
    std::string text;
};

// Starts zeroed, so info fields that a refused call leaves unwritten still compare equal between
// two runs.
struct Result {
    int result = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

// Builds 16 cases: 14 that must encode, then two that must be refused. The test counts on exactly
// two refusals.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The last piece needs its explicit length, since its leading NUL would otherwise end it at
    // once.
    const std::string pieces[] = {"0123456789", "HELLO WORLD ", "hello, world! ",
                                  std::string("\x82\xA0\x88\x9F", 4), std::string("\0\xFF", 2)};
    // Versions 1, 4, ... 40. With a step of 3, v % 4 runs 1, 0, 3, 2, so every level turns up.
    for (int v = 1; v <= QR_VERSION_MAX_FULL; v += 3) {
        qr_options o;
        qr_options_init(&o);
        o.level = v % 4;
        o.min_version = v;
        o.max_version = QR_VERSION_MAX_FULL;
        o.mask = v % 3 == 0 ? QR_MASK_AUTO : v % 8;
        o.kanji = v % 2 == 0 ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
        o.eci = v % 5 == 0 ? QR_ECI_UTF8 : QR_ECI_NONE;
        o.boost_level = v % 4 == 1;
        std::string text;
        // Whole pieces are added until the target is reached, so a text may overshoot it: v = 1
        // asks for 6 bytes and gets one piece of 12, v = 40 asks for 1925.
        for (int k = 0; text.size() < static_cast<size_t>(6 * v * v / 5 + 5); ++k) {
            text += pieces[static_cast<size_t>((k + v) % 5)];
        }
        cases.push_back({o, text});
    }
    // Refusals: too long for the versions allowed, and a bad option.
    qr_options small;
    qr_options_init(&small);
    small.max_version = 2;
    cases.push_back({small, std::string(200, 'x')});
    qr_options bad;
    qr_options_init(&bad);
    bad.mask = 9;
    cases.push_back({bad, "x"});
    return cases;
}

// The bitmap gets the same fill each time and is kept whole, so bytes beyond the symbol are
// compared too. The workspace keeps what the previous case left in it.
Result EncodeCase(const Case &c, std::vector<unsigned char> &workspace) {
    Result r;
    r.bitmap.assign(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL), 0xA5);
    r.result = qr_encode(&c.options, c.text.data(), c.text.size(), workspace.data(),
                         workspace.size(), r.bitmap.data(), r.bitmap.size(), &r.info);
    return r;
}

TEST(FullThreads, ConcurrentEncodingsEqualSingleThreadedOnes) {
    const std::vector<Case> cases = Cases();
    std::vector<Result> expected;
    {
        std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
        for (const Case &c : cases) {
            expected.push_back(EncodeCase(c, workspace));
        }
    }
    int made = 0;
    for (const Result &r : expected) {
        made += r.result > 0;
    }
    // Without this, runs that all failed alike would pass as equal.
    ASSERT_EQ(made, static_cast<int>(cases.size()) - 2);

    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    // One element per thread, read only after the joins, so plain int needs no lock.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; the rest is shared by reference and
        // outlives the joins.
        threads.emplace_back([&, t] {
            std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield(); // start together
            }
            for (size_t k = 0; k < 3 * cases.size(); ++k) {
                // With 16 cases the threads start at 0, 5, 10 and 15, so they tend to encode
                // different symbols at the same moment; each goes round three times.
                const size_t i = (k + static_cast<size_t>(t) * 5) % cases.size();
                const Result r = EncodeCase(cases[i], workspace);
                const Result &e = expected[i];
                if (r.result != e.result || r.bitmap != e.bitmap ||
                    r.info.version != e.info.version || r.info.level != e.info.level ||
                    r.info.mask != e.info.mask || r.info.data_bits != e.info.data_bits) {
                    ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
    }
}

} // namespace
