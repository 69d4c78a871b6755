/* qr_picture.h - the picture layer: a packed symbol drawn as the outputs that
   every face of the encoder writes (terminal text, plain text, SVG, PNG, PBM,
   the packed bitmap itself, and PDF and EPS for print), and the rules that
   belong to those outputs: the type a file name asks for, the options a type
   would ignore, physical sizes, and the warning for colours readers may not
   manage.

   A host library beside the freestanding engine, with a C interface. Every
   output is drawn row by row from the packed bitmap (qr_module_at) and
   handed to the caller's write callback in pieces as it is made, so no
   picture is held whole and files, standard output or a language binding's
   buffer all take it alike. The layer reads no environment and opens no
   file: whether the terminal wants colour escapes is the caller's flag. */
#ifndef QR_PICTURE_H
#define QR_PICTURE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The outputs. */
typedef enum qr_picture_type {
    QR_PICTURE_UTF8 = 0, /* half blocks for a terminal, two module rows a line */
    QR_PICTURE_ASCII,    /* "##" and two spaces, one module row a line */
    QR_PICTURE_SVG,      /* one background rectangle and one path of the dark modules */
    QR_PICTURE_PNG,      /* 1-bit greyscale, or a 1-bit palette of the two colours */
    QR_PICTURE_PBM,      /* binary netpbm (P4), 1 for black */
    QR_PICTURE_BITMAP,   /* the packed modules alone, as the encoder writes them */
    QR_PICTURE_PDF,      /* one page the size of the symbol, the dark modules one path */
    QR_PICTURE_EPS       /* Encapsulated PostScript, the same path */
} qr_picture_type;

#define QR_PICTURE_TYPE_COUNT 8

/* Limits of the options. */
#define QR_PICTURE_MAX_MARGIN 100
#define QR_PICTURE_MAX_SCALE 100

/* Colours as 0xRRGGBBAA. */
#define QR_PICTURE_BLACK 0x000000FFUL
#define QR_PICTURE_WHITE 0xFFFFFFFFUL

/* How a symbol is drawn. The light border is the quiet zone that ISO/IEC
   18004 asks for (4 modules for QR Code, 2 for Micro QR and rMQR); readers
   find the finder patterns by the contrast against it. */
typedef struct qr_picture_options {
    int margin;  /* modules of light border on every side, 0 to QR_PICTURE_MAX_MARGIN */
    int scale;   /* pixels per module (svg, png, pbm), 1 to QR_PICTURE_MAX_SCALE */
    int invert;  /* nonzero: dark and light swapped (text and pictures) */
    int escapes; /* utf8: nonzero draws with colour escapes; 0 (the caller saw NO_COLOR or
                    TERM=dumb) in the terminal's own colours */
    unsigned long foreground; /* svg, png, pdf and eps; the defaults draw black on white and */
    unsigned long background; /* keep png 1-bit greyscale */
    /* The physical size, at most one of the two lengths (see qr_picture_check_size):
       pdf and eps are drawn at it (0.5 mm a module without one), svg gets its width and
       height in mm, png and pbm get the scale it makes at `dpi`. */
    double module_mm; /* the module's side in millimetres (the X-dimension), or 0 */
    double symbol_mm; /* or the whole width with the quiet zone (rMQR: the long side), or 0 */
    int dpi;          /* png and pbm: pixels per inch (png: its pHYs chunk), or 0 */
    int data_uri;     /* svg and png: nonzero writes a data: URI of the picture instead */
    int svg_inline;   /* svg: nonzero leaves out the XML declaration, width and height */
} qr_picture_options;

/* The defaults: margin 4, scale 8, not inverted, escapes on, black on white,
   no physical size, no data URI. */
qr_picture_options qr_picture_defaults(void);

/* Receives the output in pieces; returns 0, or nonzero when the write failed
   (the drawing then stops and returns QR_PICTURE_WRITE_FAILED). */
typedef int (*qr_picture_write_fn)(void *context, const void *data, size_t size);

#define QR_PICTURE_OK 0
#define QR_PICTURE_WRITE_FAILED (-1) /* the callback reported a failure */
#define QR_PICTURE_ARGUMENT (-2)     /* a size, type, option or pointer out of range */
#define QR_PICTURE_NO_MEMORY (-3)    /* libpng could not encode the picture */

/* Draws the symbol of `width` columns and `height` rows (rMQR is oblong;
   height < width), packed as qr_encode writes it: ceil(width * height / 8)
   bytes, module (x, y) at bit y * width + x from the most significant bit
   of byte 0. utf8 and ascii end each line in a newline; utf8 with escapes
   resets the colours before it. */
int qr_picture_draw(qr_picture_type type, const unsigned char *bitmap, int width, int height,
                    const qr_picture_options *options, qr_picture_write_fn write, void *context);

/* The type's name as the command lines take it ("utf8", ..., "bitmap"). */
const char *qr_picture_type_name(qr_picture_type type);
/* 1 and the type when `name` is one of the names above, otherwise 0. */
int qr_picture_type_parse(const char *name, qr_picture_type *type);
/* 1 for binary data that is never written to a terminal (png, pbm, bitmap,
   pdf); eps is text. A data URI of a png is text: the caller checks it. */
int qr_picture_is_binary(qr_picture_type type);

/* The type a file name's extension asks for, in any case: .svg, .png, .pbm,
   .pdf, .eps, and .txt for ascii. 1 and the type, or 0 when the extension is missing or
   unknown (a dot in a directory name is no extension). */
int qr_picture_type_for_name(const char *path, qr_picture_type *type);
/* The extensions above, for messages: ".svg, .png, .pbm, .pdf, .eps, .txt (ascii)". */
const char *qr_picture_known_extensions(void);

/* The drawing options a caller was given, for qr_picture_check_given. */
#define QR_PICTURE_GIVEN_COLOURS 1U       /* foreground or background: svg and png */
#define QR_PICTURE_GIVEN_SCALE 2U         /* scale: svg, png and pbm */
#define QR_PICTURE_GIVEN_MARGIN 4U        /* margin: every picture, not the bitmap */
#define QR_PICTURE_GIVEN_INVERT 8U        /* invert: every picture, not the bitmap */
#define QR_PICTURE_GIVEN_MODULE_SIZE 16U  /* module_mm: svg, png, pbm, pdf, eps; not with scale */
#define QR_PICTURE_GIVEN_SYMBOL_WIDTH 32U /* symbol_mm: the same; not with module_mm or scale */
#define QR_PICTURE_GIVEN_DPI 64U          /* dpi: png, and pbm with a length */
#define QR_PICTURE_GIVEN_DATA_URI 128U    /* data_uri: svg and png */
#define QR_PICTURE_GIVEN_SVG_INLINE 256U  /* svg_inline: svg, without a size */

/* Room for any message of the two functions below, its NUL included. */
#define QR_PICTURE_MESSAGE_SIZE 256

/* Refuses an option that the type would ignore: 0 when every given option
   applies, otherwise 1 and the problem as one line in `message` (naming the
   option as the command lines spell it, truncated to `size`). */
int qr_picture_check_given(qr_picture_type type, unsigned given, char *message, size_t size);

/* Reads a length: a positive number (digits with at most one point) and its
   unit, mm, in or pt (1/72 in), as "0.5mm" or "0.02in": 1 and the length in
   millimetres, or 0 when it is none. */
int qr_picture_parse_length(const char *text, double *mm);

/* The largest picture drawn at a physical size: 14400 points (200 in,
   5.08 m) a side, the largest page of PDF; the smallest module: 0.01 mm. */
#define QR_PICTURE_MAX_SIDE_MM 5080.0
#define QR_PICTURE_MIN_MODULE_MM 0.01

#define QR_PICTURE_SIZE_WARNING 1 /* qr_picture_check_size: drawn, but see the message */

/* Checks the options' physical size for a `type` picture of a symbol
   `width` modules wide (without the quiet zone; rMQR: its long side):
   QR_PICTURE_OK; QR_PICTURE_SIZE_WARNING and a warning in `message` when
   png or pbm at `dpi` rounds the module to a whole number of pixels that
   differs by more than 5% (with the nearest size drawn exactly); or
   QR_PICTURE_ARGUMENT and the refusal in `message` (two lengths, a length
   too small or too large, a raster length without dpi, fewer than 1 or
   more than QR_PICTURE_MAX_SCALE pixels a module). qr_picture_draw
   refuses what this refuses. */
int qr_picture_check_size(qr_picture_type type, int width, const qr_picture_options *options,
                          char *message, size_t size);

/* The contrast ratio of two colours by WCAG 2's formula, 1 to 21;
   translucent colours are first laid over white (the background) and over
   the background (the foreground), as a viewer shows them on a page. */
double qr_picture_contrast_ratio(unsigned long foreground, unsigned long background);
/* Readers need at least this ratio between the two colours. */
#define QR_PICTURE_MIN_CONTRAST 3.0
/* 1 and a warning line in `message` when the options' colours fall below
   QR_PICTURE_MIN_CONTRAST, otherwise 0. */
int qr_picture_contrast_warning(const qr_picture_options *options, char *message, size_t size);

/* Reads a colour written RRGGBB or RRGGBBAA in hexadecimal digits (either
   case) as 0xRRGGBBAA: 1, or 0 when it is neither. */
int qr_picture_parse_colour(const char *text, unsigned long *colour);

/* Label sheets: symbols laid out on PDF pages in a grid of cells, filled
   left to right and top to bottom in the order they are added, each page
   written as soon as it is full, so that a sheet of any length holds no
   more than the page being written (and a few bytes a page for the page
   tree and the cross-reference table). Each symbol is drawn as pdf draws
   it (its physical size from the picture options, 0.5 mm a module without
   one), centred in its cell; a caption goes beneath it in Helvetica, as
   text that a PDF reader can search and copy. */
typedef struct qr_sheet_options {
    int columns;           /* cells across a page, 1 to QR_SHEET_MAX_CELLS */
    int rows;              /* cells down a page, 1 to QR_SHEET_MAX_CELLS */
    double paper_width_mm; /* the page, at most QR_PICTURE_MAX_SIDE_MM a side */
    double paper_height_mm;
    double margin_mm;  /* blank on each side of the page, 0 or more */
    double gap_mm;     /* between neighbouring cells, 0 or more */
    int caption;       /* nonzero: a caption line beneath every symbol */
    double caption_pt; /* the caption's font size in points, above 0 */
} qr_sheet_options;

#define QR_SHEET_MAX_CELLS 100

/* A4 portrait, 3 x 8 cells, 10 mm margins, 5 mm gaps, 8-point captions off. */
qr_sheet_options qr_sheet_defaults(void);

/* Reads a paper size: "a4" (210 x 297 mm), "letter" (8.5 x 11 in), in any
   case, or WIDTHxHEIGHT in lengths as qr_picture_parse_length reads them
   ("100mmx150mm", "4inx6in"): 1 and the sides in millimetres, or 0. */
int qr_sheet_parse_paper(const char *text, double *width_mm, double *height_mm);
/* Reads a grid COLSxROWS ("3x8"), each 1 to QR_SHEET_MAX_CELLS: 1, or 0. */
int qr_sheet_parse_grid(const char *text, int *columns, int *rows);

/* Checks that the sheet's options are in range and that one cell holds a
   symbol of `width` x `height` modules (its quiet zone the picture options'
   margin) drawn at the picture options' size, with its caption:
   QR_PICTURE_OK, or QR_PICTURE_ARGUMENT and the problem as one line in
   `message` (with the cell's size and the symbol's). */
int qr_sheet_check(const qr_sheet_options *sheet, const qr_picture_options *picture, int width,
                   int height, char *message, size_t size);

typedef struct qr_sheet qr_sheet;

/* Begins a sheet: writes the PDF's header through `write`. NULL when an
   option is out of range (qr_sheet_check with no symbol), or for no memory. */
qr_sheet *qr_sheet_begin(const qr_sheet_options *sheet, const qr_picture_options *picture,
                         qr_picture_write_fn write, void *context);
/* Puts a symbol (packed as for qr_picture_draw) in the next cell, with the
   caption `caption` (UTF-8, or NULL for none); `bitmap` NULL leaves the cell
   empty. In a caption, characters of Windows-1252 (WinAnsiEncoding: ASCII
   and Latin-1, and the euro sign, curly quotes, dashes...) are kept, a tab
   becomes a space, and every other character (a control character, CJK, a
   byte that is not UTF-8) becomes '?'; a caption wider than its cell is
   cut to fit its cell, ending in an ellipsis. QR_PICTURE_OK, QR_PICTURE_ARGUMENT when the
   symbol does not fit its cell (the cell stays empty), or
   QR_PICTURE_WRITE_FAILED (nothing more is written). */
int qr_sheet_add(qr_sheet *sheet, const unsigned char *bitmap, int width, int height,
                 const char *caption);
/* Writes the last page (one empty page when nothing was added), the page
   tree and the cross-reference table, and frees the sheet:
   QR_PICTURE_OK or QR_PICTURE_WRITE_FAILED. */
int qr_sheet_finish(qr_sheet *sheet);
/* Frees a sheet without finishing it (its output is incomplete). */
void qr_sheet_free(qr_sheet *sheet);

#ifdef __cplusplus
}
#endif

#endif /* QR_PICTURE_H */
