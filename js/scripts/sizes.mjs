// sizes.mjs - `npm run sizes` (after `npm run build`): the shipped code's
// size table of docs/javascript.md, raw and compressed by `gzip -9 -n` (the
// gzip program: node:zlib's level 9 makes a few bytes more).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist');
const size = (file) => {
    const path = join(dist, file);
    return [readFileSync(path).length, execFileSync('gzip', ['-9', '-n', '-c', path]).length];
};
const rows = [
    ['browsers: `dist/browser.js` + `dist/qr.wasm`', ['browser.js', 'qr.wasm']],
    ['Node: `dist/node.js` + `dist/qr.wasm`', ['node.js', 'qr.wasm']],
    ['`dist/qr.wasm`, the engine, every family', ['qr.wasm']],
    ['`dist/browser.js`', ['browser.js']],
    ['`dist/node.js` (`dist/node.cjs` alike)', ['node.js']],
    ['`dist/gs1.wasm`, loaded by `gs1: true` only', ['gs1.wasm']],
];
console.log('| shipped code | raw | gzip -9 |\n|---|---:|---:|');
for (const [name, files] of rows) {
    const [raw, gzip] = files.map(size).reduce((a, b) => [a[0] + b[0], a[1] + b[1]]);
    console.log(`| ${name} | ${raw.toLocaleString('en')} | ${gzip.toLocaleString('en')} |`);
}
