// build.mjs - `npm run build` (after `npm ci`, for esbuild and terser): compiles the
// engine (../src) and wasm/qr_wasm.cpp to wasm32 with Debian's clang and lld
// into dist/qr.wasm, the GS1 check of the text layer (../layers/text/gs1.cpp)
// and wasm/gs1_wasm.cpp into dist/gs1.wasm, shrinks both with binaryen's
// wasm-opt (and joins the data segments it splits); bundles and minifies
// lib/ with esbuild into the entries
// dist/browser.js, dist/node.js (ES modules) and dist/node.cjs (CommonJS).
// No C library and no runtime: wasm/include holds the three C++ headers the
// sources include, wasm/libc.cpp the functions they call. CLANG, WASM_LD and
// WASM_OPT name other tools (defaults clang-14, wasm-ld-14, wasm-opt).
// --license (npm pack's prepack) copies the project's LICENSE beside, for
// the tarball.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildSync } from 'esbuild';
import { minify } from 'terser';

const here = dirname(fileURLToPath(import.meta.url));
const pkg = resolve(here, '..');
const root = resolve(pkg, '..');
const clang = process.env.CLANG || 'clang-14';
const wasmLd = process.env.WASM_LD || 'wasm-ld-14';
const wasmOpt = process.env.WASM_OPT || 'wasm-opt';

// The engine is every source of its stage folders (src/CMakeLists.txt's
// lists; legacy/ is the fixed system's edge and stays out): read from the
// tree, so that a source split or added there is built here too.
const engine = ['api', 'data', 'ecc', 'families', 'layout'].flatMap((stage) =>
    readdirSync(join(root, 'src', stage)).filter((f) => f.endsWith('.cpp')).sort()
        .map((f) => join(root, 'src', stage, f)));
const includes = ['include', 'src/support', 'src/data', 'src/ecc', 'src/layout', 'src/families',
    'src/api', 'layers/text'].map((d) => `-I${join(root, d)}`);
const flags = ['--target=wasm32', '-std=c++17', '-flto', '-mbulk-memory', '-ffreestanding', '-nostdlib',
    '-nostdinc++', `-isystem${join(pkg, 'wasm/include')}`, '-fno-exceptions', '-fno-rtti',
    '-ffunction-sections', '-fdata-sections', '-DQR_WITH_MICRO=1', '-DQR_WITH_RMQR=1', '-DNDEBUG',
    // The tables of GF(256) and the generators computed by the module's init
    // instead of stored: qr.wasm's gzip about 1 KB smaller.
    '-DQR_TABLES_AT_LOAD=1',
    ...includes];
const libc = join(pkg, 'wasm/libc.cpp');
// Both for size: -Oz, link-time optimisation, then wasm-opt. -Os for the
// mask choice (the penalty of eight masks) made create() a fifth faster
// but qr.wasm 687 bytes (gzip) larger; -Oz keeps the speed goals (create 23x
// npm qrcode, toDataURL 21x: docs/javascript.md).
const modules = [
    { name: 'qr.wasm', memory: 131072, sources: [...engine, join(pkg, 'wasm/qr_wasm.cpp'), libc] },
    { name: 'gs1.wasm', memory: 131072,
        sources: [join(root, 'layers/text/gs1.cpp'), join(pkg, 'wasm/gs1_wasm.cpp'), libc] },
];

// LEB128 reading (value and the position after it) and writing, and a
// module as its sections and back.
const uleb = (bytes, at) => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
        const byte = bytes[at++];
        value += (byte & 0x7f) * 2 ** shift;
        if (byte < 0x80) {
            return [value, at];
        }
    }
};
const leb = (value, signed) => {
    const out = [];
    for (;;) {
        const byte = value & 0x7f;
        value = signed ? value >> 7 : value >>> 7;
        if (signed ? (value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40) : value === 0) {
            return [...out, byte];
        }
        out.push(byte | 0x80);
    }
};
function sectionsOf(module) {
    const sections = [];
    for (let at = 8; at < module.length;) {
        const [size, body] = uleb(module, at + 1);
        sections.push({ id: module[at], body: module.subarray(body, body + size) });
        at = body + size;
    }
    return sections;
}
function moduleOf(header, sections) {
    const parts = [header];
    for (const s of sections) {
        parts.push(Uint8Array.of(s.id, ...leb(s.body.length, false)), s.body);
    }
    return Buffer.concat(parts);
}

// wasm-opt splits the data (the engine's tables) into a segment for each
// run between zeros, which the zeroed memory need not be given; under gzip
// a segment's header costs more than a short run of zeros (qr.wasm: 53
// segments; joined, 174 bytes gzip less). This joins the module's active
// segments where fewer than 64 zeros part them.
function joinDataSegments(module) {
    const sections = sectionsOf(module);
    const data = sections.find((s) => s.id === 11);
    if (data === undefined) {
        return module;
    }
    const segments = [];
    let [count, at] = uleb(data.body, 0);
    for (; count > 0; --count) {
        // Only `i32.const offset; end` into memory 0 (flag 0) is joined.
        if (data.body[at] !== 0 || data.body[at + 1] !== 0x41) {
            return module;
        }
        const [offset, end] = uleb(data.body, at + 2);
        if ((data.body[end - 1] & 0x40) !== 0 || data.body[end] !== 0x0b) {
            return module; // a negative offset (as signed LEB128), or not one instruction
        }
        const [length, bytes] = uleb(data.body, end + 1);
        segments.push({ offset, bytes: data.body.subarray(bytes, bytes + length) });
        at = bytes + length;
    }
    const joined = [];
    for (const s of segments.sort((a, b) => a.offset - b.offset)) {
        const last = joined[joined.length - 1];
        if (last !== undefined && s.offset - (last.offset + last.bytes.length) < 64) {
            last.bytes = [...last.bytes, ...new Uint8Array(s.offset - last.offset - last.bytes.length), ...s.bytes];
        } else {
            joined.push({ offset: s.offset, bytes: [...s.bytes] });
        }
    }
    data.body = Uint8Array.from([...leb(joined.length, false), ...joined.flatMap((s) =>
        [0, 0x41, ...leb(s.offset, true), 0x0b, ...leb(s.bytes.length, false), ...s.bytes])]);
    const dataCount = sections.find((s) => s.id === 12);
    if (dataCount !== undefined) {
        dataCount.body = Uint8Array.from(leb(joined.length, false));
    }
    return moduleOf(module.subarray(0, 8), sections);
}

// The module's export "init" (the tables that QR_TABLES_AT_LOAD computes)
// made its start function, which instantiation runs before anything else
// can be called: no export and no call in the wrapper (qr.wasm only).
function initAsStart(module) {
    const sections = sectionsOf(module);
    const exports = sections.find((s) => s.id === 7);
    let [count, at] = uleb(exports.body, 0);
    const kept = [];
    let start = -1;
    for (; count > 0; --count) {
        const from = at;
        const [length, name] = uleb(exports.body, at);
        const kind = exports.body[name + length];
        const [index, end] = uleb(exports.body, name + length + 1);
        if (kind === 0 && Buffer.from(exports.body.subarray(name, name + length)).toString() === 'init') {
            start = index;
        } else {
            kept.push(...exports.body.subarray(from, end));
        }
        at = end;
    }
    if (start < 0) {
        return module;
    }
    exports.body = Uint8Array.from([...leb(uleb(exports.body, 0)[0] - 1, false), ...kept]);
    sections.splice(sections.indexOf(exports) + 1, 0, { id: 8, body: Uint8Array.from(leb(start, false)) });
    return moduleOf(module.subarray(0, 8), sections);
}

mkdirSync(join(pkg, 'dist'), { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'qr-wasm-'));
try {
    for (const m of modules) {
        const objects = m.sources.map((source, i) => {
            const object = join(work, `${m.name}.${i}.o`);
            execFileSync(clang, [...flags, '-Oz', '-c', source, '-o', object], { stdio: 'inherit' });
            return object;
        });
        const out = join(pkg, 'dist', m.name);
        execFileSync(wasmLd, ['--no-entry', '--gc-sections', '--strip-all', '-z', 'stack-size=32768',
            `--initial-memory=${m.memory}`, `--max-memory=${m.memory}`, ...objects, '-o', out],
        { stdio: 'inherit' });
        // The memory is the module's own (zero at the start) and nothing
        // reads below the data at 1024: binaryen may use both to fold
        // addresses; the features come before the passes, which use them.
        // Flattening and re-looping the control flow first, and -Oz twice,
        // make qr.wasm 110 bytes (gzip) smaller than -Oz alone.
        execFileSync(wasmOpt, ['--enable-bulk-memory', '--low-memory-unused', '--zero-filled-memory',
            '--strip-debug', '--strip-producers', '--flatten', '--rereloop', '-Oz', '-Oz', out, '-o', out],
        { stdio: 'inherit' });
        writeFileSync(out, initAsStart(joinDataSegments(readFileSync(out))));
        console.log(`dist/${m.name}: ${statSync(out).size} bytes`);
    }
} finally {
    rmSync(work, { recursive: true, force: true });
}

// The entries, each with lib/core.js bundled in. The CommonJS form has no
// import.meta.url: the file's own URL stands for it.
const entries = [
    { from: 'browser.js', to: 'browser.js', format: 'esm', platform: 'browser' },
    { from: 'node.js', to: 'node.js', format: 'esm', platform: 'node' },
    { from: 'node.js', to: 'node.cjs', format: 'cjs', platform: 'node',
        define: { 'import.meta.url': 'importMetaUrl' },
        banner: { js: "var importMetaUrl=require('node:url').pathToFileURL(__filename).href;" } },
];
// esbuild bundles and minifies; terser, three passes over esbuild's output,
// makes dist/browser.js another 174 bytes (gzip) smaller.
for (const { from, to, ...options } of entries) {
    const out = join(pkg, 'dist', to);
    buildSync({ entryPoints: [join(pkg, 'lib', from)], outfile: out, bundle: true,
        minify: true, target: 'es2020', logLevel: 'warning', ...options });
    const { code } = await minify(readFileSync(out, 'utf8'), { module: options.format === 'esm',
        compress: { passes: 3 }, mangle: true, ecma: 2020 });
    writeFileSync(out, code);
    console.log(`dist/${to}: ${statSync(out).size} bytes`);
}

if (process.argv.includes('--license')) {
    copyFileSync(join(root, 'LICENSE'), join(pkg, 'LICENSE'));
}
