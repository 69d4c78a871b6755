// Reads QR Code, Micro QR and rMQR symbols in images with zxing-wasm, offline:
// the reader's .wasm file is loaded from node_modules, never fetched.
//
//   node read.mjs [--pure | --not-pure] [--empty] IMAGE...
//
// IMAGE is a binary PGM (P5, 8-bit grey: raw pixels with a small header) or
// any file zxing-wasm reads itself (PNG, ...). For each image, one line of
// JSON: an array with one flat object per symbol found, holding only strings
// and integers: format, version ("5", "M2", "R13x77"), ecLevel, bytes (hex),
// text, contentType, symbologyIdentifier, hasECI, sequenceSize,
// sequenceIndex, sequenceId.
//
// By default each image is read as a pure image (one symbol, upright, as
// zxing-wasm 3.1 needs for Micro QR and rMQR) and, when that finds nothing,
// read again by the general detector. zxing-wasm drops a symbol that holds
// no data as invalid; --empty reports it too, when it was read without error.
// Exit status: 0 when every image was
// read (whether or not it held a symbol), 2 on a usage error or an image that
// cannot be read; the message goes to standard error.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { prepareZXingModule, readBarcodes } from "zxing-wasm/reader";

const here = dirname(fileURLToPath(import.meta.url));
const FORMATS = ["QRCode", "MicroQRCode", "RMQRCode"];

// The reader module with its .wasm bytes given directly: no locateFile, so
// no network and no path guessing.
async function loadReader() {
  const require = createRequire(join(here, "package.json"));
  const wasmPath = require.resolve("zxing-wasm/reader/zxing_reader.wasm");
  await prepareZXingModule({
    overrides: { wasmBinary: readFileSync(wasmPath) },
    fireImmediately: true,
  });
}

// A binary PGM (P5, maxval 255) as RGBA pixels, the form zxing-wasm takes
// for raw images; null when the file is not one.
function pgmToImageData(file) {
  const header = file.subarray(0, Math.min(file.length, 64)).toString("latin1");
  const m = /^P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s/.exec(header);
  if (!m) return null;
  const width = Number(m[1]), height = Number(m[2]);
  if (Number(m[3]) !== 255) throw new Error("only 8-bit PGM (maxval 255) is read");
  const start = m[0].length;
  if (file.length < start + width * height) throw new Error("PGM shorter than its header says");
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const v = file[start + i];
    data[4 * i] = data[4 * i + 1] = data[4 * i + 2] = v;
    data[4 * i + 3] = 255;
  }
  return { width, height, data, colorSpace: "srgb" };
}

// One symbol as a flat object of strings and integers.
function describe(r) {
  return {
    format: r.format,
    version: r.version,
    ecLevel: r.ecLevel,
    bytes: Buffer.from(r.bytes).toString("hex"),
    text: r.text,
    contentType: r.contentType,
    symbologyIdentifier: r.symbologyIdentifier,
    hasECI: r.hasECI ? 1 : 0,
    sequenceSize: r.sequenceSize,
    sequenceIndex: r.sequenceIndex,
    sequenceId: r.sequenceId,
  };
}

async function readImage(path, pureModes, empty) {
  const file = readFileSync(path);
  const input = pgmToImageData(file) ?? new Uint8Array(file);
  for (const isPure of pureModes) {
    const options = { formats: FORMATS, isPure, tryHarder: true, returnErrors: empty };
    const found = (await readBarcodes(input, options)).filter(
      (r) => r.isValid || (r.error === "" && r.bytes.length === 0),
    );
    if (found.length > 0) return found.map(describe);
  }
  return [];
}

async function main(args) {
  let pureModes = [true, false];
  let empty = false;
  const images = [];
  for (const a of args) {
    if (a === "--pure") pureModes = [true];
    else if (a === "--not-pure") pureModes = [false];
    else if (a === "--empty") empty = true;
    else if (a.startsWith("--")) throw new Error(`unknown option ${a}`);
    else images.push(a);
  }
  if (images.length === 0) throw new Error("usage: node read.mjs [--pure | --not-pure] [--empty] IMAGE...");
  await loadReader();
  for (const path of images) {
    process.stdout.write(JSON.stringify(await readImage(path, pureModes, empty)) + "\n");
  }
}

main(process.argv.slice(2)).catch((e) => {
  process.stderr.write(`read.mjs: ${e.message}\n`);
  process.exit(2);
});
