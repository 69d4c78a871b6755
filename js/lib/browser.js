// browser.js - the browser entry (ES module; scripts/build.mjs bundles it
// into dist/browser.js, beside the modules): `await ready()` (or any async
// call) fetches and compiles qr.wasm, since browsers refuse synchronous
// compiles of more than 4 KB on the main thread; create() is synchronous
// after that. The GS1 check, gs1.wasm, is fetched by `await readyGs1()` or
// by an async call with gs1: true. PNG through CompressionStream, else
// stored deflate blocks.
import {
    useModule, useGs1Module, isReady, isGs1Ready, create, createSequence, symbolFor, drawText, pictureOptions, pngScanlines,
    pngFile, zlibStored, base64, withCallback, settle,
} from './core.js';

let loading = null;
let loadingGs1 = null;

// Loads the module once: from `source` (a URL, Response, ArrayBuffer or
// WebAssembly.Module) or, by default, qr.wasm beside this file in dist/.
export function ready(source) {
    if (loading === null) {
        loading = instantiate(source === undefined ? new URL('./qr.wasm', import.meta.url) : source)
            .then((exports) => useModule(exports));
        loading.catch(() => { loading = null; });
    }
    return loading;
}

// Loads the GS1 check once, as ready() the module: by default gs1.wasm.
export function readyGs1(source) {
    if (loadingGs1 === null) {
        loadingGs1 = instantiate(source === undefined ? new URL('./gs1.wasm', import.meta.url) : source)
            .then((exports) => useGs1Module(exports));
        loadingGs1.catch(() => { loadingGs1 = null; });
    }
    return loadingGs1;
}

// What an async call needs: the module, and the GS1 check for gs1: true.
async function readyFor(options) {
    await ready();
    if (options && options.gs1 === true) {
        await readyGs1();
    }
}

async function instantiate(source) {
    if (source instanceof WebAssembly.Module) {
        return (await WebAssembly.instantiate(source)).exports;
    }
    if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
        return (await WebAssembly.instantiate(source)).instance.exports;
    }
    const response = source instanceof Response ? source : await fetch(source);
    if (!response.ok) {
        throw new Error(`the WebAssembly module could not be fetched: HTTP ${response.status}`);
    }
    return (await WebAssembly.instantiate(await response.arrayBuffer())).instance.exports;
}

export { create, createSequence };

async function zlibOf(raw) {
    if (typeof CompressionStream === 'undefined') {
        return zlibStored(raw);
    }
    const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function pngOf(text, options) {
    await readyFor(options);
    const symbol = symbolFor(text, options);
    const o = pictureOptions(symbol, options);
    const lines = pngScanlines(symbol, o);
    return pngFile(lines, o, await zlibOf(lines.raw));
}

export function toString(text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 2);
    return settle(cb, async () => {
        await readyFor(list[1]);
        return drawText(symbolFor(list[0], list[1]), list[1]);
    });
}

export function toDataURL(text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 2);
    return settle(cb, async () => `data:image/png;base64,${base64(await pngOf(list[0], list[1]))}`);
}

// Draws the symbol on a canvas, sized to its pixels (npm qrcode's toCanvas).
export function toCanvas(canvas, text, options, callback) {
    const { list, callback: cb } = withCallback(arguments, 3);
    return settle(cb, async () => {
        await readyFor(list[2]);
        const target = list[0];
        if (!target || typeof target.getContext !== 'function') {
            throw new TypeError('toCanvas needs a canvas element');
        }
        const symbol = symbolFor(list[1], list[2]);
        const o = pictureOptions(symbol, list[2]);
        const m = symbol.modules;
        target.width = (m.width + 2 * o.margin) * o.scale;
        target.height = (m.height + 2 * o.margin) * o.scale;
        const context = target.getContext('2d');
        const css = (c) => `#${c.toString(16).padStart(8, '0')}`; // #rrggbbaa
        context.clearRect(0, 0, target.width, target.height);
        context.fillStyle = css(o.invert ? o.foreground : o.background);
        context.fillRect(0, 0, target.width, target.height);
        context.fillStyle = css(o.invert ? o.background : o.foreground);
        for (let y = 0; y < m.height; ++y) {
            for (let x = 0; x < m.width; ++x) {
                if (m.data[y * m.width + x] === 1) {
                    context.fillRect((x + o.margin) * o.scale, (y + o.margin) * o.scale, o.scale, o.scale);
                }
            }
        }
        return target;
    });
}

export { isReady, isGs1Ready };
