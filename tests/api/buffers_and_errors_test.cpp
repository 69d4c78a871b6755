// qr_encode and the caller's memory: the three error codes, the bitmap all 0
// after any failure and past the symbol on success, the workspace at any
// alignment and with any content, nothing written outside the workspace and
// the bitmap, nothing read past the text.
#include "full_range_reference.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace fullrange {
namespace {

// Checks the encoder's calls against buffers prepared so that a stray access shows. GuardedCall
// builds its two buffers, runs qr_encode once in its constructor and keeps the result for the test
// to query, while PageEndText puts the end of a text against a page that faults on reading. The
// overlap tests instead cut text, workspace and output from one block and compare that block with
// a copy taken before the call. Buffers are filled with nonzero bytes first, since a check for 0
// proves nothing on memory that was 0 already. Texts, options and capacities come from the helpers
// of full_range_reference.h.
static_assert(QR_WORKSPACE_BYTES(8) <= 2048, "version 8 workspace within 2 KiB");
static_assert(QR_WORKSPACE_BYTES(40) <= 11000, "version 40 workspace within 11,000 bytes");

// An empty range counts as zero, so a bitmap of exactly the symbol's size passes the check of the
// bytes behind it.
bool AllZero(const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(FullBuffers, SizesOfTheInterface) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        EXPECT_EQ(QR_WIDTH_OF(v), Width(v));
        EXPECT_EQ(QR_BITMAP_BYTES(v), (Width(v) * Width(v) + 7) / 8);
        EXPECT_EQ(qr_workspace_bytes(v), static_cast<size_t>(QR_WORKSPACE_BYTES(v)));
    }
    // The versions just outside 1 to 40 have no workspace size, and the function reports 0 for
    // them.
    EXPECT_EQ(qr_workspace_bytes(0), 0u);
    EXPECT_EQ(qr_workspace_bytes(41), 0u);

    qr_options o;
    // No default expected below consists of 0x7F bytes, so a field that qr_options_init left alone
    // would fail its comparison.
    std::memset(&o, 0x7F, sizeof o);
    qr_options_init(&o);
    EXPECT_EQ(o.level, LEVEL_M);
    EXPECT_EQ(o.min_version, 1);
    EXPECT_EQ(o.max_version, QR_VERSION_MAX_FULL);
    EXPECT_EQ(o.mask, QR_MASK_AUTO);
    EXPECT_EQ(o.kanji, QR_KANJI_OFF);
    EXPECT_EQ(o.eci, QR_ECI_NONE);
    EXPECT_EQ(o.boost_level, 0);
}

// qr_module_at reads the packed symbol: bit y * width + x from the most
// significant bit of byte 0; 0 outside the symbol.
TEST(FullBuffers, ModuleAtReadsThePackedBits) {
    // The widths are 21, 25 and 177, none a multiple of 8, so rows after the first start in the
    // middle of a byte and an accessor that padded rows to whole bytes would disagree.
    for (const int v : {1, 2, 40}) {
        const Encoding e = Encode(Options(LEVEL_Q, v, v), "module at");
        const int w = Width(v);
        ASSERT_EQ(e.result, w);
        int dark = 0;
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t k =
                    static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                // In version 1, module (0, 1) has k = 21: byte 2, and 21 % 8 = 5 gives a shift of
                // 2.
                const int bit = (e.bitmap[k / 8] >> (7 - k % 8)) & 1;
                ASSERT_EQ(qr_module_at(e.bitmap.data(), w, x, y), bit) << x << ", " << y;
                dark += bit;
            }
        }
        // The loop above would also pass on a bitmap and an accessor that both give 0 everywhere;
        // asking for more than a quarter of dark modules (over 110 of 441 in version 1) rules that
        // out.
        EXPECT_GT(dark, w * w / 4);
        EXPECT_EQ(qr_module_at(e.bitmap.data(), w, 0, 0), 1); // finder corner
        EXPECT_EQ(qr_module_at(e.bitmap.data(), w, 7, 7), 0); // separator
        // Each coordinate needs its own range check: by the index formula alone, (w, 0) would land
        // on the bit of (0, 1), a dark module of the finder pattern, and return 1.
        for (const auto &xy : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(w, 0),
                               std::make_pair(0, w)}) {
            EXPECT_EQ(qr_module_at(e.bitmap.data(), w, xy.first, xy.second), 0);
        }
        EXPECT_EQ(qr_module_at(nullptr, w, 0, 0), 0);
    }
}

// One call with guard bytes before and after the workspace and the bitmap,
// both `offset` bytes past an 8-byte boundary.
struct GuardedCall {
    // A multiple of 8, so the guard in front does not change the alignment that offset sets.
    static constexpr size_t kGuard = 64;
    // Differs from the fills 0xC3 and 0xA5 and from the 0 of a cleared bitmap, so a fill or a
    // clearing that runs over the edge alters a guard.
    static constexpr unsigned char kGuardByte = 0x5A;
    // Each vector holds kGuard + offset guard bytes, the bytes lent to the encoder, then kGuard
    // guard bytes.
    std::vector<unsigned char> workspace, bitmap;
    size_t offset = 0;
    qr_symbol_info info{};
    int result = 0;

    // The constructor makes the call, so a finished object is only read. The vectors are sized
    // from the parameter at and not from offset, because offset is declared after them and is not
    // yet initialised at that point. Either size may be 0; the pointer passed then points at the
    // guard behind and is still not null.
    GuardedCall(const qr_options &o, const std::string &text, size_t workspaceBytes,
                size_t bitmapBytes, size_t at = 0, unsigned char workspaceFill = 0xC3)
        : workspace(workspaceBytes + at + 2 * kGuard, kGuardByte),
          bitmap(bitmapBytes + at + 2 * kGuard, kGuardByte), offset(at) {
        std::memset(workspace.data() + kGuard + offset, workspaceFill, workspaceBytes);
        // The bitmap starts nonzero, so zeros found after the call were written by the encoder.
        std::memset(bitmap.data() + kGuard + offset, 0xA5, bitmapBytes);
        // A copy of exactly the text's length, without the terminating 0 that a std::string keeps,
        // so the encoder has to go by the length. An empty text may give a null pointer here; the
        // tests with empty texts use PageEndText instead.
        const std::vector<char> bytes(text.begin(), text.end());
        result = qr_encode(&o, bytes.data(), bytes.size(), workspace.data() + kGuard + offset,
                           workspaceBytes, bitmap.data() + kGuard + offset, bitmapBytes, &info);
    }
    const unsigned char *Symbol() const {
        return bitmap.data() + kGuard + offset;
    }
    // Recovers the size passed to the constructor: 56 bytes at offset 3 make a vector of 56 + 3 +
    // 128 = 187, and 187 - 3 - 128 = 56.
    size_t BitmapBytes() const {
        return bitmap.size() - offset - 2 * kGuard;
    }
    bool GuardsIntact() const {
        const auto intact = [this](const std::vector<unsigned char> &buffer) {
            for (size_t i = 0; i < buffer.size(); ++i) {
                // The bytes skipped for the alignment belong to the front guard: at offset 3 it
                // covers indices 0 to 66, and the last 64 bytes form the back guard.
                const bool guard = i < kGuard + offset || i >= buffer.size() - kGuard;
                if (guard && buffer[i] != kGuardByte) {
                    return false;
                }
            }
            return true;
        };
        return intact(workspace) && intact(bitmap);
    }
    // Covers the full length the caller gave, not just a symbol's bytes; true for a bitmap of 0
    // bytes.
    bool BitmapZero() const {
        return AllZero(Symbol(), BitmapBytes());
    }
};

// Fits version 1-M only with mixed modes, which the tests expecting width 21 rely on. Its 15
// characters as bytes take 4 + 8 + 120 = 132 bits of the 128 available; the first ten as
// alphanumeric (4 + 9 + 55 = 68) and "world" as bytes (4 + 8 + 40 = 52) take 120.
const std::string kText = "HELLO 123 world";

// Texts that end on the last byte before an inaccessible page: a read past
// the text faults.
class PageEndText {
  public:
    // Maps two pages in one piece, so that they are adjacent, and then takes all access from the
    // second. Protection works on whole pages, hence the size asked from the system.
    PageEndText() : page_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void *p =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure as MAP_FAILED, which is not the null pointer.
        if (p == MAP_FAILED) {
            throw std::runtime_error("mmap");
        }
        base_ = static_cast<unsigned char *>(p);
        if (mprotect(base_ + page_, page_, PROT_NONE) != 0) {
            throw std::runtime_error("mprotect");
        }
    }
    ~PageEndText() {
        munmap(base_, 2 * page_);
    }
    // The object owns the mapping; a copy would unmap the same pages a second time.
    PageEndText(const PageEndText &) = delete;
    PageEndText &operator=(const PageEndText &) = delete;

    // The text copied so that its last byte is the last of the page.
    const unsigned char *Place(const std::string &text) {
        // The text must not be longer than a page, or it would start before the mapping; the
        // longest one placed in these tests has 3000 bytes. With pages of 4096 bytes, 5 bytes go
        // to 4091 to 4095. An empty text gives the first byte of the inaccessible page: not null,
        // but any read there faults. Each call overwrites the end of the same page, so only the
        // latest text is valid.
        unsigned char *at = base_ + page_ - text.size();
        std::memcpy(at, text.data(), text.size());
        return at;
    }

  private:
    size_t page_;
    unsigned char *base_ = nullptr;
};

// The bytes after the symbol are 0 on return, whatever the bitmap's size:
// below, at and past the 2 KB pieces in which a large bitmap is cleared.
TEST(FullBuffers, BytesAfterTheSymbolAreZeroForEveryBitmapSize) {
    const qr_options o = Options(LEVEL_M);
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    // 21 x 21 = 441 modules, so 56 bytes.
    const size_t symbol = QR_BITMAP_BYTES(1);
    for (const size_t bytes : {symbol, symbol + 1, size_t{2047}, size_t{2048}, size_t{2049},
                               size_t{4096}, size_t{4099}, size_t{QR_BITMAP_BYTES(40)}}) {
        std::vector<unsigned char> bitmap(bytes, 0xA5);
        ASSERT_EQ(qr_encode(&o, kText.data(), kText.size(), ws.data(), ws.size(), bitmap.data(),
                            bitmap.size(), nullptr),
                  QR_WIDTH_OF(1));
        EXPECT_TRUE(AllZero(bitmap.data() + symbol, bytes - symbol)) << bytes << " bytes";
    }
}

TEST(FullErrors, ArgumentsOutsideTheirRanges) {
    // Every case starts from valid options and changes them through its function, so the refusal
    // comes from that change.
    struct Case {
        const char *what;
        std::function<void(qr_options &)> change;
    };
    // The values lie just outside their ranges, where a comparison that is off by one would show.
    // "min_version 41" raises max_version as well, so that the pair stays in order and the refusal
    // cannot come from the order alone; "min above max" has both versions in range and breaks
    // nothing but the order.
    const Case cases[] = {
        {"level -1", [](qr_options &o) { o.level = -1; }},
        {"level 4", [](qr_options &o) { o.level = 4; }},
        {"min_version 0", [](qr_options &o) { o.min_version = 0; }},
        {"min_version 41", [](qr_options &o) { o.min_version = 41, o.max_version = 41; }},
        {"max_version 0", [](qr_options &o) { o.max_version = 0; }},
        {"max_version 41", [](qr_options &o) { o.max_version = 41; }},
        {"min above max", [](qr_options &o) { o.min_version = 5, o.max_version = 4; }},
        {"mask -2", [](qr_options &o) { o.mask = -2; }},
        {"mask 8", [](qr_options &o) { o.mask = 8; }},
        {"kanji -1", [](qr_options &o) { o.kanji = -1; }},
        {"kanji 2", [](qr_options &o) { o.kanji = 2; }},
        {"eci -2", [](qr_options &o) { o.eci = -2; }},
        {"eci 1000000", [](qr_options &o) { o.eci = 1000000; }},
    };
    for (const Case &c : cases) {
        qr_options o = Options(LEVEL_M);
        c.change(o);
        // Both buffers are large enough for version 40, so QR_ERROR_BUFFER cannot be the answer.
        const GuardedCall call(o, kText, QR_WORKSPACE_BYTES(40), QR_BITMAP_BYTES(40));
        EXPECT_EQ(call.result, QR_ERROR_ARGUMENT) << c.what;
        EXPECT_TRUE(call.BitmapZero()) << c.what;
        EXPECT_TRUE(call.GuardsIntact()) << c.what;
    }
    // The ends of each range are accepted.
    for (const qr_options &o :
         {Options(LEVEL_L, 1, 1), Options(LEVEL_H, 40, 40), Options(LEVEL_M, 1, 40, 0),
          Options(LEVEL_M, 1, 40, 7), Options(LEVEL_M, 1, 40, -1, QR_KANJI_SHIFT_JIS, 0),
          Options(LEVEL_M, 1, 40, -1, QR_KANJI_OFF, 999999)}) {
        const GuardedCall call(o, kText, QR_WORKSPACE_BYTES(40), QR_BITMAP_BYTES(40));
        // The width depends on the version, which differs between these options, so the test asks
        // only for success.
        EXPECT_GT(call.result, 0);
    }
}

TEST(FullErrors, NullPointers) {
    const qr_options o = Options(LEVEL_M);
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(40), 0xA5);
    qr_symbol_info info;
    const char *t = kText.data();
    const size_t n = kText.size();
    EXPECT_EQ(qr_encode(nullptr, t, n, ws.data(), ws.size(), bitmap.data(), bitmap.size(), &info),
              QR_ERROR_ARGUMENT);
    EXPECT_TRUE(AllZero(bitmap.data(), bitmap.size()));
    // The refused call has just cleared the bitmap; without a new fill the next check would pass
    // whatever the next call did.
    bitmap.assign(bitmap.size(), 0xA5);
    EXPECT_EQ(qr_encode(&o, nullptr, n, ws.data(), ws.size(), bitmap.data(), bitmap.size(), &info),
              QR_ERROR_ARGUMENT);
    EXPECT_TRUE(AllZero(bitmap.data(), bitmap.size()));
    bitmap.assign(bitmap.size(), 0xA5);
    // The size stays that of a real workspace, so the null pointer itself has to be noticed: an
    // argument error, not QR_ERROR_BUFFER.
    EXPECT_EQ(qr_encode(&o, t, n, nullptr, ws.size(), bitmap.data(), bitmap.size(), &info),
              QR_ERROR_ARGUMENT);
    EXPECT_TRUE(AllZero(bitmap.data(), bitmap.size()));
    // There is no bitmap to clear here, although its size is not 0; the call must return the error
    // without writing through the pointer.
    EXPECT_EQ(qr_encode(&o, t, n, ws.data(), ws.size(), nullptr, bitmap.size(), &info),
              QR_ERROR_ARGUMENT);
    // info may be NULL.
    EXPECT_EQ(qr_encode(&o, t, n, ws.data(), ws.size(), bitmap.data(), bitmap.size(), nullptr),
              QR_WIDTH_OF(1));
}

// A text that shares a byte with the workspace or the bitmap would be
// overwritten while it is read: refused with QR_ERROR_ARGUMENT before either
// buffer is written, so that the caller's text and bitmap stay as they were,
// as is a bitmap that shares a byte with the workspace. A text just beside a
// buffer is encoded.
TEST(FullErrors, OverlappingBuffersAreRefusedBeforeAnyIsWritten) {
    const qr_options o = Options(LEVEL_M);
    const size_t wsBytes = QR_WORKSPACE_BYTES(40);
    const size_t bmBytes = QR_BITMAP_BYTES(40);
    // One block: 16 bytes, the workspace, 16 bytes, the bitmap, 16 bytes;
    // letters throughout, so that every text cut from it is encodable.
    std::vector<unsigned char> block(16 + wsBytes + 16 + bmBytes + 16);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<unsigned char>('A' + i % 26);
    }
    unsigned char *ws = block.data() + 16;
    unsigned char *bm = ws + wsBytes + 16;
    // Five bytes are used from here, so the text ends three bytes before the workspace.
    const unsigned char *farText = ws - 8; // touches no buffer
    qr_symbol_info info{};
    struct Case {
        const char *what;
        const unsigned char *text;
        size_t length;
        unsigned char *bitmap;
        size_t bitmapBytes;
        bool refused;
    };
    // The refused and accepted cases differ by a single byte: 5 bytes from ws - 4 include the
    // workspace's first byte, 5 bytes from ws - 5 end just before it. "Covering the workspace" has
    // both ends of the text outside, which a test of the end points alone would miss.
    const Case cases[] = {
        {"at the workspace's start", ws, 5, bm, bmBytes, true},
        {"inside the workspace", ws + wsBytes / 2, 5, bm, bmBytes, true},
        {"ending on the workspace's first byte", ws - 4, 5, bm, bmBytes, true},
        {"starting on the workspace's last byte", ws + wsBytes - 1, 5, bm, bmBytes, true},
        {"covering the workspace", ws - 1, wsBytes + 2, bm, bmBytes, true},
        {"inside the bitmap", bm + 3, 5, bm, bmBytes, true},
        {"ending on the bitmap's first byte", bm - 4, 5, bm, bmBytes, true},
        {"starting on the bitmap's last byte", bm + bmBytes - 1, 5, bm, bmBytes, true},
        {"a bitmap inside the workspace", farText, 5, ws + 100, bmBytes, true},
        {"a bitmap ending on the workspace's first byte", farText, 5, ws - 1, 2, true},
        {"just before the workspace", ws - 5, 5, bm, bmBytes, false},
        {"just after the workspace", ws + wsBytes, 5, bm, bmBytes, false},
        {"just after the bitmap", bm + bmBytes, 5, bm, bmBytes, false},
    };
    for (const Case &c : cases) {
        const std::vector<unsigned char> before = block;
        const int r = qr_encode(&o, c.text, c.length, ws, wsBytes, c.bitmap, c.bitmapBytes, &info);
        if (c.refused) {
            EXPECT_EQ(r, QR_ERROR_ARGUMENT) << c.what;
            // Comparing the whole block covers the text, both buffers and the gaps between them at
            // once.
            EXPECT_EQ(block, before) << c.what;
        } else {
            EXPECT_GT(r, 0) << c.what;
        }
        // An accepted call has written its workspace and bitmap, and the next case needs the
        // letters back. The copy has the block's size, and ws, bm and the pointers in cases must
        // go on pointing into the same storage.
        block = before;
    }
}

// qr_sa_split writes the ends while it reads the text and works in the
// workspace: a text or a workspace sharing a byte with the ends (max_parts
// of them), or a text inside the workspace, is refused with nothing written.
TEST(FullErrors, SplitRefusesOverlappingBuffersBeforeAnyIsWritten) {
    const qr_options o = Options(LEVEL_L, 1, 1);
    const size_t wsBytes = QR_WORKSPACE_BYTES(1);
    constexpr int kParts = 4;
    // Room for kParts ends, however many the split uses; 32 bytes where size_t has 8.
    constexpr size_t kEndsBytes = kParts * sizeof(size_t);
    // 16 bytes, the workspace, 16 bytes, the ends, 16 bytes, text.
    const size_t endsAt = (16 + wsBytes + 16 + 7) / 8 * 8;
    // 64-bit elements align the block to 8 bytes; with endsAt rounded up to a multiple of 8, the
    // ends can be accessed as size_t. Every term of the sum is a multiple of 8, so the division
    // loses nothing, and 80 bytes remain behind the ends for the texts.
    std::vector<uint64_t> storage((endsAt + kEndsBytes + 16 + 64) / 8);
    unsigned char *block = reinterpret_cast<unsigned char *>(storage.data());
    const size_t blockBytes = storage.size() * 8;
    for (size_t i = 0; i < blockBytes; ++i) {
        block[i] = static_cast<unsigned char>('a' + i % 26);
    }
    unsigned char *ws = block + 16;
    auto *ends = reinterpret_cast<size_t *>(block + endsAt);
    const unsigned char *endsBytes = block + endsAt;
    const unsigned char *farText = block + blockBytes - 40; // 40 letters: 3 parts of version 1-L
    struct Case {
        const char *what;
        const unsigned char *text;
        size_t length;
        unsigned char *workspace;
        bool refused;
    };
    // The third text has 20 letters, which need only two parts, and it touches the fourth end: the
    // overlap is judged on all four ends and not on those a split would fill. The workspace over
    // the ends shares just one byte with them, its last with their first.
    const Case cases[] = {
        {"a text inside the workspace", ws + 8, 40, ws, true},
        {"a text over the ends", endsBytes - 8, 40, ws, true},
        {"a text on the last end's last byte", endsBytes + kEndsBytes - 1, 20, ws, true},
        {"a workspace over the ends", farText, 40, block + endsAt - wsBytes + 1, true},
        {"a text just after the ends", endsBytes + kEndsBytes, 40, ws, false},
        {"apart", farText, 40, ws, false},
    };
    for (const Case &c : cases) {
        const std::vector<unsigned char> before(block, block + blockBytes);
        const int r = qr_sa_split(&o, c.text, c.length, kParts, ends, c.workspace, wsBytes);
        if (c.refused) {
            EXPECT_EQ(r, QR_ERROR_ARGUMENT) << c.what;
            EXPECT_TRUE(std::equal(before.begin(), before.end(), block)) << c.what;
        } else {
            // Version 1-L has 152 data bits. The structured append header takes 20 and the byte
            // segment's header 12, which leaves 120 bits or 15 letters a symbol, so 40 letters
            // split into 15, 15 and 10.
            EXPECT_EQ(r, 3) << c.what;
        }
        // Copied back in place, so that ws, ends and the text pointers stay valid.
        std::copy(before.begin(), before.end(), block);
    }
}

TEST(FullErrors, TextsThatDoNotFitTheLargestVersionAllowed) {
    struct Case {
        const char *what;
        qr_options options;
        std::string text;
    };
    // Some cases fail only by a header. Seven bytes in version 1-H take 4 + 8 + 56 = 68 of 72
    // bits, and the 12 bits of ECI 26 no longer fit. In version 9-L, 229 bytes take 1844 of 1856
    // bits, and ECI 16384 needs 28 more. With Kanji mode off, 640 pairs count as 1280 bytes, over
    // the 1273 of version 40-H.
    const Case cases[] = {
        {"bytes one over version 40-L", Options(LEVEL_L), TextOfMode(BYTE, 2954)},
        {"digits one over version 40-L", Options(LEVEL_L), TextOfMode(NUMERIC, 7090)},
        {"Kanji one over version 40-H", Options(LEVEL_H, 1, 40, -1, QR_KANJI_SHIFT_JIS),
         TextOfMode(KANJI, 785)},
        {"Kanji pairs as bytes in version 40-H", Options(LEVEL_H), TextOfMode(KANJI, 640)},
        {"bytes one over version 1-H", Options(LEVEL_H, 1, 1), TextOfMode(BYTE, 8)},
        {"bytes of version 1-H with an ECI header", Options(LEVEL_H, 1, 1, -1, QR_KANJI_OFF, 26),
         TextOfMode(BYTE, 7)},
        {"bytes of version 9-L in versions 1 to 9 with an ECI header",
         Options(LEVEL_L, 1, 9, -1, QR_KANJI_OFF, 16384), TextOfMode(BYTE, 229)},
        {"a megabyte", Options(LEVEL_L), std::string(1 << 20, '7')},
    };
    for (const Case &c : cases) {
        // Buffers that suffice for max_version leave the text's length as the only reason to fail.
        const GuardedCall call(c.options, c.text, QR_WORKSPACE_BYTES(c.options.max_version),
                               QR_BITMAP_BYTES(c.options.max_version));
        EXPECT_EQ(call.result, QR_ERROR_TOO_LONG) << c.what;
        EXPECT_TRUE(call.BitmapZero()) << c.what;
        EXPECT_TRUE(call.GuardsIntact()) << c.what;
    }
}

// A length no text could have is refused before a byte of the text is read:
// the one byte given ends before an inaccessible page. The shortest such
// length is one digit more than the largest version allowed holds.
TEST(FullErrors, AnImpossibleLengthIsRefusedWithoutReading) {
    PageEndText guard;
    const unsigned char *one = guard.Place("7");
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(40), 0xA5);
    struct Case {
        int level, maxVersion;
        size_t length; // 0: one digit over the capacity
    };
    // The fixed lengths are those where arithmetic could go wrong: 2^31 does not fit in a 32-bit
    // int, and SIZE_MAX wraps as soon as anything is added or it is multiplied by a number of
    // bits.
    std::vector<Case> cases = {
        {LEVEL_L, 40, size_t{1} << 31},
        {LEVEL_L, 40, SIZE_MAX / 2},
        {LEVEL_L, 40, SIZE_MAX},
    };
    for (const int l : kLevels) {
        // The character count field changes its width between versions 9 and 10 and between 26 and
        // 27, so both sides of each step are tried.
        for (const int v : {1, 9, 10, 26, 27, 40}) {
            // Digits are the densest mode, so no text of any kind can be longer than the numeric
            // capacity: version 1-L holds 41 digits, and 42 is the first impossible length.
            cases.push_back({l, v, static_cast<size_t>(Capacity(v, l, NUMERIC)) + 1});
        }
    }
    for (const Case &c : cases) {
        const qr_options o = Options(c.level, 1, c.maxVersion);
        EXPECT_EQ(qr_encode(&o, one, c.length, ws.data(), ws.size(), bitmap.data(), bitmap.size(),
                            nullptr),
                  QR_ERROR_TOO_LONG)
            << "level " << kLevelNames[c.level] << ", versions 1 to " << c.maxVersion << ", "
            << c.length << " bytes";
        EXPECT_TRUE(AllZero(bitmap.data(), bitmap.size()));
    }
}

TEST(FullErrors, WorkspaceSmallerThanTheLargestVersionNeeds) {
    for (const int maxVersion : {1, 8, 9, 26, 27, 40}) {
        const qr_options o = Options(LEVEL_M, 1, maxVersion);
        SCOPED_TRACE(testing::Message() << "max_version " << maxVersion);
        const size_t need = QR_WORKSPACE_BYTES(maxVersion);
        for (const size_t bytes : {size_t{0}, size_t{1}, need / 2, need - 1}) {
            // The text would fit version 1, but the workspace is measured against max_version:
            // even one byte less than that version needs is refused.
            const GuardedCall call(o, kText, bytes, QR_BITMAP_BYTES(40));
            EXPECT_EQ(call.result, QR_ERROR_BUFFER) << bytes << " bytes";
            EXPECT_TRUE(call.BitmapZero());
            EXPECT_TRUE(call.GuardsIntact());
        }
        // Exactly the required size must do, and the symbol still takes the smallest version that
        // holds the text.
        const GuardedCall exact(o, kText, need, QR_BITMAP_BYTES(40));
        EXPECT_EQ(exact.result, QR_WIDTH_OF(1));
        EXPECT_TRUE(exact.GuardsIntact());
    }
}

// The bitmap needs the bytes of the version chosen, not of max_version.
TEST(FullErrors, BitmapSmallerThanTheChosenVersionNeeds) {
    for (const int v : {1, 2, 7, 10, 27, 40}) {
        // As many bytes as version v holds at level Q, so that the encoder, free to choose from 1
        // to 40, has to arrive at v.
        const std::string text = TextOfMode(BYTE, Capacity(v, LEVEL_Q, BYTE));
        const qr_options o = Options(LEVEL_Q, 1, 40);
        SCOPED_TRACE(testing::Message() << "version " << v);
        const size_t need = QR_BITMAP_BYTES(v);
        for (const size_t bytes : {size_t{0}, size_t{1}, need - 1}) {
            // The workspace is sufficient for every version, so the error can only come from the
            // bitmap.
            const GuardedCall call(o, text, QR_WORKSPACE_BYTES(40), bytes);
            EXPECT_EQ(call.result, QR_ERROR_BUFFER) << bytes << " bytes";
            EXPECT_TRUE(call.BitmapZero());
            EXPECT_TRUE(call.GuardsIntact());
        }
        for (const size_t bytes : {need, need + 1, size_t{QR_BITMAP_BYTES(40)} + 100}) {
            const GuardedCall call(o, text, QR_WORKSPACE_BYTES(40), bytes);
            ASSERT_EQ(call.result, Width(v)) << bytes << " bytes";
            EXPECT_EQ(call.info.version, v);
            EXPECT_TRUE(AllZero(call.Symbol() + need, bytes - need));
            const size_t modules = static_cast<size_t>(Width(v) * Width(v));
            if (modules % 8 != 0) {
                // Bits behind the last module must be 0 too. Widths are odd and an odd square
                // leaves 1 when divided by 8, so the last byte holds one module in its top bit and
                // the mask is 0xFF >> 1 = 0x7F.
                EXPECT_EQ(call.Symbol()[need - 1] & (0xFF >> (modules % 8)), 0);
            }
            EXPECT_TRUE(call.GuardsIntact());
        }
    }
}

// The same symbol from a workspace and a bitmap at every offset from an
// 8-byte boundary, the workspace filled with any bytes beforehand; nothing
// written outside the buffers.
TEST(FullBuffers, BuffersAtAnyAlignmentWorkspaceWithAnyContent) {
    struct Case {
        int maxVersion;
        int level;
        std::string text;
    };
    const Case cases[] = {
        {1, LEVEL_H, "1234567"},
        {8, LEVEL_M, TextOfMode(ALPHANUMERIC, 150)},
        {9, LEVEL_L, TextOfMode(BYTE, 230)},
        {27, LEVEL_Q, TextOfMode(NUMERIC, 1000)},
        {40, LEVEL_H, TextOfMode(BYTE, 1273)},
    };
    for (const Case &c : cases) {
        const qr_options o = Options(c.level, 1, c.maxVersion);
        const size_t ws = QR_WORKSPACE_BYTES(c.maxVersion);
        const size_t bm = QR_BITMAP_BYTES(c.maxVersion);
        // The reference for the comparisons below: both buffers at offset 0 and the workspace all
        // 0, the content most likely to hide a read of memory not yet written.
        const GuardedCall first(o, c.text, ws, bm, 0, 0x00);
        ASSERT_GT(first.result, 0) << c.maxVersion;
        EXPECT_TRUE(first.GuardsIntact());
        for (size_t offset = 0; offset < 8; ++offset) {
            for (const unsigned char fill : {0x00, 0xFF, 0x96}) {
                SCOPED_TRACE(testing::Message() << "max_version " << c.maxVersion << ", offset "
                                                << offset << ", fill " << int{fill});
                const GuardedCall call(o, c.text, ws, bm, offset, fill);
                ASSERT_EQ(call.result, first.result);
                // Compares the whole bitmap, including the bytes behind a symbol smaller than
                // max_version allows.
                EXPECT_EQ(0, std::memcmp(call.Symbol(), first.Symbol(), bm));
                EXPECT_TRUE(call.GuardsIntact());
            }
        }
    }
}

TEST(FullBuffers, NeverReadsPastTheText) {
    PageEndText guard;
    // A lead byte in last place is the critical case: whether it begins a pair depends on the next
    // byte, which here lies in the inaccessible page. The long texts bring the same end of text
    // after many characters of one mode.
    const std::string texts[] = {
        "",
        "7",
        "12",
        "A",
        "x",
        std::string("\x82", 1),            // a lone Kanji lead byte at the end
        std::string("\x82\xA0", 2),        // a Kanji pair
        std::string("abc\x82\xA0\x82", 6), // a pair, then a lead byte
        std::string("0123\xE0", 5),
        TextOfMode(KANJI, 300),
        TextOfMode(NUMERIC, 3000),
        TextOfMode(ALPHANUMERIC, 1001),
        TextOfMode(BYTE, 1500) + "\x9F",
    };
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(40));
    for (const std::string &t : texts) {
        // The same bytes are encoded with Kanji mode off and on, since only the second gives lead
        // bytes a meaning.
        for (const int kanji : {QR_KANJI_OFF, QR_KANJI_SHIFT_JIS}) {
            const qr_options o = Options(LEVEL_L, 1, 40, QR_MASK_AUTO, kanji);
            const unsigned char *text = guard.Place(t);
            // A read too far ends the test program with a fault; the result only confirms that
            // each text, the empty one included, gives a symbol.
            EXPECT_GT(qr_encode(&o, text, t.size(), ws.data(), ws.size(), bitmap.data(),
                                bitmap.size(), nullptr),
                      0)
                << Show(t);
        }
    }
}

} // namespace
} // namespace fullrange
