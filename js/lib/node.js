// node.js - the Node entry (ES module; scripts/build.mjs bundles it into
// dist/node.js and, for require(), dist/node.cjs, beside the modules): the
// module compiled and instantiated synchronously at load, so create() is a
// plain function, the GS1 check (gs1.wasm) likewise when gs1: true first
// asks for it; PNG through node:zlib; toFile and toBuffer.
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { deflateSync, constants } from 'node:zlib';
import {
    useModule, useGs1Module, isGs1Ready, create, createSequence, symbolFor, drawText, pictureOptions, pngScanlines,
    pngFile, withCallback, settle,
} from './core.js';

function load(name) {
    const path = fileURLToPath(new URL(`./${name}`, import.meta.url));
    return new WebAssembly.Instance(new WebAssembly.Module(readFileSync(path))).exports;
}
useModule(load('qr.wasm'));
useGs1Module(() => load('gs1.wasm'));

export { create, createSequence };

// Loaded already: for code written for browsers too.
export function ready() {
    return Promise.resolve();
}

// Loads the GS1 check now rather than at the first gs1: true.
export function readyGs1() {
    if (!isGs1Ready()) {
        useGs1Module(load('gs1.wasm'));
    }
    return Promise.resolve();
}

// The PNG of a symbol, compressed as png.cpp has zlib compress it (level
// 4, memory level 4, Z_FILTERED).
function png(symbol, options) {
    const o = pictureOptions(symbol, options);
    const lines = pngScanlines(symbol, o);
    const zlib = deflateSync(lines.raw, { level: 4, memLevel: 4, strategy: constants.Z_FILTERED });
    return Buffer.from(pngFile(lines, o, zlib));
}

export function toString(text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 2);
    return settle(cb, () => drawText(symbolFor(list[0], list[1]), list[1]));
}

// The PNG as a data URL (type 'image/png', the only one).
export function toDataURL(text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 2);
    return settle(cb, () => dataURL(list[0], list[1]));
}

function dataURL(text, options) {
    const type = options && options.type;
    if (type !== undefined && type !== 'image/png') {
        throw new RangeError(`type takes "image/png", not "${type}"`);
    }
    return `data:image/png;base64,${png(symbolFor(text, options), options).toString('base64')}`;
}

// The PNG (or, with type 'svg' or 'utf8', that text) as a Buffer.
export function toBuffer(text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 2);
    return settle(cb, () => bufferOf(list[0], list[1], list[1] && list[1].type));
}

function bufferOf(text, options, type) {
    const symbol = symbolFor(text, options);
    if (type === undefined || type === 'png' || type === 'image/png') {
        return png(symbol, options);
    }
    return Buffer.from(drawText(symbol, { ...options, type }));
}

// The type a file name's extension asks for: .png, .svg, .txt (utf8).
function typeForPath(path, options) {
    if (options && options.type !== undefined) {
        return options.type;
    }
    const match = /\.([A-Za-z0-9]+)$/.exec(path.replace(/^.*\//, ''));
    const extension = match ? match[1].toLowerCase() : '';
    const types = { png: 'png', svg: 'svg', txt: 'utf8' };
    if (!(extension in types)) {
        throw new RangeError(`toFile: the file name ${JSON.stringify(path)} names no type: ` +
            'give one of .png, .svg, .txt (utf8), or options.type');
    }
    return types[extension];
}

export function toFile(path, text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 3);
    return settle(cb, () => {
        if (typeof list[0] !== 'string') {
            throw new TypeError(`path must be a string, not ${typeof list[0]}`);
        }
        const type = typeForPath(list[0], list[2]);
        writeFileSync(list[0], bufferOf(list[1], list[2], type));
    });
}
