// build.mjs - `npm run build`: compiles the engine (../src), the GS1 check
// of the text layer (../layers/text/gs1.cpp) and wasm/qr_wasm.cpp to
// wasm32 with Debian's clang and lld, into dist/qr.wasm; writes the
// CommonJS forms of lib/core.js and lib/node.js (dist/core.cjs, node.cjs). No C library and no
// runtime: wasm/include holds the three C++ headers the sources include.
// CLANG and WASM_LD name other tools (defaults clang-14 and wasm-ld-14).
// --license (npm pack's prepack) copies the project's LICENSE beside, for
// the tarball.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
    writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const pkg = resolve(here, '..');
const root = resolve(pkg, '..');
const clang = process.env.CLANG || 'clang-14';
const wasmLd = process.env.WASM_LD || 'wasm-ld-14';

// The engine is every source of its stage folders (src/CMakeLists.txt's
// lists; legacy/ is the fixed system's edge and stays out): read from the
// tree, so that a source split or added there is built here too.
const engine = ['api', 'data', 'ecc', 'families', 'layout'].flatMap((stage) =>
    readdirSync(join(root, 'src', stage)).filter((f) => f.endsWith('.cpp')).sort()
        .map((f) => join(root, 'src', stage, f)));
const sources = [...engine, join(root, 'layers/text/gs1.cpp'), join(pkg, 'wasm/qr_wasm.cpp')];
const includes = ['include', 'src/support', 'src/data', 'src/ecc', 'src/layout', 'src/families',
    'src/api', 'layers/text'].map((d) => `-I${join(root, d)}`);
const flags = ['--target=wasm32', '-std=c++17', '-Os', '-mbulk-memory', '-ffreestanding',
    '-nostdlib', '-nostdinc++', `-isystem${join(pkg, 'wasm/include')}`, '-fno-exceptions',
    '-fno-rtti', '-ffunction-sections', '-fdata-sections', '-DQR_WITH_MICRO=1',
    '-DQR_WITH_RMQR=1', '-DNDEBUG', ...includes];

const work = mkdtempSync(join(tmpdir(), 'qr-wasm-'));
try {
    const objects = sources.map((source, i) => {
        const object = join(work, `${i}.o`);
        // The GS1 check runs once a text: compiled for size alone.
        const level = source.endsWith('gs1.cpp') ? ['-Oz'] : [];
        execFileSync(clang, [...flags, ...level, '-c', source, '-o', object], { stdio: 'inherit' });
        return object;
    });
    mkdirSync(join(pkg, 'dist'), { recursive: true });
    const out = join(pkg, 'dist', 'qr.wasm');
    execFileSync(wasmLd, ['--no-entry', '--gc-sections', '--strip-all', '-z', 'stack-size=32768',
        '--initial-memory=131072', '--max-memory=131072', ...objects, '-o', out],
    { stdio: 'inherit' });
    console.log(`dist/qr.wasm: ${statSync(out).size} bytes`);
} finally {
    rmSync(work, { recursive: true, force: true });
}

// The CommonJS form of one of lib/'s modules, which use only these forms:
// `import { a, b } from 'x';` over lines, `export function`, `export const`,
// `export { a, b };` and import.meta.url.
function commonJs(name) {
    let source = readFileSync(join(pkg, 'lib', `${name}.js`), 'utf8');
    const names = [];
    source = source.replace(/^import \{([^}]*)\} from '([^']*)';$/gms, (_, list, from) =>
        `const {${list.replace(/ as /g, ': ')}} = require('${from.replace(/\.js$/, '.cjs')}');`);
    source = source.replace(/^export \{([^}]*)\};$/gm, (_, list) => {
        names.push(...list.split(',').map((n) => n.trim()).filter(Boolean));
        return '';
    });
    source = source.replace(/^export ((?:async )?function|const) (\w+)/gm, (_, kind, n) => {
        names.push(n);
        return `${kind} ${n}`;
    });
    if (/^(import|export) /m.test(source)) {
        throw new Error(`lib/${name}.js: a form commonJs() does not convert`);
    }
    source = source.replace(/import\.meta\.url/g, "require('node:url').pathToFileURL(__filename)");
    const header = `// dist/${name}.cjs - written by scripts/build.mjs from lib/${name}.js.\n'use strict';\n`;
    writeFileSync(join(pkg, 'dist', `${name}.cjs`),
        `${header}${source}\nmodule.exports = { ${names.join(', ')} };\n`);
}

commonJs('core');
commonJs('node');

if (process.argv.includes('--license')) {
    copyFileSync(join(root, 'LICENSE'), join(pkg, 'LICENSE'));
}
