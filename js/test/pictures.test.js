// pictures.test.js - toString's svg, utf8 and terminal are qr-encode's -t
// svg and -t utf8 (with NO_COLOR, and with colour escapes) byte for byte;
// toBuffer's PNG has qr-encode -t png's pixels; the PNGs of toDataURL and
// toFile and the SVG (through rsvg-convert) read back with zxing-wasm to the
// text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as QR from '../dist/node.js';
import { haveQrEncode, haveReader, pngPixels, readImages, runQrEncode } from './support.js';

const skip = haveQrEncode() ? false : 'qr-encode is not built (QR_ENCODE names it)';

const cases = [
    ['hello', {}],
    ['HELLO', { family: 'micro' }],
    ['hello', { family: 'rmqr', margin: 0 }],
    ['漢字テスト', { margin: 1, scale: 3 }],
    ['hello', { invert: true, scale: 2 }],
    ['hello', { color: { dark: '#123456', light: '#fedcba' } }],
    ['hello', { color: { dark: '#00008080', light: '#ffffff00' }, scale: 1 }],
    ['hello', { color: { dark: '#ffffff', light: '#000000' }, invert: true, margin: 3 }],
];

test('toString svg, utf8 and terminal are qr-encode\'s bytes', { skip }, async () => {
    for (const [text, options] of cases) {
        const label = `${text} ${JSON.stringify(options)}`;
        const svg = await QR.toString(text, { ...options, type: 'svg' });
        assert.equal(svg, runQrEncode(text, options, 'svg').stdout.toString(), label);
        if (options.color) {
            continue; // text pictures take no colours
        }
        const { scale, ...unscaled } = options; // qr-encode refuses -s for text
        const utf8 = await QR.toString(text, { ...options, type: 'utf8' });
        assert.equal(utf8, runQrEncode(text, unscaled, 'utf8', { NO_COLOR: '1' }).stdout.toString(), label);
        const terminal = await QR.toString(text, { ...options, type: 'terminal' });
        assert.equal(terminal, runQrEncode(text, unscaled, 'utf8').stdout.toString(), label);
    }
});

test('toBuffer\'s PNG has qr-encode -t png\'s pixels', { skip }, async (t) => {
    let sameBytes = 0;
    for (const [text, options] of cases) {
        const label = `${text} ${JSON.stringify(options)}`;
        const ours = await QR.toBuffer(text, options);
        const theirs = runQrEncode(text, options, 'png').stdout;
        assert.deepEqual(pngPixels(ours), pngPixels(theirs), label);
        sameBytes += Buffer.compare(ours, theirs) === 0 ? 1 : 0;
    }
    // The same zlib settings as libpng is given: the bytes too, where Node's
    // zlib compresses as the system's does.
    t.diagnostic(`PNG bytes the same as qr-encode's: ${sameBytes} of ${cases.length}`);
});

test('PNG and SVG read back with zxing-wasm', { skip: haveReader() ? false
    : 'tests/oracles/zxing_wasm has no node_modules (npm ci there)' }, async () => {
    const dir = mkdtempSync(join(tmpdir(), 'qr-js-'));
    try {
        const texts = [['https://example.com/?q=1', {}], ['漢字テスト 日本語', {}], ['héllo 😀', {}],
            ['MICRO 123', { family: 'micro' }], ['rMQR read back', { family: 'rmqr' }]];
        const files = [];
        for (const [i, [text, options]] of texts.entries()) {
            const url = await QR.toDataURL(text, options);
            assert.match(url, /^data:image\/png;base64,/);
            files.push(join(dir, `url-${i}.png`));
            writeFileSync(files.at(-1), Buffer.from(url.split(',')[1], 'base64'));
            files.push(join(dir, `file-${i}.png`));
            await QR.toFile(files.at(-1), text, options);
            const svg = join(dir, `svg-${i}.svg`);
            await QR.toFile(svg, text, options);
            files.push(join(dir, `svg-${i}.png`));
            const converted = spawnSync('rsvg-convert', ['-o', files.at(-1), svg]);
            assert.equal(converted.status, 0, `rsvg-convert: ${converted.stderr}`);
        }
        const read = readImages(files);
        files.forEach((file, k) => {
            const [text] = texts[Math.floor(k / 3)];
            assert.equal(read[k].length, 1, file);
            assert.equal(read[k][0].text, text, file);
        });
        assert.equal(readFileSync(join(dir, 'svg-0.svg'), 'utf8').slice(0, 5), '<?xml');
        // .txt is utf8 in the terminal's colours, as toString draws it.
        await QR.toFile(join(dir, 'code.txt'), texts[0][0]);
        assert.equal(readFileSync(join(dir, 'code.txt'), 'utf8'), await QR.toString(texts[0][0]));
    } finally {
        rmSync(dir, { recursive: true });
    }
});
