// bench.mjs - `npm run bench` (after `npm ci` here and `npm run build` in
// js/): symbols a second on the same 3,000 seeded URLs, in one Node
// process, for the package and npm qrcode 1.5 (create, toString svg,
// toDataURL png), and for the record @paulmillr/qr, uqr and lean-qr (their
// symbol, and svg where they draw one). Every encoder is asked for level M;
// the package raises it where the version allows (its default, boost), npm
// qrcode keeps M. Each figure is the best of five rounds over all URLs.
import * as ours from '../dist/node.js';
import qrcode from 'qrcode';
import encodeQR from '@paulmillr/qr';
import { encode as uqrEncode, renderSVG as uqrSvg } from 'uqr';
import { generate as leanGenerate, correction } from 'lean-qr';

function seeded(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// URLs of 31 to 132 characters (versions 3 to 8), as links on pages and labels are.
const random = seeded(3000);
const letters = 'abcdefghijklmnopqrstuvwxyz0123456789';
const urls = Array.from({ length: 3000 }, (_, i) => {
    let path = '';
    const length = 5 + Math.floor(random() * 100);
    for (let k = 0; k < length; ++k) {
        path += random() < 0.1 ? '/' : letters[Math.floor(random() * letters.length)];
    }
    return `https://example.com/${path}?id=${i}`;
});

async function rate(work) {
    let best = Infinity;
    for (let round = 0; round < 5; ++round) {
        const start = process.hrtime.bigint();
        for (const url of urls) {
            const result = work(url);
            if (result instanceof Promise) {
                await result;
            }
        }
        best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
    }
    return urls.length / best;
}

const rows = [
    ['qr-encode-wasm', 'create', (u) => ours.create(u)],
    ['qrcode 1.5', 'create', (u) => qrcode.create(u, { errorCorrectionLevel: 'M' })],
    ['@paulmillr/qr', 'create', (u) => encodeQR(u, 'raw', { ecc: 'medium' })],
    ['uqr', 'create', (u) => uqrEncode(u, { ecc: 'M' })],
    ['lean-qr', 'create', (u) => leanGenerate(u, { minCorrectionLevel: correction.M })],
    ['qr-encode-wasm', 'toString svg', (u) => ours.toString(u, { type: 'svg' })],
    ['qrcode 1.5', 'toString svg', (u) => qrcode.toString(u, { type: 'svg', errorCorrectionLevel: 'M' })],
    ['@paulmillr/qr', 'svg', (u) => encodeQR(u, 'svg', { ecc: 'medium' })],
    ['uqr', 'renderSVG', (u) => uqrSvg(u, { ecc: 'M' })],
    ['qr-encode-wasm', 'toDataURL png', (u) => ours.toDataURL(u)],
    ['qrcode 1.5', 'toDataURL png', (u) => qrcode.toDataURL(u, { errorCorrectionLevel: 'M' })],
];

const figures = {};
console.log('| encoder | call | symbols/s | x qrcode 1.5 |');
console.log('|---|---|---:|---:|');
for (const [name, call, work] of rows) {
    const r = await rate(work);
    const kind = call.includes('png') ? 'png' : call.toLowerCase().includes('svg') ? 'svg' : 'create';
    figures[`${name} ${kind}`] = r;
}
for (const [name, call] of rows) {
    const kind = call.includes('png') ? 'png' : call.toLowerCase().includes('svg') ? 'svg' : 'create';
    const r = figures[`${name} ${kind}`];
    const ratio = r / figures[`qrcode 1.5 ${kind}`];
    console.log(`| ${name} | ${call} | ${Math.round(r).toLocaleString('en')} | ${ratio.toFixed(1)} |`);
}
