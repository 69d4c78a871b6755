// bad_input.test.js - every option at and past its range, texts of the
// wrong type, a lone surrogate and huge texts end in a TypeError or
// RangeError naming the cause, never a trap or a hang; the module's memory
// does not grow over 100,000 calls.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import * as QR from '../dist/node.js';

const refused = [
    [() => QR.create(42), TypeError, /text must be a string or a Uint8Array, not number/],
    [() => QR.create(null), TypeError, /not null/],
    [() => QR.create({}), TypeError, /not object/],
    [() => QR.create('a\uD800b'), RangeError, /lone surrogate \(U\+D800\) at index 1/],
    [() => QR.create('a\uDC00'), RangeError, /lone surrogate \(U\+DC00\) at index 1/],
    [() => QR.create('\uD83D'), RangeError, /lone surrogate/],
    [() => QR.create('x', 'M'), TypeError, /options must be an object/],
    [() => QR.create('x', { errorCorrectionLevel: 'X' }), RangeError, /errorCorrectionLevel takes L, M, Q or H/],
    [() => QR.create('x', { errorCorrectionLevel: 1 }), TypeError, /errorCorrectionLevel must be a string/],
    [() => QR.create('x', { version: 0 }), RangeError, /version takes a whole number from 1 to 40, not 0/],
    [() => QR.create('x', { version: 41 }), RangeError, /from 1 to 40, not 41/],
    [() => QR.create('x', { version: 1.5 }), RangeError, /not 1.5/],
    [() => QR.create('x', { version: 'M5' }), RangeError, /version takes a version 1 to 40, M1 to M4/],
    [() => QR.create('x', { version: 'R7x44' }), RangeError, /not "R7x44"/],
    [() => QR.create('x', { version: 5, family: 'micro' }), RangeError, /from 1 to 4, not 5/],
    [() => QR.create('x', { version: 33, family: 'rmqr' }), RangeError, /from 1 to 32, not 33/],
    [() => QR.create('x', { version: 'M2', family: 'qr' }), RangeError, /ask for different symbols/],
    [() => QR.create('x', { maskPattern: -1 }), RangeError, /maskPattern takes a whole number from 0 to 7, not -1/],
    [() => QR.create('x', { maskPattern: 8 }), RangeError, /not 8/],
    [() => QR.create('x', { maskPattern: '1' }), TypeError, /maskPattern must be a number/],
    [() => QR.create('1', { family: 'micro', maskPattern: 4 }), RangeError, /Micro QR has masks 0 to 3, not 4/],
    [() => QR.create('1', { family: 'micro', errorCorrectionLevel: 'H' }), RangeError, /Micro QR has levels L, M and Q, not H/],
    [() => QR.create('1', { family: 'rmqr', errorCorrectionLevel: 'L' }), RangeError, /rMQR has levels M and H, not L/],
    [() => QR.create('1', { family: 'rmqr', maskPattern: 1 }), RangeError, /rMQR has one mask, 0, not 1/],
    [() => QR.create('1', { family: 'square' }), RangeError, /family takes "qr", "micro" or "rmqr"/],
    [() => QR.create('1', { family: 'micro', eci: true }), RangeError, /Micro QR cannot name a character set/],
    [() => QR.create('1', { family: 'micro', gs1: true }), RangeError, /Micro QR cannot carry GS1 data/],
    [() => QR.create('1', { eci: 'yes' }), TypeError, /eci must be true, false or "auto"/],
    [() => QR.create('1', { boost: 1 }), TypeError, /boost must be true or false/],
    [() => QR.create('1', { gs1: true, eci: true }), RangeError, /gs1 and eci exclude each other/],
    [() => QR.create('1', { gs1: true, aim: '01' }), RangeError, /gs1 and aim exclude each other/],
    [() => QR.create('1', { aim: '123' }), RangeError, /aim takes an application indicator/],
    [() => QR.create('(01)12345', { gs1: true }), RangeError, /^GS1: /],
    [() => QR.create('(01)09501101530004', { gs1: true }), RangeError, /^GS1: .*check digit/i],
    [() => QR.create('(02)09501101530003', { gs1: true, gs1Strict: true }), RangeError, /^GS1: GS1 AI \(02\): requires \(37\) with it$/],
    [() => QR.create('9'.repeat(7090), { errorCorrectionLevel: 'L' }), RangeError, /text too long: 7090 bytes, and a version 40 symbol at level L holds at most 2953 bytes \(7089 digits\)/],
    [() => QR.create('x'.repeat(2000), { errorCorrectionLevel: 'H' }), RangeError, /; level M holds it \(errorCorrectionLevel: 'M'\)$/],
    [() => QR.create('漢'.repeat(2000), { errorCorrectionLevel: 'H' }), RangeError, /text too long: 2000 characters, and a version 40 symbol at level H holds the first \d+ of them/],
    [() => QR.create('x'.repeat(1e6)), RangeError, /text too long/],
    [() => QR.create(new Uint8Array(1e6)), RangeError, /text too long/],
    [() => QR.create('abcdefghijklmnopqrstuvwxyz', { family: 'micro' }), RangeError, /more than a Micro QR symbol \(M1 to M4\) holds at level M/],
    [() => QR.create('x'.repeat(400), { version: 'R7x43' }), RangeError, /more than that rMQR size holds/],
    [() => QR.createSequence('x'.repeat(40000)), RangeError, /text too long/],
    [() => QR.createSequence('x', { family: 'micro' }), RangeError, /createSequence needs QR Code symbols, not Micro QR/],
];

test('bad input throws an Error that names the cause', () => {
    for (const [call, type, message] of refused) {
        assert.throws(call, (error) => error instanceof type && message.test(error.message),
            `${call.toString()}`);
    }
});

test('picture options at and past their range', async () => {
    const ok = [{ margin: 0 }, { margin: 100 }, { scale: 1 }, { scale: 100 }, { width: 10 }];
    for (const options of ok) {
        await QR.toString('x', { ...options, type: 'svg' });
    }
    const bad = [
        [{ margin: -1 }, RangeError, /margin takes a whole number from 0 to 100, not -1/],
        [{ margin: 101 }, RangeError, /not 101/],
        [{ scale: 0 }, RangeError, /scale takes a whole number from 1 to 100, not 0/],
        [{ scale: 101 }, RangeError, /not 101/],
        [{ color: { dark: 'black' } }, RangeError, /color.dark takes a colour/],
        [{ color: { light: 12 } }, TypeError, /color.light must be a string/],
        [{ type: 'png' }, RangeError, /type takes "svg", "utf8" or "terminal"/],
    ];
    for (const [options, type, message] of bad) {
        await assert.rejects(QR.toString('x', options), (e) => e instanceof type && message.test(e.message),
            JSON.stringify(options));
    }
    await assert.rejects(QR.toFile('/tmp/x.gif', 'x'), /names no type/);
    await assert.rejects(QR.toDataURL('\uD800'), RangeError);
    // Callbacks, as npm qrcode takes them.
    await new Promise((resolve) => QR.toString('x', { margin: -1 }, (error, value) => {
        assert.ok(error instanceof RangeError);
        assert.equal(value, undefined);
        resolve();
    }));
    await new Promise((resolve) => QR.toString('x', (error, value) => {
        assert.equal(error, null);
        assert.match(value, /\u2588/);
        resolve();
    }));
});

test('the module\'s memory does not grow over 100,000 calls', () => {
    const require = createRequire(import.meta.url);
    const { readFileSync } = require('node:fs');
    const { WebAssembly: W } = globalThis;
    const module = new W.Module(readFileSync(new URL('../dist/qr.wasm', import.meta.url)));
    const memory = new W.Instance(module).exports.memory;
    assert.equal(memory.grow.length, 1);
    // The module declares its largest memory: it cannot grow at all.
    const descriptor = W.Module.exports(module).find((e) => e.name === 'memory');
    assert.equal(descriptor.kind, 'memory');
    const before = memory.buffer.byteLength;
    assert.throws(() => memory.grow(1), RangeError);
    assert.equal(memory.buffer.byteLength, before);
    for (let i = 0; i < 100000; ++i) {
        try {
            QR.create(i % 3 === 0 ? `${i}` : i % 3 === 1 ? 'x'.repeat(i % 100) : `漢字${i}`);
            if (i % 1000 === 0) {
                QR.create('x'.repeat(3000), { errorCorrectionLevel: 'H' }); // too long
            }
        } catch (error) {
            assert.ok(error instanceof RangeError);
        }
    }
});

test('seeded texts and options: a symbol or a TypeError or RangeError, never a trap', async () => {
    const { seeded } = await import('./support.js');
    const random = seeded(28);
    const pick = (list) => list[Math.floor(random() * list.length)];
    const values = {
        errorCorrectionLevel: ['L', 'm', 'quartile', 'H', 'X', '', 3],
        version: [1, 40, 41, 0, 'M1', 'M4', 'R7x43', 'R17x139', 'R1x1', -1, 2.5],
        maskPattern: [0, 3, 7, 8, -1],
        family: ['qr', 'micro', 'rmqr', 'x'],
        eci: [true, false, 'auto', 1],
        gs1: [true, false],
        gs1Strict: [true, false],
        gs1Check: [true, false],
        aim: ['01', 'a', '1', '!!'],
        boost: [true, false],
    };
    const pieces = ['(01)09501101530003', '(17)270101', '(10)AB-123', '(02)', '(', ')', '漢字', '😀',
        '\\', '~', 'é', '0123456789', 'ABC', '\u0000', '%', '(00)123456789012345675', '(8200)http://a'];
    for (let i = 0; i < 3000; ++i) {
        const options = {};
        for (const [name, list] of Object.entries(values)) {
            if (random() < 0.25) {
                options[name] = pick(list);
            }
        }
        let text = '';
        const count = Math.floor(random() ** 3 * 400);
        for (let k = 0; k < count; ++k) {
            text += pick(pieces);
        }
        const input = random() < 0.2 ? Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff) : text;
        try {
            const s = QR.create(input, options);
            assert.equal(s.modules.data.length, s.modules.width * s.modules.height);
        } catch (error) {
            assert.ok(error instanceof TypeError || error instanceof RangeError,
                `${JSON.stringify(options)}: ${error.stack}`);
        }
    }
});
