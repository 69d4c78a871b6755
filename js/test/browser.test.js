// browser.test.js - the browser entry in Debian's headless Chromium: a page
// served from 127.0.0.1 loads the package through an import map (create()
// refuses before the module is loaded), awaits ready(), draws with toCanvas
// and writes the canvas's PNG, create()'s symbol and toString's SVG into the
// page, which it posts back to the server. The canvas reads back with
// zxing-wasm to the text, and the symbol and SVG are the ones Node makes.
// create() with gs1 refuses until an async call has loaded gs1.wasm, then
// gives Node's symbol; the Kanji-mode table made from Chromium's TextDecoder
// is glibc's JIS X 0208 (test/sjis_reference.py), code for code.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import * as QR from '../dist/node.js';
import { haveReader, readImages } from './support.js';

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const pkg = resolve(import.meta.dirname, '..');
const TEXT = 'https://example.com/browser?q=漢字';
const GS1 = '(01)09501101530003(17)261231';
// JIS X 0208 as glibc's iconv has it: the browser's TextDecoder must give the same table.
const reference = JSON.parse(spawnSync('/usr/bin/python3',
    [new URL('./sjis_reference.py', import.meta.url).pathname], { maxBuffer: 1 << 24 }).stdout);
const KANJI = reference.map(([, point]) => String.fromCodePoint(point)).join('');

const page = `<!doctype html>
<html><head><meta charset="utf-8">
<script type="importmap">{ "imports": { "qr-encode-wasm": "/dist/browser.js" } }</script>
<script type="module">
import * as QR from 'qr-encode-wasm';
const out = (id, text) => {
  const p = document.createElement('pre');
  p.id = id;
  p.textContent = text;
  document.body.append(p);
};
try {
  try {
    QR.create('x');
    out('early', 'create() ran before ready()');
  } catch (error) {
    out('early', error.message);
  }
  await QR.ready();
  const text = ${JSON.stringify(TEXT)};
  const canvas = document.createElement('canvas');
  await QR.toCanvas(canvas, text, { scale: 4 });
  out('canvas', canvas.toDataURL('image/png'));
  out('bitmap', Array.from(QR.create(text).bitmap).join(','));
  out('svg', await QR.toString(text, { type: 'svg' }));
  out('png', await QR.toDataURL(text));
  try {
    QR.create(${JSON.stringify(GS1)}, { gs1: true });
    out('gs1early', 'create() with gs1 ran before the check was loaded');
  } catch (error) {
    out('gs1early', error.message);
  }
  await QR.toString(${JSON.stringify(GS1)}, { gs1: true }); // loads gs1.wasm
  out('gs1', Array.from(QR.create(${JSON.stringify(GS1)}, { gs1: true }).bitmap).join(','));
  // Kanji mode for exactly JIS X 0208's characters (of those it has and those
  // Chromium's TextDecoder reads from a Kanji-mode code), each with its code.
  const kanji = ${JSON.stringify(KANJI)};
  const decoder = new TextDecoder('shift_jis');
  const characters = new Set(kanji);
  for (let lead = 0x81; lead <= 0xeb; lead = lead === 0x9f ? 0xe0 : lead + 1) {
    for (let trail = 0x40; trail <= 0xfc; trail += trail === 0x7e ? 2 : 1) {
      characters.add(decoder.decode(new Uint8Array([lead, trail])));
    }
  }
  const inKanji = new Set(kanji);
  const wrong = [...characters].filter((c) => (QR.create(c).form === 'shift_jis') !== inKanji.has(c));
  out('kanjiForms', \`\${wrong.length} wrong of \${characters.size}\`);
  const parts = [];
  for (let i = 0; i < kanji.length; i += 1800) {
    parts.push(Array.from(QR.create(kanji.slice(i, i + 1800), { version: 40, errorCorrectionLevel: 'L' }).bitmap).join(','));
  }
  out('kanji', parts.join(';'));
} catch (error) {
  out('error', String(error && error.stack || error));
}
await fetch('/result', { method: 'POST', body: document.body.innerHTML });
</script></head><body></body></html>`;

const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

// The server of the page and the package; `result` settles with the page's
// outputs, which it posts when its script has run to the end.
function serve() {
    let posted;
    const result = new Promise((done) => { posted = done; });
    const server = createServer((request, response) => {
        const path = new URL(request.url, 'http://127.0.0.1').pathname;
        if (path === '/result' && request.method === 'POST') {
            const chunks = [];
            request.on('data', (chunk) => chunks.push(chunk));
            request.on('end', () => {
                response.writeHead(204).end();
                posted(Buffer.concat(chunks).toString());
            });
            return;
        }
        if (path === '/') {
            response.writeHead(200, { 'content-type': 'text/html' }).end(page);
            return;
        }
        const file = normalize(join(pkg, path));
        if (!file.startsWith(pkg) || !existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' })
            .end(readFileSync(file));
    });
    server.result = result;
    return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

function element(dom, id) {
    const match = new RegExp(`<pre id="${id}">([^<]*)</pre>`).exec(dom);
    return match === null ? null : match[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"').replace(/&amp;/g, '&');
}

test('the browser entry in headless Chromium', {
    skip: !existsSync(chromium) ? `no ${chromium} (CHROMIUM names it)`
        : !haveReader() ? 'tests/oracles/zxing_wasm has no node_modules (npm ci there)' : false,
    timeout: 120000,
}, async () => {
    const server = await serve();
    const profile = mkdtempSync(join(tmpdir(), 'qr-js-chromium-'));
    try {
        const url = `http://127.0.0.1:${server.address().port}/`;
        // The page posts its outputs when its script has run to the end: no
        // time budget that a loaded machine could outrun. Chromium then stops.
        const browser = spawn(chromium, ['--headless', '--no-sandbox', '--disable-gpu',
            '--no-first-run', `--user-data-dir=${profile}`, url], { stdio: ['ignore', 'ignore', 'pipe'] });
        let stderr = '';
        browser.stderr.on('data', (chunk) => { stderr += chunk; });
        const exited = new Promise((done) => browser.on('close', done));
        const dom = await Promise.race([server.result, exited.then((code) => {
            throw new Error(`chromium ended (${code}) before the page posted its outputs\n${stderr}`);
        })]).finally(() => {
            browser.kill();
            return exited;
        });
        assert.equal(element(dom, 'error'), null, element(dom, 'error') || '');
        assert.equal(element(dom, 'early'), 'the WebAssembly module is not loaded yet: await QR.ready() first');
        const symbol = QR.create(TEXT);
        assert.equal(element(dom, 'bitmap'), Array.from(symbol.bitmap).join(','));
        assert.equal(element(dom, 'svg'), await QR.toString(TEXT, { type: 'svg' }));
        assert.equal(element(dom, 'gs1early'), 'the GS1 check is not loaded yet: await QR.readyGs1() first ' +
            '(an async call with gs1: true loads it)');
        assert.equal(element(dom, 'gs1'), Array.from(QR.create(GS1, { gs1: true }).bitmap).join(','));
        assert.equal(element(dom, 'kanjiForms'), '0 wrong of 7017');
        const parts = [];
        for (let i = 0; i < KANJI.length; i += 1800) {
            parts.push(Array.from(QR.create(KANJI.slice(i, i + 1800), { version: 40, errorCorrectionLevel: 'L' }).bitmap).join(','));
        }
        assert.ok(element(dom, 'kanji') === parts.join(';'), 'Chromium\'s Kanji-mode codes differ from Node\'s');
        const files = ['canvas', 'png'].map((id) => {
            const file = join(profile, `${id}.png`);
            writeFileSync(file, Buffer.from(element(dom, id).split(',')[1], 'base64'));
            return file;
        });
        for (const read of readImages(files)) {
            assert.equal(read.length, 1);
            assert.equal(read[0].text, TEXT);
        }
    } finally {
        server.close();
        rmSync(profile, { recursive: true, force: true });
    }
});
