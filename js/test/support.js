// support.js - what the tests share: qr-encode (QR_ENCODE, or the build's
// build-test/qr-encode) run on a text and options, the package's options as
// its command line, a seeded generator, a PNG's pixels, and zxing-wasm (the
// project's oracle, tests/oracles/zxing_wasm) reading images.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const qrEncode = process.env.QR_ENCODE || join(root, 'build-test', 'qr-encode');
const reader = join(root, 'tests', 'oracles', 'zxing_wasm', 'read.mjs');

export function haveQrEncode() {
    return existsSync(qrEncode);
}

export function haveReader() {
    return existsSync(join(root, 'tests', 'oracles', 'zxing_wasm', 'node_modules', 'zxing-wasm'));
}

// The qr-encode options that ask for what the package's options ask for.
export function commandLine(options = {}) {
    const args = [];
    if (options.errorCorrectionLevel) {
        args.push('-l', options.errorCorrectionLevel[0].toUpperCase());
    }
    if (options.boost === false) {
        args.push('--no-boost');
    }
    if (options.family === 'micro' && options.version === undefined) {
        args.push('--micro');
    }
    if (options.family === 'rmqr' && options.version === undefined) {
        args.push('--rmqr');
    }
    if (options.version !== undefined) {
        const v = options.version;
        args.push('-v', typeof v === 'number' && options.family === 'micro' ? `M${v}` : String(v));
    }
    if (options.maskPattern !== undefined) {
        args.push('--mask', String(options.maskPattern));
    }
    if (options.eci === true) {
        args.push('--eci');
    }
    if (options.eci === false) {
        args.push('--no-eci');
    }
    if (options.gs1) {
        args.push('--gs1');
    }
    if (options.gs1Strict) {
        args.push('--gs1-strict');
    }
    if (options.gs1Check === false) {
        args.push('--gs1-no-check');
    }
    if (options.aim !== undefined) {
        args.push('--aim', options.aim);
    }
    if (options.margin !== undefined) {
        args.push('-m', String(options.margin));
    }
    if (options.scale !== undefined) {
        args.push('-s', String(options.scale));
    }
    if (options.invert) {
        args.push('-i');
    }
    if (options.color && options.color.dark) {
        args.push('--foreground', options.color.dark.replace('#', ''));
    }
    if (options.color && options.color.light) {
        args.push('--background', options.color.light.replace('#', ''));
    }
    return args;
}

// qr-encode's output for the text (on standard input) as `type`.
export function runQrEncode(text, options, type, env = {}) {
    const input = typeof text === 'string' ? Buffer.from(text, 'utf8') : Buffer.from(text);
    const result = spawnSync(qrEncode, ['-t', type, ...commandLine(options), '-o', '-'], {
        input, env: { ...process.env, ...env }, maxBuffer: 1 << 26,
    });
    return { status: result.status, stdout: result.stdout,
        stderr: result.stderr.toString().replace(/^qr-encode: /, '').trim() };
}

// A seeded generator (mulberry32): the same table on every run.
export function seeded(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// The pixels of a 1-bit PNG without filters (as libpng and the package
// write it): width, height and the colour of each pixel as 0xRRGGBBAA.
export function pngPixels(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 8;
    let width = 0;
    let height = 0;
    let type = 0;
    let palette = [];
    let alpha = [];
    const idat = [];
    while (at < bytes.length) {
        const length = view.getUint32(at);
        const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (name === 'IHDR') {
            width = view.getUint32(at + 8);
            height = view.getUint32(at + 12);
            if (body[8] !== 1) {
                throw new Error('not a 1-bit PNG');
            }
            type = body[9];
        } else if (name === 'PLTE') {
            palette = [0, 1].map((i) => ((body[3 * i] << 24) | (body[3 * i + 1] << 16) | (body[3 * i + 2] << 8)) >>> 0);
        } else if (name === 'tRNS') {
            alpha = [body[0], body[1]];
        } else if (name === 'IDAT') {
            idat.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const stride = 1 + Math.ceil(width / 8);
    const pixels = new Uint32Array(width * height);
    for (let y = 0; y < height; ++y) {
        if (raw[y * stride] !== 0) {
            throw new Error('a filtered PNG row');
        }
        for (let x = 0; x < width; ++x) {
            const bit = (raw[y * stride + 1 + (x >> 3)] >> (7 - (x & 7))) & 1;
            pixels[y * width + x] = type === 3
                ? (palette[bit] | (alpha.length ? alpha[bit] : 0xff)) >>> 0
                : bit ? 0xffffffff : 0x000000ff;
        }
    }
    return { width, height, pixels };
}

// zxing-wasm's reading of each image file: an array of symbols a file.
export function readImages(paths) {
    const result = spawnSync(process.execPath, [reader, ...paths], { encoding: 'utf8' });
    if (result.status !== 0) {
        throw new Error(`read.mjs failed: ${result.stderr}`);
    }
    return result.stdout.trim().split('\n').map((line) => JSON.parse(line));
}
