// The one file that knows the page's module's interface (wasm_module.js):
// what it is asked, and how its answers become the package's values. The
// module exports a file as the export does, with the export's warnings
// beside the bytes, so the entries here are the export's JSON Lines
// records (the value model's faithful form) and the file's facts are read
// from the lines the export tells them in.

const decoder = new TextDecoder();

// The module's names of the export's formats, by the package's.
const FORMATS = {
  jsonl: 'jsonl', json: 'json', csv: 'csv',
  'jsonl-wide': 'jsonl-wide', 'json-wide': 'json-wide', 'csv-wide': 'csv-wide',
};

export function formatName(format, wide) {
  const name = wide && !String(format).endsWith('-wide') ? format + '-wide' : format;
  if (!Object.hasOwn(FORMATS, name)) {
    throw new TypeError('unknown format ' + JSON.stringify(format) + ' (jsonl, json or csv, wide or not)');
  }
  return FORMATS[name];
}

// Runs fn with each file's bytes held in the module, released after.
function holding(wasm, files, fn) {
  const held = [];
  try {
    for (const f of files) {
      const h = wasm.hold(f.bytes.length);
      held.push(h);
      h.write(f.bytes, 0);
    }
    return fn(held);
  } finally {
    if (!wasm.broken) for (const h of held) h.release();
  }
}

// The export of files ([{ name, bytes }]) in format, each piece of output to
// onChunk as a view valid for the call, each warning line (without the
// program's name) to onWarning. False when the encoding is not known.
export function exportFiles(wasm, files, format, encoding, onChunk, onWarning) {
  return holding(wasm, files, held =>
    held.length === 1
      ? held[0].export(files[0].name, encoding, format, onChunk, onWarning)
      : wasm.exportAll(held, files.map(f => f.name), encoding, format, onChunk, onWarning));
}

// The module always tells the dialect; a warning line says it so:
//   NAME: dialect foxpro (arrays, and type bytes without bit 7)
export function isDialectLine(name, line) {
  return line.startsWith(name + ': dialect ');
}

const DIALECT = /^dialect (\S+) \((.*)\)$/s;
const AUTO = /^--encoding=auto read it as (\S+): (.*)$/s;
const VERDICT = /^does not look like a \.MEM file from offset (\d+) \((.*)\)$/s;

// One file read through the module: its entries (the JSON Lines records
// without their "file"), its dialect and code page with their reasons, the
// verdict and the other warnings.
export function readFile(wasm, bytes, name, encoding) {
  const chunks = [];
  let size = 0;
  const lines = [];
  const ok = exportFiles(wasm, [{ name, bytes }], 'jsonl', encoding,
    chunk => { chunks.push(chunk.slice()); size += chunk.length; },
    line => lines.push(line));
  if (!ok) return null;
  const all = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) { all.set(c, at); at += c.length; }
  const entries = [];
  for (const text of decoder.decode(all).split('\n')) {
    if (!text) continue;
    const record = JSON.parse(text);
    delete record.file;
    entries.push(record);
  }
  const result = {
    entries,
    dialect: { name: 'unknown', reason: null },
    encoding: { name: encoding, reason: null },
    verdict: null,
    warnings: [],
  };
  const prefix = name + ': ';
  for (const line of lines) {
    const said = line.startsWith(prefix) ? line.slice(prefix.length) : line;
    let m;
    if ((m = DIALECT.exec(said))) result.dialect = { name: m[1], reason: m[2] };
    else if ((m = AUTO.exec(said))) result.encoding = { name: m[1], reason: m[2] };
    else if ((m = VERDICT.exec(said)) && !result.verdict) result.verdict = { offset: Number(m[1]), reason: m[2] };
    else result.warnings.push(said);
  }
  return result;
}
