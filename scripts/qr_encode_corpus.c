/*
 * qr_encode_corpus.c - a seeded corpus of texts and options run through
 * qr_encode, one line of results per case, for comparing two builds of the
 * library (scripts/compare_qr_encode.sh). Uses the public interface only, so
 * that it builds against any commit's library.
 *
 * Usage: qr_encode_corpus [cases [seed [families]]]
 * With "families" (a library with Micro QR, rMQR and FNC1), a case may also
 * ask for another family, FNC1 or a structured append header, and its line
 * ends with the symbol's height and family.
 * Each line: case number, whether the text holds a Shift JIS double-byte
 * character read with Kanji mode on (the pair rule may segment it differently
 * from an older build), the result, the symbol information and a 64-bit
 * FNV-1a hash of the whole bitmap.
 */
#include "qr_encode.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t g_seed;

/* splitmix64: a small generator whose sequence is fixed by the seed. */
static uint64_t next_random(void) {
    uint64_t z = (g_seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/* A number from 0 to n - 1. */
static int below(int n) {
    return (int)(next_random() % (uint64_t)n);
}

static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

/* One character of a class into text[*n], at most `room` bytes in all. */
static void put_class(unsigned char *text, size_t *n, size_t room, int cls) {
    if (*n >= room) {
        return;
    }
    switch (cls) {
    case 0: /* digit */
        text[(*n)++] = (unsigned char)('0' + below(10));
        break;
    case 1: /* alphanumeric */
        text[(*n)++] = (unsigned char)kAlphanumeric[below(45)];
        break;
    case 2: /* lower-case letter or punctuation: byte mode */
        text[(*n)++] = (unsigned char)"abcdefghijklmnopqrstuvwxyz,;!?_"[below(31)];
        break;
    case 3: /* any byte */
        text[(*n)++] = (unsigned char)below(256);
        break;
    default: /* a Shift JIS double-byte character: Kanji-mode range or not */
        if (*n + 2 > room) {
            return;
        }
        if (below(4) != 0) {
            /* 0x8140-0x9FFC or 0xE040-0xEBBF: Kanji mode */
            const int lead = below(2) ? 0x81 + below(0x1F) : 0xE0 + below(0x0B);
            int trail = 0x40 + below(0xBD);
            if (trail == 0x7F) {
                trail = 0x80;
            }
            text[(*n)++] = (unsigned char)lead;
            text[(*n)++] = (unsigned char)trail;
        } else {
            /* a valid pair outside the Kanji-mode ranges, e.g. 0x83 0x41 */
            const int lead = below(2) ? 0x83 : 0xF0 + below(0x0D);
            text[(*n)++] = (unsigned char)lead;
            text[(*n)++] = (unsigned char)(below(2) ? 0x41 + below(26) : 0x80 + below(0x7D));
        }
        break;
    }
}

/* A text of up to `room` bytes in one of several shapes. */
static size_t make_text(unsigned char *text, size_t room) {
    size_t n = 0;
    const int shape = below(8);
    const size_t len = (size_t)below((int)room + 1);
    if (shape < 5) { /* one class throughout */
        const int cls = shape;
        while (n < len && n < room) {
            const size_t before = n;
            put_class(text, &n, len, cls);
            if (n == before) {
                break;
            }
        }
    } else { /* runs of mixed classes */
        while (n < len) {
            const int cls = below(5);
            const int run = 1 + below(shape == 5 ? 4 : 24);
            const size_t before = n;
            for (int k = 0; k < run; ++k) {
                put_class(text, &n, len, cls);
            }
            if (n == before) {
                break;
            }
        }
    }
    return n;
}

/* Whether a text holds a Shift JIS double-byte character read left to right. */
static int has_shift_jis_pair(const unsigned char *t, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i) {
        const int lead = t[i], trail = t[i + 1];
        if (((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
            ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) {
            return 1;
        }
    }
    return 0;
}

static uint64_t fnv1a(const unsigned char *p, size_t n) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ p[i]) * 0x100000001B3ull;
    }
    return h;
}

#ifdef QR_FAMILY_RMQR
/* Options of the other families and of FNC1 and structured append for a
 * case; a shorter room for the smaller symbols. FNC1 texts get GS (0x1D) and
 * '%' among their bytes. */
static void other_family(qr_options *o, unsigned char *text, size_t *room) {
    o->family = below(3);
    if (o->family == QR_FAMILY_MICRO) {
        o->level = below(4); /* H is refused */
        o->min_version = 1 + below(QR_MICRO_VERSION_MAX);
        o->max_version = o->min_version + below(QR_MICRO_VERSION_MAX + 1 - o->min_version);
        o->mask = below(3) == 0 ? below(4) : QR_MASK_AUTO;
        *room = (size_t)below(40);
    } else if (o->family == QR_FAMILY_RMQR) {
        o->level = below(2) ? LEVEL_M : LEVEL_H;
        o->min_version = 1 + below(QR_RMQR_VERSION_MAX);
        o->max_version = below(2)
                             ? QR_RMQR_VERSION_MAX
                             : o->min_version + below(QR_RMQR_VERSION_MAX + 1 - o->min_version);
        o->mask = QR_MASK_AUTO;
        *room = (size_t)below(400);
    }
    if (o->family != QR_FAMILY_MICRO && below(3) == 0) {
        o->fnc1 = below(2) ? QR_FNC1_GS1 : QR_FNC1_AIM;
        o->fnc1_application = below(2) ? below(100) : 100 + 'a' + below(26);
        text[0] = 0; /* marks the text for GS and '%' below */
    }
    if (o->family == QR_FAMILY_QR && below(6) == 0) {
        o->sa_count = 2 + below(15);
        o->sa_index = below(o->sa_count);
        o->sa_parity = below(256);
    }
}
#endif

int main(int argc, char **argv) {
    const long cases = argc > 1 ? strtol(argv[1], NULL, 10) : 12000;
    g_seed = argc > 2 ? strtoull(argv[2], NULL, 10) : 15;
    const int families = argc > 3 && strcmp(argv[3], "families") == 0;
    enum { MAX_TEXT = 7100 };
    static unsigned char text[MAX_TEXT];
    static unsigned char bitmap[QR_BITMAP_BYTES(QR_VERSION_MAX_FULL)];
    const size_t workspace_bytes = qr_workspace_bytes(QR_VERSION_MAX_FULL);
    void *workspace = malloc(workspace_bytes);
    if (workspace == NULL) {
        return 2;
    }
    for (long i = 0; i < cases; ++i) {
        qr_options o;
        qr_options_init(&o);
        o.level = below(4);
        /* Mostly the full range; some narrow or high ranges. */
        const int range = below(4);
        o.min_version = range == 0 ? 1 + below(40) : 1;
        o.max_version = range == 1 ? o.min_version + below(41 - o.min_version) : 40;
        if (range == 0) {
            o.max_version = o.min_version + below(41 - o.min_version);
        }
        o.mask = below(3) == 0 ? below(8) : QR_MASK_AUTO;
        o.kanji = below(2) ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
        const int eci = below(6);
        o.eci = eci == 0 ? QR_ECI_UTF8 : eci == 1 ? below(1000000) : QR_ECI_NONE;
        o.boost_level = below(4) == 0;
        /* Most texts are short; one in eight is long, up to the largest symbol. */
        size_t room = below(8) == 0 ? (size_t)(MAX_TEXT - below(2000)) : (size_t)below(400);
        int fnc1_text = 0;
#ifdef QR_FAMILY_RMQR
        if (families) {
            text[0] = 1;
            other_family(&o, text, &room);
            fnc1_text = text[0] == 0;
        }
#endif
        const size_t n = make_text(text, room);
        for (size_t k = 0; fnc1_text && k < n; ++k) {
            if (below(8) == 0) {
                text[k] = below(2) ? 0x1D : '%';
            }
        }
        qr_symbol_info info;
        memset(bitmap, 0x5A, sizeof bitmap);
        const size_t bitmap_bytes =
            families ? sizeof bitmap : (size_t)QR_BITMAP_BYTES(o.max_version);
        const size_t ws_bytes = families ? workspace_bytes : qr_workspace_bytes(o.max_version);
        const int r = qr_encode(&o, text, n, workspace, ws_bytes, bitmap, bitmap_bytes, &info);
        printf("%ld %d %d %d %d %d %d %d %016llx", i,
               o.kanji == QR_KANJI_SHIFT_JIS && has_shift_jis_pair(text, n), r, info.version,
               info.level, info.mask, info.data_bits, info.width,
               (unsigned long long)fnv1a(bitmap, sizeof bitmap));
#ifdef QR_FAMILY_RMQR
        if (families) {
            printf(" %d %d", info.height, info.family);
        }
#endif
        printf("\n");
    }
    free(workspace);
    return 0;
}
