// same_symbol.test.js - create() gives the symbol that qr-encode -t bitmap
// gives for the same text and options, module for module, over a seeded
// table (every QR Code level, versions, masks, Micro QR, rMQR, ECI, Kanji,
// emoji, GS1, AIM, bytes that are not UTF-8); and where qr-encode refuses,
// create() throws with the same message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as QR from '../dist/node.js';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { haveQrEncode, qrEncode, runQrEncode, seeded } from './support.js';

const skip = haveQrEncode() ? false : 'qr-encode is not built (QR_ENCODE names it)';

const fixed = [
    ['', {}],
    ['hello', {}],
    ['HELLO WORLD 123', { errorCorrectionLevel: 'Q' }],
    ['https://example.com/path?q=1&r=2', { errorCorrectionLevel: 'low' }],
    ['0123456789'.repeat(30), { errorCorrectionLevel: 'H' }],
    ['hello', { boost: false, errorCorrectionLevel: 'L' }],
    ['hello', { version: 7 }],
    ['hello', { version: 12, maskPattern: 5 }],
    ['hello', { maskPattern: 0 }],
    ['漢字', {}], // Kanji mode, Shift JIS
    ['漢字', { eci: true }], // ECI 20
    ['日本語 text', {}], // a short run beside ASCII: UTF-8 with ECI 26
    ['日本語の文章をここに十三文字以上 abc', {}], // a run of 13 or more stays Kanji
    ['日本語 text', { eci: false }],
    ['\uFF5E', {}], // FULLWIDTH TILDE: 0x8160 in CP932, not in JIS X 0208's reading
    ['\u301C', {}], // WAVE DASH: 0x8160 in JIS X 0208, one of the seven refused codes
    ['\u2460', {}], // CIRCLED DIGIT ONE: NEC's 0x8740, CP932 only
    ['\uFF71', {}], // HALFWIDTH KATAKANA A: a single byte in Shift JIS
    ['¥100', {}], // YEN SIGN: byte 0x5C
    ['日本語の文章をここに十三文字\\', {}], // backslash beside a run that would stay Kanji
    ['日本語の文章をここに十三文字~', {}], // tilde, likewise
    ['héllo wörld', {}],
    ['😀 emoji 🎉', {}],
    ['😀', { eci: false }],
    ['hello', { eci: true }],
    ['12345', { family: 'micro' }],
    ['HELLO', { family: 'micro', errorCorrectionLevel: 'Q' }],
    ['hello', { family: 'micro', version: 'M4', maskPattern: 2 }],
    ['漢字', { family: 'micro' }],
    ['héllo', { family: 'micro' }],
    ['hello rMQR', { family: 'rmqr' }],
    ['hello', { version: 'R13x77' }],
    ['12345', { family: 'rmqr', errorCorrectionLevel: 'H' }],
    ['漢字テスト', { family: 'rmqr' }],
    ['(01)09501101530003(17)270101(10)AB-123', { gs1: true }],
    ['(02)09501101530003(37)1', { gs1: true }],
    ['(02)09501101530003', { gs1: true }], // a pairing warning
    ['(01)09501101530004', { gs1: true, gs1Check: false }],
    ['(01)09501101530003', { gs1: true, family: 'rmqr' }],
    ['hello', { aim: '01' }],
    ['hello', { aim: 'a' }],
    [new Uint8Array([0xff, 0xfe, 0x41, 0x80]), {}], // not UTF-8: the bytes as they are
    [new Uint8Array([0x88, 0x9f]), {}], // Shift JIS bytes given as bytes
];

// Texts from pools of characters, options from their ranges.
function seededCases(count) {
    const random = seeded(20270103);
    const pick = (list) => list[Math.floor(random() * list.length)];
    const pools = ['0123456789', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:',
        'abcdefghijklmnopqrstuvwxyz ', '漢字日本語東京大阪亜唖娃阿哀愛挨', 'あいうえおカキクケコ',
        'éüß€', '😀🎉', '\\~¥'];
    const cases = [];
    for (let i = 0; i < count; ++i) {
        let text = '';
        const runs = 1 + Math.floor(random() * 4);
        for (let r = 0; r < runs; ++r) {
            const pool = [...pick(pools)];
            const length = 1 + Math.floor(random() ** 2 * 60);
            for (let k = 0; k < length; ++k) {
                text += pick(pool);
            }
        }
        const family = pick(['qr', 'qr', 'qr', 'micro', 'rmqr']);
        const options = { family };
        options.errorCorrectionLevel = pick(family === 'micro' ? ['L', 'M', 'Q']
            : family === 'rmqr' ? ['M', 'H'] : ['L', 'M', 'Q', 'H']);
        if (random() < 0.3) {
            options.boost = false;
        }
        if (family === 'qr' && random() < 0.3) {
            options.version = 1 + Math.floor(random() * 40);
        }
        if (random() < 0.3) {
            options.maskPattern = family === 'qr' ? Math.floor(random() * 8)
                : family === 'micro' ? Math.floor(random() * 4) : 0;
        }
        if (family !== 'micro' && random() < 0.3) {
            options.eci = random() < 0.5;
        }
        cases.push([text, options]);
    }
    return cases;
}

test('create() gives qr-encode -t bitmap\'s symbol, or its refusal', { skip }, () => {
    let made = 0;
    for (const [text, options] of [...fixed, ...seededCases(160)]) {
        const expected = runQrEncode(text, options, 'bitmap');
        const label = `${JSON.stringify(typeof text === 'string' ? text : [...text])} ${JSON.stringify(options)}`;
        let symbol = null;
        let error = null;
        try {
            symbol = QR.create(text, options);
        } catch (e) {
            error = e;
        }
        if (expected.status !== 0) {
            assert.ok(error, `${label}: qr-encode refused (${expected.stderr}) but create() did not`);
            // The same cause; the hint names the package's option, not -l.
            assert.equal(error.message.replace(/ \(errorCorrectionLevel: '.'\)$/, ''),
                expected.stderr.replace(/ \(-l .\)$/, ''), label);
            continue;
        }
        assert.equal(error, null, `${label}: ${error && error.message}`);
        assert.deepEqual(Buffer.from(symbol.bitmap), expected.stdout, label);
        const m = symbol.modules;
        for (let i = 0; i < m.data.length; ++i) {
            assert.equal(m.data[i], (symbol.bitmap[i >> 3] >> (7 - (i & 7))) & 1, label);
        }
        ++made;
    }
    assert.ok(made > 150, `only ${made} symbols compared`);
});

test('createSequence() gives qr-encode --structured\'s symbols', { skip }, () => {
    const cases = [['structured append '.repeat(20), ['-v', '5', '-l', 'H'], { version: 5, errorCorrectionLevel: 'H' }],
        ['漢字かな交じり文'.repeat(30), ['-v', '3'], { version: 3 }], // Shift JIS, split between characters
        ['héllo wörld '.repeat(30), ['-v', '4', '-l', 'Q'], { version: 4, errorCorrectionLevel: 'Q' }]];
    for (const [text, args, options] of cases) {
        const symbols = QR.createSequence(text, options);
        assert.ok(symbols.length > 1, text);
        // qr-encode writes code-01.bitmap, code-02.bitmap...
        const dir = mkdtempSync(join(tmpdir(), 'qr-js-'));
        try {
            const out = spawnSync(qrEncode, ['--structured', ...args, '-t', 'bitmap', '-o',
                join(dir, 'code.bitmap')], { input: text });
            assert.equal(out.status, 0, out.stderr.toString());
            const files = readdirSync(dir).sort();
            assert.equal(files.length, symbols.length, text);
            files.forEach((file, i) => assert.deepEqual(Buffer.from(symbols[i].bitmap),
                readFileSync(join(dir, file)), `${text} ${file}`));
        } finally {
            rmSync(dir, { recursive: true });
        }
    }
});

test('createSequence() refuses as qr-encode --structured does', { skip }, () => {
    for (const text of ['漢字'.repeat(200), 'x'.repeat(2000), 'é'.repeat(900)]) {
        const out = spawnSync(qrEncode, ['--structured', '-v', '1', '-l', 'H', '-o', '/dev/null'], { input: text });
        assert.notEqual(out.status, 0);
        assert.throws(() => QR.createSequence(text, { version: 1, errorCorrectionLevel: 'H' }),
            (e) => e instanceof RangeError && `qr-encode: ${e.message}` === out.stderr.toString().trim(), text);
    }
});
