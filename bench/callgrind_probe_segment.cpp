// Plans and writes the shortest segmentation of one text `count` times
// (default 1), for counting the machine instructions of the segmentation of
// qr_encode with valgrind's callgrind:
//   valgrind --tool=callgrind --toggle-collect=qr_probe_segment
//       qr_callgrind_probe_segment KIND BYTES [COUNT]
// KIND picks the text, repeated to BYTES bytes: url (lower-case URL bytes),
// numeric, alnum (upper-case alphanumerics), kanji (Shift JIS Japanese with
// digits and capitals, Kanji mode allowed). The count-indicator widths are
// those of versions 27 to 40.
#include "qr_encode_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char *name;
    const char *fill;
    bool kanji;
};
const Kind kKinds[] = {
    {"url", "https://example.org/a-path?query=value&more=abcdefghijklmnopqrstuvwxyz", false},
    {"numeric", "31415926535897932384", false},
    {"alnum", "HELLO WORLD 2026 QR/$%", false},
    // 東京タワー 333M の高さ (Shift JIS)
    {"kanji", "\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B 333M \x82\xCC\x8D\x82\x82\xB3", true},
};

} // namespace

// The measured call: plan, then write into a zeroed stream.
extern "C" int qr_probe_segment(const unsigned char *text, int length, bool kanji,
                                unsigned char *plan, unsigned char *stream, int streamBytes) {
    using namespace qrenc;
    const ModeBits &modes = kQrModeBits[2];
    const int bits = PlanSegments(text, length, modes, kanji, plan);
    if (bits < 0 || bits > 8 * streamBytes) {
        return -1;
    }
    memset(stream, 0, static_cast<size_t>(bits + 7) / 8);
    return WritePlannedSegments(text, length, modes, plan, 0, stream, 8 * streamBytes);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr,
                "usage: qr_callgrind_probe_segment url|numeric|alnum|kanji BYTES [COUNT]\n");
        return 1;
    }
    const Kind *kind = nullptr;
    for (const Kind &k : kKinds) {
        if (strcmp(argv[1], k.name) == 0) {
            kind = &k;
        }
    }
    const int length = atoi(argv[2]);
    const int count = argc > 3 ? atoi(argv[3]) : 1;
    if (kind == nullptr || length < 0 || length > 7089) {
        fprintf(stderr, "qr_callgrind_probe_segment: unknown kind or length\n");
        return 1;
    }
    const std::string fill = kind->fill;
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        text += fill[text.size() % fill.size()];
    }
    std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<unsigned char> plan(qrenc::SegmentPlanBytes(length) + 1);
    std::vector<unsigned char> stream(8192);
    // Called through a volatile pointer, so that it stays one function.
    int (*volatile segment)(const unsigned char *, int, bool, unsigned char *, unsigned char *,
                            int) = qr_probe_segment;
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        bits = segment(bytes.data(), length, kind->kanji, plan.data(), stream.data(),
                       static_cast<int>(stream.size()));
    }
    printf("%d bits\n", bits);
    return bits < 0 ? 2 : 0;
}
