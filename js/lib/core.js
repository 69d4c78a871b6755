// core.js - what the Node and browser entries share: the options as npm
// `qrcode` spells them checked and named as qr-encode names them, the text
// rules of the command line's text layer (layers/text/text.cpp) over a Shift
// JIS table made from TextDecoder, the symbol from the WebAssembly module
// (the GS1 check from a second one, loaded at first use), and the
// pictures of the picture layer (layers/picture/draw.cpp, png.cpp) drawn the
// same way, byte for byte (png: pixel for pixel). No imports: scripts/build.mjs
// bundles it into each entry of dist/.

const LEVEL_NAMES = 'LMQH';
const LEVELS = { L: 0, M: 1, Q: 2, H: 3, LOW: 0, MEDIUM: 1, QUARTILE: 2, HIGH: 3 };
const FAMILIES = { qr: 0, micro: 1, rmqr: 2 };
const FAMILY_NAMES = ['QR Code', 'Micro QR', 'rMQR'];
const MAX_VERSION = [40, 4, 32];
const QR_ERROR_TOO_LONG = -2;
const MODE_NUMERIC = 0;
const MODE_BYTE = 2;
const KANJI_SHIFT_JIS = 0;
const KANJI_OFF = 1;
const ECI_NONE = -1;
const ECI_UTF8 = 26;
const ECI_SHIFT_JIS = 20;
const FNC1_NONE = 0;
const FNC1_GS1 = 1;
const FNC1_AIM = 2;
const GS1_NO_CHECK = 1;
const MAX_MARGIN = 100;
const MAX_SCALE = 100;
// A Kanji run this long stays in Kanji mode beside ASCII (text.cpp).
const SAFE_KANJI_RUN = 13;

let engine = null;

// Takes the instantiated module (its exports) as the engine of every call.
export function useModule(exports) {
    const memory = exports.memory;
    engine = {
        x: exports,
        memory,
        text: exports.text(),
        textBytes: exports.text_bytes(),
        bitmap: exports.bitmap(),
        info: exports.info(),
    };
}

let gs1Module = null; // the GS1 check's module (dist/gs1.wasm), loaded at first use
let gs1Loader = null; // Node: loads it synchronously

// Takes the GS1 check's instantiated module (its exports), or (Node) a
// function that instantiates it when gs1: true first asks for it.
export function useGs1Module(exports) {
    if (typeof exports === 'function') {
        gs1Loader = exports;
    } else {
        gs1Module = exports;
    }
}

export function isGs1Ready() {
    return gs1Module !== null;
}

function needGs1() {
    if (gs1Module === null && gs1Loader !== null) {
        gs1Module = gs1Loader();
    }
    if (gs1Module === null) {
        throw new Error('the GS1 check is not loaded yet: await QR.readyGs1() first ' +
            '(an async call with gs1: true loads it)');
    }
    return gs1Module;
}

export function isReady() {
    return engine !== null;
}

function need() {
    if (engine === null) {
        throw new Error('the WebAssembly module is not loaded yet: await QR.ready() first');
    }
    return engine;
}

function bytesOf(at, length) {
    return new Uint8Array(engine.memory.buffer, at, length);
}

function ints(at, count) {
    return new Int32Array(engine.memory.buffer, at, count);
}

// --- options ---------------------------------------------------------------

function quoted(value) {
    return typeof value === 'string' ? `"${value}"` : String(value);
}

function integerIn(name, value, low, high) {
    if (typeof value !== 'number') {
        throw new TypeError(`${name} must be a number, not ${typeof value}`);
    }
    if (!Number.isInteger(value) || value < low || value > high) {
        throw new RangeError(`${name} takes a whole number from ${low} to ${high}, not ${value}`);
    }
    return value;
}

function booleanOf(name, value, fallback) {
    if (value === undefined) {
        return fallback;
    }
    if (typeof value !== 'boolean') {
        throw new TypeError(`${name} must be true or false, not ${quoted(value)}`);
    }
    return value;
}

function levelOf(value) {
    if (value === undefined) {
        return 1;
    }
    if (typeof value !== 'string') {
        throw new TypeError(`errorCorrectionLevel must be a string, not ${typeof value}`);
    }
    const level = LEVELS[value.toUpperCase()];
    if (level === undefined) {
        throw new RangeError('errorCorrectionLevel takes L, M, Q or H (or low, medium, quartile, ' +
            `high), not ${quoted(value)}`);
    }
    return level;
}

// The name of a size as qr-encode -v takes it: 1..40, M1..M4, R7x43..R17x139.
function sizeName(family, version) {
    if (family === 0) {
        return String(version);
    }
    if (family === 1) {
        return `M${version}`;
    }
    const size = ints(engine.x.size_of(family, version), 2);
    return `R${size[1]}x${size[0]}`;
}

// `version` as a number of the family, or a size name that names the family.
function versionOf(value, family) {
    if (typeof value === 'number') {
        const named = family < 0 ? 0 : family;
        return { family: named, version: integerIn('version', value, 1, MAX_VERSION[named]) };
    }
    if (typeof value !== 'string') {
        throw new TypeError(`version must be a number or a size name, not ${typeof value}`);
    }
    const name = value.toUpperCase();
    for (let f = 0; f < 3; ++f) {
        for (let v = 1; v <= MAX_VERSION[f]; ++v) {
            if (sizeName(f, v).toUpperCase() === name) {
                if (family >= 0 && family !== f) {
                    throw new RangeError(`version ${quoted(value)} and family ` +
                        `"${Object.keys(FAMILIES)[family]}" ask for different symbols`);
                }
                return { family: f, version: v };
            }
        }
    }
    throw new RangeError('version takes a version 1 to 40, M1 to M4 (Micro QR) or an rMQR size ' +
        `R7x43 to R17x139, not ${quoted(value)}`);
}

// The AIM application indicator as qr_options takes it: two digits, or a
// letter's ASCII value + 100.
function aimOf(value) {
    if (typeof value !== 'string') {
        throw new TypeError(`aim must be a string, not ${typeof value}`);
    }
    if (/^[0-9][0-9]$/.test(value)) {
        return Number(value);
    }
    if (/^[A-Za-z]$/.test(value)) {
        return value.charCodeAt(0) + 100;
    }
    throw new RangeError('aim takes an application indicator: two digits 00 to 99 or one ' +
        `letter, not ${quoted(value)}`);
}

// The symbol options of create(), checked as qr-encode checks its command
// line (tools/qr-encode/options.cpp, CheckFamily).
function symbolSettings(options, structured) {
    if (options === undefined || options === null) {
        options = {};
    } else if (typeof options !== 'object') {
        throw new TypeError(`options must be an object, not ${typeof options}`);
    }
    let family = -1;
    if (options.family !== undefined) {
        family = FAMILIES[options.family];
        if (family === undefined) {
            throw new RangeError(`family takes "qr", "micro" or "rmqr", not ${quoted(options.family)}`);
        }
    }
    let version = 0;
    if (options.version !== undefined && options.version !== null) {
        const named = versionOf(options.version, family);
        family = named.family;
        version = named.version;
    }
    family = family < 0 ? 0 : family;
    const level = levelOf(options.errorCorrectionLevel);
    let mask = -1;
    if (options.maskPattern !== undefined && options.maskPattern !== null) {
        mask = integerIn('maskPattern', options.maskPattern, 0, 7);
    }
    let eci = 0; // QR_TEXT_ECI_AUTO
    if (options.eci !== undefined && options.eci !== 'auto') {
        if (typeof options.eci !== 'boolean') {
            throw new TypeError(`eci must be true, false or "auto", not ${quoted(options.eci)}`);
        }
        eci = options.eci ? 1 : 2;
    }
    const gs1 = booleanOf('gs1', options.gs1, false);
    const gs1Check = booleanOf('gs1Check', options.gs1Check, true);
    const gs1Strict = booleanOf('gs1Strict', options.gs1Strict, false);
    const aim = options.aim === undefined ? -1 : aimOf(options.aim);
    const boost = booleanOf('boost', options.boost, true);
    if (gs1 && aim >= 0) {
        throw new RangeError('gs1 and aim exclude each other: FNC1 stands first or second, not both');
    }
    if (gs1 && eci === 1) {
        throw new RangeError('gs1 and eci exclude each other: GS1 data names no character set');
    }
    let minVersion = version || 1;
    let maxVersion = MAX_VERSION[family];
    if (family !== 0) {
        const name = FAMILY_NAMES[family];
        if (structured) {
            throw new RangeError(`createSequence needs QR Code symbols, not ${name}`);
        }
        if (family === 1) {
            if (eci === 1) {
                throw new RangeError('eci: Micro QR cannot name a character set');
            }
            if (gs1) {
                throw new RangeError('gs1: Micro QR cannot carry GS1 data (it has no FNC1)');
            }
            if (aim >= 0) {
                throw new RangeError('aim: Micro QR cannot carry AIM data (it has no FNC1)');
            }
            if (level === 3) {
                throw new RangeError('Micro QR has levels L, M and Q, not H');
            }
            if (mask > 3) {
                throw new RangeError(`Micro QR has masks 0 to 3, not ${mask}`);
            }
        } else {
            if (level === 0 || level === 2) {
                throw new RangeError(`rMQR has levels M and H, not ${LEVEL_NAMES[level]}`);
            }
            if (mask > 0) {
                throw new RangeError(`rMQR has one mask, 0, not ${mask}`);
            }
            maxVersion = version || MAX_VERSION[2];
        }
    } else if (structured) {
        maxVersion = version || 40; // the largest version of each symbol
        minVersion = 1;
    }
    return { family, level, minVersion, maxVersion, mask, eci, gs1, gs1Check, gs1Strict, aim,
        boost, versionGiven: version > 0 };
}

// --- the text ----------------------------------------------------------------

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The typed text as UTF-8 bytes in the module's text buffer: a string (a lone
// surrogate is an error, not U+FFFD) or a Uint8Array taken as bytes.
function typedBytes(text) {
    const e = need();
    let length;
    if (typeof text === 'string') {
        const i = text.search(/\p{Cs}/u); // a surrogate not in a pair
        if (i >= 0) {
            throw new RangeError(`text has a lone surrogate (U+${text.charCodeAt(i).toString(16).toUpperCase()}) ` +
                `at index ${i}: it is no character and has no UTF-8 form`);
        }
        // Each UTF-16 unit takes at most 3 bytes.
        if (text.length * 3 > e.textBytes && encoder.encode(text).length > e.textBytes) {
            throw new RangeError(`text too long: more than ${e.textBytes} bytes`);
        }
        length = encoder.encodeInto(text, bytesOf(e.text, e.textBytes)).written;
    } else if (text instanceof Uint8Array) {
        if (text.length > e.textBytes) {
            throw new RangeError(`text too long: ${text.length} bytes, more than ${e.textBytes}`);
        }
        bytesOf(e.text, text.length).set(text);
        length = text.length;
    } else {
        throw new TypeError('text must be a string or a Uint8Array, not ' +
            (text === null ? 'null' : typeof text));
    }
    return length;
}

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF
// (what a fatal TextDecoder accepts).
const strictDecoder = new TextDecoder('utf-8', { fatal: true });
function isUtf8(b) {
    try {
        strictDecoder.decode(b);
        return true;
    } catch {
        return false;
    }
}

// The Kanji-mode codes that Windows code page 932, as TextDecoder reads
// Shift JIS, reads otherwise than JIS X 0208 (glibc's SHIFT_JIS, the command
// line's converter): NEC's row 13 (lead byte 0x87), which JIS X 0208 lacks,
// and the seven that text.cpp refuses.
const CP932_ONLY_LEAD = 0x87;
const AMBIGUOUS = [0x815f, 0x8160, 0x8161, 0x817c, 0x8191, 0x8192, 0x81ca];
let reverse = null;

// The Kanji-mode code of each character (0: none), made at first use from
// TextDecoder('shift_jis') over every Kanji-mode code (lead byte 0x81-0x9F,
// 0xE0-0xEB; trail byte 0x40-0xFC but 0x7F) but those above. Each code is
// followed by a newline, so that one without a character (U+FFFD, and its
// trail byte again when that is ASCII) keeps the others in step. Where
// TextDecoder has no shift_jis, the table is empty: UTF-8 and ECI 26, as
// the command line does where its iconv has no SHIFT_JIS.
function reverseTable() {
    if (reverse === null) {
        reverse = new Uint16Array(0x10000);
        let sjisDecoder;
        try {
            sjisDecoder = new TextDecoder('shift_jis');
        } catch {
            return reverse;
        }
        const codes = [];
        for (let lead = 0x81; lead <= 0xeb; lead = lead === 0x9f ? 0xe0 : lead + 1) {
            for (let trail = 0x40; trail <= 0xfc; trail += trail === 0x7e ? 2 : 1) {
                const code = (lead << 8) | trail;
                if (lead !== CP932_ONLY_LEAD && !AMBIGUOUS.includes(code)) {
                    codes.push(code);
                }
            }
        }
        const bytes = new Uint8Array(3 * codes.length);
        codes.forEach((code, i) => {
            bytes[3 * i] = code >> 8;
            bytes[3 * i + 1] = code & 0xff;
            bytes[3 * i + 2] = 0x0a;
        });
        sjisDecoder.decode(bytes).split('\n').forEach((c, i) => {
            if (c.length === 1 && c !== '\ufffd') {
                reverse[c.charCodeAt(0)] = codes[i];
            }
        });
    }
    return reverse;
}

// The UTF-8 text as Shift JIS where readers cannot misread it (text.cpp's
// rules), or null.
function toShiftJis(b, marked) {
    const reverse = reverseTable();
    const out = new Uint8Array(b.length);
    let n = 0;
    let hasAscii = false;
    let shortestRun = Infinity;
    let run = 0;
    for (let i = 0; i < b.length;) {
        const lead = b[i];
        if (lead < 0x80) {
            if (lead === 0x5c || lead === 0x7e) {
                return null; // backslash or yen sign, tilde or overline
            }
            hasAscii = true;
            if (run > 0 && run < shortestRun) {
                shortestRun = run;
            }
            run = 0;
            out[n++] = lead;
            ++i;
            continue;
        }
        if (lead >= 0xf0) {
            return null; // beyond the Basic Multilingual Plane: not in JIS X 0208
        }
        let code;
        if (lead < 0xe0) {
            code = ((lead & 0x1f) << 6) | (b[i + 1] & 0x3f);
            i += 2;
        } else {
            code = ((lead & 0x0f) << 12) | ((b[i + 1] & 0x3f) << 6) | (b[i + 2] & 0x3f);
            i += 3;
        }
        const sjis = reverse[code];
        if (sjis === 0) {
            return null;
        }
        out[n++] = sjis >> 8;
        out[n++] = sjis & 0xff;
        ++run;
    }
    if (run > 0 && run < shortestRun) {
        shortestRun = run;
    }
    return marked || !hasAscii || shortestRun >= SAFE_KANJI_RUN ? out.subarray(0, n) : null;
}

// The GS1 element string of the bracketed text in the text buffer, as
// text.cpp's PrepareGs1: warnings kept, a pairing not met an error with
// gs1Strict.
function gs1Elements(length, s) {
    const g = needGs1();
    const gs1Bytes = (at, n) => new Uint8Array(g.memory.buffer, at, n);
    gs1Bytes(g.gs1_text(), length).set(bytesOf(engine.text, length));
    const status = g.gs1(length, s.gs1Check ? 0 : GS1_NO_CHECK);
    const messages = gs1Bytes(g.gs1_messages(), 8192);
    const text = decoder.decode(messages.subarray(0, messages.indexOf(0)));
    if (status !== 0) {
        throw new RangeError(status === 1 ? `GS1: ${text}` : 'GS1: the text is too long');
    }
    // Each warning line ends in a newline; one cut short by the buffer is left out.
    const warnings = text.split('\n').slice(0, -1);
    if (s.gs1Strict && warnings.length > 0) {
        throw new RangeError(`GS1: ${warnings[0]}`);
    }
    const elementLength = new Uint32Array(g.memory.buffer, g.gs1_result(), 1)[0];
    return { bytes: gs1Bytes(g.gs1_elements(), elementLength).slice(), warnings };
}

// The typed text prepared as layers/text's qr_text_prepare prepares it: the
// bytes a symbol carries, their Kanji mode, ECI and FNC1.
function prepare(text, s) {
    const e = need();
    const length = typedBytes(text);
    const typed = bytesOf(e.text, length);
    const prepared = { bytes: typed, kanji: KANJI_OFF, eci: ECI_NONE, fnc1: FNC1_NONE,
        fnc1Application: s.aim, form: 'utf8', warnings: [] };
    if (s.gs1) {
        const gs1 = gs1Elements(length, s);
        prepared.bytes = gs1.bytes;
        prepared.warnings = gs1.warnings;
        prepared.form = 'bytes';
        prepared.fnc1 = FNC1_GS1;
        return prepared;
    }
    prepared.fnc1 = s.aim >= 0 ? FNC1_AIM : FNC1_NONE;
    const eci = s.family === 1 ? 2 : s.eci;
    let ascii = true;
    for (let i = 0; i < typed.length; ++i) {
        if (typed[i] >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii && !isUtf8(typed)) {
        prepared.form = 'bytes';
        return prepared;
    }
    const marked = eci === 1;
    const sjis = ascii ? null : toShiftJis(typed, marked);
    if (sjis !== null) {
        prepared.bytes = sjis;
        prepared.form = 'shift_jis';
        prepared.kanji = KANJI_SHIFT_JIS;
        prepared.eci = marked ? ECI_SHIFT_JIS : ECI_NONE;
        return prepared;
    }
    prepared.eci = marked || (eci === 0 && !ascii) ? ECI_UTF8 : ECI_NONE;
    return prepared;
}

// --- the symbol --------------------------------------------------------------

// The module's qr_options for the settings and the prepared text.
function writeOptions(s, p, level) {
    const o = ints(engine.x.options(), 13);
    o[0] = level;
    o[1] = s.minVersion;
    o[2] = s.maxVersion;
    o[3] = s.mask;
    o[4] = p.kanji;
    o[5] = p.eci;
    o[6] = s.boost ? 1 : 0;
    o[7] = s.family;
    o[8] = p.fnc1;
    o[9] = p.fnc1 === FNC1_AIM ? p.fnc1Application : 0;
    return o;
}

// Encodes bytes already in the text buffer (from `offset`); the width or a
// QR_ERROR_*.
function attempt(s, p, level, offset, length) {
    writeOptions(s, p, level);
    return engine.x.encode(offset, length);
}

function put(p) {
    if (p.bytes.byteOffset !== engine.text || p.bytes.buffer !== engine.memory.buffer) {
        bytesOf(engine.text, p.bytes.length).set(p.bytes);
    }
}

function characterCount(b, utf8) {
    let count = 0;
    for (let i = 0; i < b.length; ++i) {
        if (!utf8 || (b[i] & 0xc0) !== 0x80) {
            ++count;
        }
    }
    return count;
}

// The message for a text that does not fit, as qr-encode words it
// (tools/qr-encode/encode.cpp), naming the level that would hold it.
function tooLong(text, s, p) {
    const level = LEVEL_NAMES[s.level];
    const bytes = p.bytes.length;
    const typed = typeof text === 'string' ? encoder.encode(text) : text;
    const ascii = typed.every((c) => c < 0x80);
    let message;
    if (s.family !== 0 || s.gs1 || s.aim >= 0) {
        const largest = s.family === 1
            ? `a Micro QR symbol (M${s.minVersion} to M${s.maxVersion})`
            : s.family === 2 ? (s.minVersion === s.maxVersion ? 'that rMQR size' : 'any rMQR size')
                : `a version ${s.maxVersion} symbol`;
        message = `text too long: ${bytes} bytes, more than ${largest} holds at level ${level}` +
            (s.family === 1 ? ' (M1 holds only digits, M2 no lower case)' : '');
    } else if (ascii) {
        writeOptions(s, p, s.level);
        message = `text too long: ${bytes} bytes, and a version 40 symbol at level ${level} holds ` +
            `at most ${engine.x.capacity(40, MODE_BYTE)} bytes ` +
            `(${engine.x.capacity(40, MODE_NUMERIC)} digits)`;
    } else {
        // Characters as typed: a binary search over prefixes prepared as the whole text.
        const utf8 = isUtf8(typed);
        const starts = [];
        for (let i = 0; i < typed.length; ++i) {
            if (!utf8 || (typed[i] & 0xc0) !== 0x80) {
                starts.push(i);
            }
        }
        starts.push(typed.length);
        let low = 0;
        let high = starts.length - 1;
        while (high - low > 1) {
            const middle = low + Math.floor((high - low) / 2);
            const prefix = prepare(typed.slice(0, starts[middle]), s);
            put(prefix);
            if (attempt(s, prefix, s.level, 0, prefix.bytes.length) > 0) {
                low = middle;
            } else {
                high = middle;
            }
        }
        message = `text too long: ${starts.length - 1} characters, and a version 40 symbol at ` +
            `level ${level} holds the first ${low} of them`;
    }
    const whole = prepare(text, s);
    put(whole);
    for (let lower = s.level - 1; lower >= 0; --lower) {
        if (attempt(s, whole, lower, 0, whole.bytes.length) > 0) {
            return `${message}; level ${LEVEL_NAMES[lower]} holds it ` +
                `(errorCorrectionLevel: '${LEVEL_NAMES[lower]}')`;
        }
    }
    return message;
}

// The symbol just encoded, unpacked: 1 = dark, row-major.
function keep(s, p) {
    const e = engine;
    const info = ints(e.info, 7);
    const width = info[1];
    const height = info[5] > 0 ? info[5] : width;
    const packed = bytesOf(e.bitmap, Math.ceil((width * height) / 8)).slice();
    const data = new Uint8Array(width * height);
    for (let i = 0; i < data.length; ++i) {
        data[i] = (packed[i >> 3] >> (7 - (i & 7))) & 1;
    }
    const family = info[6];
    return {
        modules: {
            width, height, size: width, data,
            get(row, column) { return data[row * width + column]; },
        },
        version: info[0],
        name: sizeName(family, info[0]),
        family: Object.keys(FAMILIES)[family],
        errorCorrectionLevel: LEVEL_NAMES[info[2]],
        maskPattern: info[3],
        dataBits: info[4],
        form: p.form,
        eci: p.eci === ECI_NONE ? null : p.eci,
        warnings: p.warnings,
        bitmap: packed,
    };
}

// One symbol for the text: npm qrcode's QRCode.create().
export function create(text, options) {
    const s = symbolSettings(options, false);
    const p = prepare(text, s);
    put(p);
    const width = attempt(s, p, s.level, 0, p.bytes.length);
    if (width === QR_ERROR_TOO_LONG) {
        throw new RangeError(tooLong(text, s, p));
    }
    if (width <= 0) {
        throw new Error(`the encoder refused the text (error ${width})`);
    }
    return keep(s, p);
}

// Structured append: the fewest QR Code symbols, at most 16, that a reader
// joins into the text (qr-encode --structured).
export function createSequence(text, options) {
    const s = symbolSettings(options, true);
    const p = prepare(text, s);
    put(p);
    const length = p.bytes.length;
    const o = writeOptions(s, p, s.level);
    const parts = engine.x.sa_split(length, 16);
    if (parts === QR_ERROR_TOO_LONG) {
        // As typed: Shift JIS holds a character in one byte below 0x80 or in two.
        let count = 0;
        if (p.form === 'shift_jis') {
            for (let i = 0; i < length; ++count) {
                i += p.bytes[i] >= 0x80 ? 2 : 1;
            }
        } else {
            count = characterCount(p.bytes, isUtf8(p.bytes));
        }
        const size = `${count}${count === length ? ' bytes' : ' characters'}`;
        throw new RangeError(`text too long: ${size}, more than 16 symbols of version ` +
            `${s.maxVersion} hold at level ${LEVEL_NAMES[s.level]}`);
    }
    if (parts < 1) {
        throw new Error(`the encoder refused the text (error ${parts})`);
    }
    const ends = Array.from(new Uint32Array(engine.memory.buffer, engine.x.sa_ends(), parts));
    const parity = parts > 1 ? engine.x.sa_parity(length) : 0;
    const symbols = [];
    let start = 0;
    for (let i = 0; i < parts; ++i) {
        o[10] = parts > 1 ? parts : 0;
        o[11] = parts > 1 ? i : 0;
        o[12] = parity;
        const width = engine.x.encode(start, ends[i] - start);
        if (width <= 0) {
            throw new Error(`the encoder refused part ${i + 1} of ${parts} (error ${width})`);
        }
        symbols.push(keep(s, p));
        start = ends[i];
    }
    return symbols;
}

// --- pictures ----------------------------------------------------------------

// A colour as npm qrcode takes it (#rgb, #rgba, #rrggbb, #rrggbbaa, '#'
// optional) as 0xRRGGBBAA.
function colourOf(name, value, fallback) {
    if (value === undefined) {
        return fallback;
    }
    if (typeof value !== 'string') {
        throw new TypeError(`${name} must be a string, not ${typeof value}`);
    }
    let hex = value.startsWith('#') ? value.slice(1) : value;
    if (!/^([0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(hex)) {
        throw new RangeError(`${name} takes a colour #RRGGBB or #RRGGBBAA, not ${quoted(value)}`);
    }
    if (hex.length <= 4) {
        hex = [...hex].map((c) => c + c).join('');
    }
    if (hex.length === 6) {
        hex += 'ff';
    }
    return parseInt(hex, 16) >>> 0;
}

// The drawing options of toString, toDataURL and the others (npm qrcode's
// margin, scale, width, color; invert as qr-encode -i).
export function pictureOptions(symbol, options) {
    if (options === undefined || options === null) {
        options = {};
    } else if (typeof options !== 'object') {
        throw new TypeError(`options must be an object, not ${typeof options}`);
    }
    const margin = options.margin === undefined ? (symbol.family === 'qr' ? 4 : 2)
        : integerIn('margin', options.margin, 0, MAX_MARGIN);
    let scale = options.scale === undefined ? 8 : integerIn('scale', options.scale, 1, MAX_SCALE);
    if (options.width !== undefined) {
        const width = integerIn('width', options.width, 1, 100000);
        scale = Math.min(MAX_SCALE, Math.max(1, Math.floor(width / (symbol.modules.width + 2 * margin))));
    }
    const color = options.color === undefined ? {} : options.color;
    if (typeof color !== 'object' || color === null) {
        throw new TypeError('color must be an object { dark, light }');
    }
    return {
        margin, scale,
        invert: booleanOf('invert', options.invert, false),
        foreground: colourOf('color.dark', color.dark, 0x000000ff),
        background: colourOf('color.light', color.light, 0xffffffff),
    };
}

function dark(symbol, o, column, row) {
    const x = column - o.margin;
    const y = row - o.margin;
    const m = symbol.modules;
    return x >= 0 && y >= 0 && x < m.width && y < m.height && m.data[y * m.width + x] === 1;
}

// utf8: half blocks, two module rows a line; with `escapes` each cell sets
// 256-colour black (16) and white (231), as draw.cpp's DrawUtf8.
export function drawUtf8(symbol, o, escapes) {
    const columns = symbol.modules.width + 2 * o.margin;
    const rows = symbol.modules.height + 2 * o.margin;
    const lines = [];
    if (!escapes) {
        const cells = [' ', '\u2584', '\u2580', '\u2588'];
        for (let row = 0; row < rows; row += 2) {
            let line = '';
            for (let column = 0; column < columns; ++column) {
                const top = dark(symbol, o, column, row) !== o.invert;
                const bottom = dark(symbol, o, column, row + 1) !== o.invert;
                line += cells[(top ? 2 : 0) + (bottom ? 1 : 0)];
            }
            lines.push(`${line}\n`);
        }
        return lines.join('');
    }
    const darkColour = o.invert ? 231 : 16;
    const lightColour = o.invert ? 16 : 231;
    for (let row = 0; row < rows; row += 2) {
        let line = '';
        let foreground = -1;
        let background = -1;
        for (let column = 0; column < columns; ++column) {
            const top = dark(symbol, o, column, row) ? darkColour : lightColour;
            const bottom = dark(symbol, o, column, row + 1) ? darkColour : lightColour;
            let change = '';
            if (background !== top) {
                background = top;
                change += `48;5;${top}`;
            }
            if (bottom !== top && foreground !== bottom) {
                foreground = bottom;
                change += `${change === '' ? '' : ';'}38;5;${bottom}`;
            }
            if (change !== '') {
                line += `\x1b[${change}m`;
            }
            line += bottom !== top ? '\u2584' : ' ';
        }
        lines.push(`${line}\x1b[0m\n`);
    }
    return lines.join('');
}

// fill="#rrggbb" and fill-opacity as printf's %.3g writes it.
function svgFill(colour) {
    let fill = `fill="#${(colour >>> 8).toString(16).padStart(6, '0')}"`;
    if ((colour & 0xff) !== 0xff) {
        fill += ` fill-opacity="${String(parseFloat(((colour & 0xff) / 255).toPrecision(3)))}"`;
    }
    return fill;
}

// svg: draw.cpp's DrawSvg, one background rectangle and one path of the
// dark modules' horizontal runs.
export function drawSvg(symbol, o) {
    const m = symbol.modules;
    const size = m.width + 2 * o.margin;
    const rows = m.height + 2 * o.margin;
    const coloured = o.foreground !== 0x000000ff || o.background !== 0xffffffff;
    const light = coloured ? svgFill(o.invert ? o.foreground : o.background)
        : o.invert ? 'fill="#000"' : 'fill="#fff"';
    const darkFill = coloured ? svgFill(o.invert ? o.background : o.foreground)
        : o.invert ? 'fill="#fff"' : 'fill="#000"';
    let out = '<?xml version="1.0" encoding="UTF-8"?>\n' +
        `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${size * o.scale}" ` +
        `height="${rows * o.scale}" viewBox="0 0 ${size} ${rows}" shape-rendering="crispEdges">\n` +
        `<rect width="${size}" height="${rows}" ${light}/>\n`;
    if (m.data.indexOf(1) >= 0) {
        let path = '';
        const data = m.data;
        for (let y = 0; y < m.height; ++y) {
            const base = y * m.width;
            const row = ` ${y + o.margin}h`;
            for (let x = 0; x < m.width;) {
                if (data[base + x] === 0) {
                    ++x;
                    continue;
                }
                let run = 1;
                while (x + run < m.width && data[base + x + run] === 1) {
                    ++run;
                }
                path += 'M' + (x + o.margin) + row + run + 'v1h-' + run + 'z';
                x += run;
            }
        }
        out += `<path ${darkFill} d="${path}"/>\n`;
    }
    return `${out}</svg>\n`;
}

// --- png ---------------------------------------------------------------------

const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes, start, end) {
    let c = 0xffffffff;
    for (let i = start; i < end; ++i) {
        c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

// Sets bits [from, to) of a row, most significant bit first.
function setBits(row, from, to) {
    while (from < to && (from & 7) !== 0) {
        row[from >> 3] |= 0x80 >> (from & 7);
        ++from;
    }
    while (from + 8 <= to) {
        row[from >> 3] = 0xff;
        from += 8;
    }
    while (from < to) {
        row[from >> 3] |= 0x80 >> (from & 7);
        ++from;
    }
}

// The PNG's filtered scanlines (filter byte 0, then the 1-bit pixels), as
// png.cpp hands them to libpng: a set bit is white in greyscale (so the
// rows hold light as 1), and index 1, the foreground, in the palette. Each
// module row is made once, its runs of drawn modules set as bit ranges.
export function pngScanlines(symbol, o) {
    const m = symbol.modules;
    const columns = m.width + 2 * o.margin;
    const rows = m.height + 2 * o.margin;
    const side = columns * o.scale;
    const height = rows * o.scale;
    const stride = 1 + ((side + 7) >> 3);
    const palette = o.foreground !== 0x000000ff || o.background !== 0xffffffff;
    const raw = new Uint8Array(stride * height);
    for (let r = 0; r < rows; ++r) {
        const at = r * o.scale * stride;
        const row = raw.subarray(at, at + stride);
        for (let column = 0; column < columns;) {
            if (dark(symbol, o, column, r) === o.invert) {
                ++column;
                continue;
            }
            let end = column + 1;
            while (end < columns && dark(symbol, o, end, r) !== o.invert) {
                ++end;
            }
            setBits(row, 8 + column * o.scale, 8 + end * o.scale); // after the filter byte
            column = end;
        }
        if (!palette) {
            for (let k = 1; k < stride; ++k) {
                row[k] ^= 0xff; // the bits after the last pixel count as light too
            }
        }
        // The module row's other pixel rows, copied in doubling blocks.
        for (let done = 1; done < o.scale; done *= 2) {
            const count = Math.min(done, o.scale - done);
            raw.copyWithin(at + done * stride, at, at + count * stride);
        }
    }
    return { raw, side, height, palette };
}

// The zlib stream of stored (uncompressed) deflate blocks, for a browser
// without CompressionStream.
export function zlibStored(raw) {
    const blocks = Math.max(1, Math.ceil(raw.length / 65535));
    const out = new Uint8Array(2 + raw.length + 5 * blocks + 4);
    out[0] = 0x78;
    out[1] = 0x01;
    let at = 2;
    for (let b = 0; b < blocks; ++b) {
        const start = b * 65535;
        const size = Math.min(65535, raw.length - start);
        out[at++] = b === blocks - 1 ? 1 : 0;
        out[at++] = size & 0xff;
        out[at++] = size >> 8;
        out[at++] = ~size & 0xff;
        out[at++] = (~size >> 8) & 0xff;
        out.set(raw.subarray(start, start + size), at);
        at += size;
    }
    let a = 1;
    let b2 = 0;
    for (let i = 0; i < raw.length; ++i) {
        a = (a + raw[i]) % 65521;
        b2 = (b2 + a) % 65521;
    }
    const adler = ((b2 << 16) | a) >>> 0;
    out[at++] = adler >>> 24;
    out[at++] = (adler >>> 16) & 0xff;
    out[at++] = (adler >>> 8) & 0xff;
    out[at] = adler & 0xff;
    return out;
}

// The PNG file around the scanlines' zlib stream: IHDR (1 bit, greyscale or
// palette), PLTE and tRNS for colours, IDAT, IEND.
export function pngFile(lines, o, zlib) {
    const chunks = [];
    const chunk = (type, body) => {
        const bytes = new Uint8Array(12 + body.length);
        const view = new DataView(bytes.buffer);
        view.setUint32(0, body.length);
        for (let i = 0; i < 4; ++i) {
            bytes[4 + i] = type.charCodeAt(i);
        }
        bytes.set(body, 8);
        view.setUint32(8 + body.length, crc32(bytes, 4, 8 + body.length));
        chunks.push(bytes);
    };
    const ihdr = new Uint8Array(13);
    const view = new DataView(ihdr.buffer);
    view.setUint32(0, lines.side);
    view.setUint32(4, lines.height);
    ihdr[8] = 1;
    ihdr[9] = lines.palette ? 3 : 0;
    chunk('IHDR', ihdr);
    if (lines.palette) {
        const colours = [o.background, o.foreground];
        chunk('PLTE', Uint8Array.from(colours.flatMap((c) => [c >>> 24, (c >>> 16) & 0xff, (c >>> 8) & 0xff])));
        if (colours.some((c) => (c & 0xff) !== 0xff)) {
            chunk('tRNS', Uint8Array.from(colours.map((c) => c & 0xff)));
        }
    }
    chunk('IDAT', zlib);
    chunk('IEND', new Uint8Array(0));
    const total = chunks.reduce((sum, c) => sum + c.length, 8);
    const file = new Uint8Array(total);
    file.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    let at = 8;
    for (const c of chunks) {
        file.set(c, at);
        at += c.length;
    }
    return file;
}

// The base64 of bytes, without Buffer (browsers).
export function base64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
}

// The symbol of a text, or a symbol create() made, for the picture calls.
export function symbolFor(text, options) {
    if (text !== null && typeof text === 'object' && text.modules && text.bitmap) {
        return text;
    }
    return create(text, options);
}

// toString's types: svg, utf8 (the terminal's colours), terminal (colour
// escapes).
export function drawText(symbol, options) {
    const type = options && options.type !== undefined ? options.type : 'utf8';
    const o = pictureOptions(symbol, options);
    if (type === 'svg') {
        return drawSvg(symbol, o);
    }
    if (type === 'utf8' || type === 'terminal') {
        return drawUtf8(symbol, o, type === 'terminal');
    }
    throw new RangeError(`type takes "svg", "utf8" or "terminal", not ${quoted(type)}`);
}

// Splits (text, options, callback) and (text, callback) as npm qrcode does.
export function withCallback(args, count) {
    const list = Array.from(args);
    let callback = null;
    if (typeof list[list.length - 1] === 'function') {
        callback = list.pop();
    }
    while (list.length < count) {
        list.push(undefined);
    }
    return { list, callback };
}

// A promise for work, or the callback called with its outcome.
export function settle(callback, work) {
    const promise = Promise.resolve().then(work);
    if (callback === null) {
        return promise;
    }
    promise.then((value) => callback(null, value), (error) => callback(error));
    return undefined;
}
