// EncodeData's limit on the length of a text: the longest text any level can
// put into a version 8 symbol is 461 digits (level L); anything longer is
// refused before segmentation, without reading past that many bytes, so that
// a huge text costs no more than a short one and no count can overflow.
#include "decoders.h"
#include "qr_encode.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLongestDigits = 461; // version 8-L: 4 + 10 + 153 x 10 + 7 bits of 1552

// `text` placed so that its last byte is the last byte before a page that
// cannot be read: any read beyond it faults.
class PageEndText {
  public:
    explicit PageEndText(const std::string &text) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        pages_ = (text.size() + page - 1) / page + 1;
        base_ = static_cast<char *>(mmap(nullptr, pages_ * page, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(base_, MAP_FAILED);
        char *guard = base_ + (pages_ - 1) * page;
        EXPECT_EQ(mprotect(guard, page, PROT_NONE), 0);
        start_ = guard - text.size();
        memcpy(start_, text.data(), text.size());
        size_ = pages_ * page;
    }
    ~PageEndText() {
        munmap(base_, size_);
    }
    const char *data() const {
        return start_;
    }

  private:
    char *base_ = nullptr;
    char *start_ = nullptr;
    size_t pages_ = 0;
    size_t size_ = 0;
};

int Encode(int level, const char *text, int length, std::vector<unsigned char> &bitmap) {
    bitmap.assign(QR_OUTPUT_BYTES, 0x5A);
    fflush(stdout);
    return EncodeData(level, 0, text, length, bitmap.data());
}

bool AllZero(const std::vector<unsigned char> &bitmap) {
    for (const unsigned char b : bitmap) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

TEST(LongText, TheLongestDigitsFitVersion8AndOneMoreIsRefused) {
    std::vector<unsigned char> bitmap;
    const std::string digits(kLongestDigits, '7');
    ASSERT_EQ(Encode(LEVEL_L, digits.data(), kLongestDigits, bitmap), 49);
    const auto decoded = qrtest::DecodeBitmap(bitmap.data(), 49);
    ASSERT_EQ(decoded.zxing.size(), 1u);
    EXPECT_EQ(decoded.zxing[0], digits);

    const std::string more(kLongestDigits + 1, '7');
    for (const int level : {LEVEL_L, LEVEL_M, LEVEL_Q, LEVEL_H}) {
        EXPECT_EQ(Encode(level, more.data(), kLongestDigits + 1, bitmap), -1) << level;
        EXPECT_TRUE(AllZero(bitmap));
        EXPECT_EQ(Encode(level, more.c_str(), 0, bitmap), -1) << level;
        EXPECT_TRUE(AllZero(bitmap));
    }
}

// A length far beyond the buffer, up to INT_MAX, is refused from the length
// alone: the guard page right behind the one byte given is never touched.
TEST(LongText, AHugeLengthIsRefusedWithoutReadingTheText) {
    const PageEndText one("7");
    std::vector<unsigned char> bitmap;
    for (const int length : {kLongestDigits + 1, 1 << 20, 268435456, INT_MAX}) {
        EXPECT_EQ(Encode(LEVEL_L, one.data(), length, bitmap), -1) << length;
        EXPECT_TRUE(AllZero(bitmap));
    }
}

// A NUL-terminated text is measured no further than one byte past the
// longest possible text: a text of 462 bytes without a terminator, right
// before an unreadable page, is refused.
TEST(LongText, ATerminatedTextIsMeasuredOnlyAsFarAsTheLimit) {
    const PageEndText unterminated(std::string(kLongestDigits + 1, '7'));
    std::vector<unsigned char> bitmap;
    EXPECT_EQ(Encode(LEVEL_L, unterminated.data(), 0, bitmap), -1);
    EXPECT_TRUE(AllZero(bitmap));

    std::string huge(1 << 24, 'a');
    EXPECT_EQ(Encode(LEVEL_L, huge.c_str(), 0, bitmap), -1);
    EXPECT_TRUE(AllZero(bitmap));
}

} // namespace
