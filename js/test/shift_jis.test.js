// shift_jis.test.js - the Shift JIS table that lib/core.js makes from
// TextDecoder('shift_jis') (Windows code page 932) is glibc's iconv
// SHIFT_JIS (JIS X 0208) exactly, as sjis_reference.py asks iconv for it:
// every character that TextDecoder or iconv reads from a Kanji-mode code
// takes Kanji mode exactly when iconv has it, and all of iconv's characters,
// in code order, give qr-encode's symbols (so each takes iconv's code).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import * as QR from '../dist/node.js';
import { haveQrEncode, runQrEncode } from './support.js';

const reference = JSON.parse(spawnSync('/usr/bin/python3',
    [new URL('./sjis_reference.py', import.meta.url).pathname], { maxBuffer: 1 << 24 }).stdout);

// Every Kanji-mode code: lead byte 0x81-0x9F, 0xE0-0xEB; trail 0x40-0xFC but 0x7F.
function kanjiCodes() {
    const codes = [];
    for (let lead = 0x81; lead <= 0xeb; lead = lead === 0x9f ? 0xe0 : lead + 1) {
        for (let trail = 0x40; trail <= 0xfc; trail += trail === 0x7e ? 2 : 1) {
            codes.push((lead << 8) | trail);
        }
    }
    return codes;
}

test('Kanji mode for exactly the characters of iconv\'s JIS X 0208', () => {
    assert.equal(reference.length, 6872);
    const iconv = new Set(reference.map(([, point]) => point));
    const decoder = new TextDecoder('shift_jis', { fatal: true }); // Node 20 has full ICU
    const characters = new Set(iconv);
    for (const code of kanjiCodes()) {
        try {
            characters.add(decoder.decode(new Uint8Array([code >> 8, code & 0xff])).codePointAt(0));
        } catch {
            // no character at this code
        }
    }
    assert.ok(characters.size > iconv.size + 80, 'CP932 reads codes that JIS X 0208 lacks');
    for (const point of characters) {
        const form = QR.create(String.fromCodePoint(point)).form;
        assert.equal(form === 'shift_jis', iconv.has(point), `U+${point.toString(16)}: ${form}`);
    }
});

test('iconv\'s characters in code order give qr-encode\'s symbols', {
    skip: haveQrEncode() ? false : 'qr-encode is not built (QR_ENCODE names it)',
}, () => {
    const text = reference.map(([, point]) => String.fromCodePoint(point)).join('');
    const options = { version: 40, errorCorrectionLevel: 'L', boost: false };
    for (let i = 0; i < text.length; i += 1800) { // 1,817 Kanji fill version 40 at level L
        const part = text.slice(i, i + 1800);
        const symbol = QR.create(part, options);
        assert.equal(symbol.form, 'shift_jis');
        assert.deepEqual(Buffer.from(symbol.bitmap), runQrEncode(part, options, 'bitmap').stdout, `from ${i}`);
    }
});

test('the CommonJS entry gives the ES module\'s symbols', async () => {
    const { createRequire } = await import('node:module');
    const cjs = createRequire(import.meta.url)('../dist/node.cjs');
    for (const text of ['hello', '漢字', '(01)09501101530003']) {
        const options = { gs1: text.startsWith('(') };
        assert.deepEqual(cjs.create(text, options).bitmap, QR.create(text, options).bitmap, text);
    }
});

// Where TextDecoder has no shift_jis (a Node built with small ICU), the text
// is UTF-8 with ECI 26, as the command line makes it where its iconv has no
// SHIFT_JIS: never an error, never another code.
test('without TextDecoder(\'shift_jis\'): UTF-8 and ECI 26', () => {
    const entry = new URL('../dist/node.js', import.meta.url).href;
    const script = `
        const Decoder = globalThis.TextDecoder;
        globalThis.TextDecoder = class extends Decoder {
            constructor(label, options) {
                if (/shift.?jis/i.test(String(label))) throw new RangeError('no such encoding');
                super(label, options);
            }
        };
        const QR = await import(${JSON.stringify(entry)});
        const s = QR.create('漢字');
        console.log(s.form, s.eci);`;
    const result = spawnSync(process.execPath, ['--input-type=module', '-e', script]);
    assert.equal(result.stderr.toString(), '');
    assert.equal(result.stdout.toString(), 'utf8 26\n');
    assert.equal(QR.create('漢字').form, 'shift_jis');
});
