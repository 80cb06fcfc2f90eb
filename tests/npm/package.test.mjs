// The installed package under node --test: read() against the native
// export's records of every sample, exportTo() against its bytes, and the
// errors a caller can make. Run from the folder it was installed into, with
// VARONEL_EXPORT (the native program) and VARONEL_SAMPLES (the .mem files,
// separated by the path delimiter) set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import * as varonel from 'varonel';
import { read, exportTo } from 'varonel';

const EXPORT = process.env.VARONEL_EXPORT;
const SAMPLES = process.env.VARONEL_SAMPLES.split(path.delimiter);
const byName = Object.fromEntries(SAMPLES.map(p => [path.basename(p), p]));

function native(args, cwd) {
  const r = spawnSync(EXPORT, args, { cwd, maxBuffer: 1 << 28 });
  return { stdout: r.stdout, stderr: r.stderr.toString(), status: r.status };
}
const bytesOf = p => new Uint8Array(fs.readFileSync(p));

// The export's flag for an encoding, none for the default.
const flag = encoding => (encoding === undefined ? [] : ['--encoding=' + encoding]);

test('read gives the native records of every sample, in every code page', async () => {
  let currencies = 0;
  for (const p of SAMPLES) {
    for (const encoding of [undefined, 'cp437', 'cp1252', 'utf-8', 'auto']) {
      const lines = native([...flag(encoding), path.basename(p)], path.dirname(p)).stdout
        .toString().split('\n').filter(Boolean);
      const want = lines.map(l => { const r = JSON.parse(l); delete r.file; return r; });
      const got = await read(bytesOf(p), { encoding, name: path.basename(p) });
      // A currency is its exact decimal, the record's own text, as a string.
      got.entries.forEach((e, i) => {
        if (e.type !== 'Y' || e.value === null) return;
        currencies++;
        assert.equal(typeof e.value, 'string');
        assert.ok(lines[i].includes(',"value":' + e.value + ','), `${p}: ${e.name} ${e.value}`);
        assert.equal(Number(e.value), want[i].value);
        want[i].value = e.value;
      });
      assert.deepEqual(got.entries, want, `${p} in ${encoding ?? 'the default'}`);
    }
  }
  assert.ok(currencies > 0, 'no sample has a currency');
});

test('the samples hold every kind as its typed value', async () => {
  const seen = new Set();
  let elements = 0, nulls = 0;
  for (const p of SAMPLES) {
    for (const e of (await read(bytesOf(p))).entries) {
      seen.add(e.type);
      if (e.value === null) nulls++;
      if (e.index) elements++;
      const v = e.value;
      if (v === null) continue;
      const ok = {
        C: typeof v === 'string', N: typeof v === 'number', L: typeof v === 'boolean',
        D: /^-?\d{4,}-\d\d-\d\d$/.test(v), T: /^-?\d{4,}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?$/.test(v),
        Y: typeof v === 'string' && /^-?\d+(\.\d+)?$/.test(v), // a currency exactly, as a decimal
        H: typeof v === 'string',
      }[e.type];
      assert.notEqual(ok, false, `${p}: ${e.name} (${e.type}) = ${JSON.stringify(v)}`);
    }
  }
  for (const t of 'CNDLTAYH') assert.ok(seen.has(t), 'no sample has type ' + t);
  assert.ok(elements > 0 && nulls > 0);
});

test("a file's dialect, code page and verdict, each with its reason", async () => {
  const cases = [
    // sample, encoding given, dialect, code page read in, its reason, verdict's offset
    ['basic.mem', undefined, 'dbase', 'cp437', null, null],
    ['foxpro.mem', 'auto', 'foxpro', 'cp866', /34 of the 34 text bytes/, null],
    ['timestamp.mem', 'cp850', 'harbour', 'cp850', null, null],
    ['broken.mem', 'auto', 'dbase', 'cp437', /no text byte above 0x7F/, 77],
    ['types.mem', 'cp437', 'dbase', 'cp437', null, 8848],
    ['visual.mem', undefined, 'visual-foxpro', 'cp1252', /code-page mark 0x03/, null],
    ['visual.mem', 'cp850', 'visual-foxpro', 'cp850', null, null],
  ];
  for (const [sample, encoding, dialect, page, reason, offset] of cases) {
    const r = await read(bytesOf(byName[sample]), { encoding });
    const what = `${sample} in ${encoding ?? 'the default'}`;
    assert.equal(r.dialect.name, dialect, what);
    assert.match(r.dialect.reason, /\w/);
    assert.equal(r.encoding.name, page, what);
    if (reason) assert.match(r.encoding.reason, reason, what);
    else assert.equal(r.encoding.reason, null, what);
    assert.equal(r.verdict?.offset ?? null, offset, what);
    if (offset !== null) assert.match(r.verdict.reason, /^(not a variable name|an unknown type)$/);
    assert.deepEqual(r.warnings, [], what);
  }
  const empty = await read(new Uint8Array(0));
  assert.deepEqual([empty.entries, empty.verdict], [[], { offset: 0, reason: 'the file is empty' }]);
});

test('exportTo gives the native bytes: every sample, format and code page, and several files at once', async () => {
  const formats = [['jsonl', []], ['json', []], ['csv', []], ['jsonl', ['--wide']], ['json', ['--wide']],
                   ['csv', ['--wide']], ['csv', ['--bom']]];
  for (const [format, extra] of formats) {
    for (const encoding of [undefined, 'cp437', 'cp866', 'auto']) {
      const options = { encoding, wide: extra.includes('--wide'), bom: extra.includes('--bom') };
      const args = ['--format=' + format, ...flag(encoding), ...extra];
      for (const p of SAMPLES) {
        const want = native([...args, path.basename(p)], path.dirname(p)).stdout;
        const got = await exportTo(bytesOf(p), format, { ...options, name: path.basename(p) });
        assert.ok(Buffer.from(got).equals(want), `${p} as ${args.join(' ')}`);
      }
      // Together, named by their paths as the command line gives them.
      const want = native([...args, ...SAMPLES]).stdout;
      const got = await exportTo(SAMPLES.map(p => ({ name: p, bytes: bytesOf(p) })), format, options);
      assert.ok(Buffer.from(got).equals(want), `all samples as ${args.join(' ')}`);
    }
  }
});

test('exportTo streams its output and tells the warnings the export tells', async () => {
  const p = byName['broken.mem'];
  const chunks = [], warnings = [];
  const n = await exportTo(bytesOf(p), 'jsonl', { name: 'broken.mem', onChunk: c => chunks.push(Buffer.from(c)),
                                                  onWarning: w => warnings.push(w) });
  const want = native(['broken.mem'], path.dirname(p));
  assert.ok(Buffer.concat(chunks).equals(want.stdout) && n === want.stdout.length);
  assert.deepEqual(warnings.map(w => 'varonel-export: ' + w + '\n').join(''), want.stderr);
});

test('what a caller gets wrong is refused with its reason', async () => {
  const bytes = bytesOf(byName['basic.mem']);
  await assert.rejects(read(bytes, { encoding: 'klingon' }), { name: 'RangeError', message: /unknown encoding "klingon"/ });
  await assert.rejects(read('basic.mem'), TypeError);
  await assert.rejects(exportTo(bytes, 'xml'), { name: 'TypeError', message: /unknown format "xml"/ });
  await assert.rejects(exportTo([{ bytes }], 'csv'), /file 0 has no name/);
  // A view of part of a buffer is read as that part alone.
  const padded = new Uint8Array(bytes.length + 64);
  padded.set(bytes, 32);
  const view = new DataView(padded.buffer, 32, bytes.length);
  assert.deepEqual((await read(view)).entries, (await read(bytes)).entries);
});

test("the file's name, whatever its characters, is not in its entries", async () => {
  const bytes = bytesOf(byName['foxpro.mem']);
  const plain = await read(bytes);
  for (const name of ['a"b\\c.mem', 'Köln\u007f\u2028.mem', '']) {
    const r = await read(bytes, { name });
    assert.equal(r.file, name);
    assert.deepEqual(r.entries, plain.entries, JSON.stringify(name));
  }
});

test('every name the package exports is declared in its types', () => {
  const dts = fs.readFileSync(path.join('node_modules', 'varonel', 'index.d.ts'), 'utf8');
  const declared = [...dts.matchAll(/^export declare (?:const|function) (\w+)/gm)].map(m => m[1]);
  declared.push(...(/^export default /m.test(dts) ? ['default'] : []));
  assert.deepEqual([...new Set(declared)].sort(), Object.keys(varonel).sort());
});

test('the .wasm subpath is the module the package inlines', () => {
  const wasm = fs.readFileSync(createRequire(import.meta.url).resolve('varonel/varonel.wasm'));
  const inlined = /'([A-Za-z0-9+/=]+)'/.exec(fs.readFileSync('node_modules/varonel/wasm-base64.js', 'utf8'))[1];
  assert.ok(wasm.length > 0 && Buffer.from(inlined, 'base64').equals(wasm));
  assert.ok(WebAssembly.validate(wasm));
});
