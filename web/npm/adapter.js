// The one file that knows the page's module's interface (wasm_module.js):
// what it is asked, and how its answers become the package's values. The
// module exports a file as the export does, with the export's warnings
// beside the bytes, so the entries here are the export's JSON Lines
// records (the value model's faithful form) and the file's facts are read
// from the lines the export tells them in.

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

// What the export tells of a file that facts() gives read() as values.
const TOLD = ['dialect ', '--encoding=auto read it as ', 'does not look like a .MEM file from offset '];

// A currency's exact decimal, as the record's text holds it: JSON.parse
// would round it to a double. A JSON string holds no unescaped quote, so
// the first ,"value": of a record is its key.
function exactValue(line) {
  const at = line.indexOf(',"value":') + 9;
  return line.slice(at, line.slice(at).search(/[,}]/) + at);
}

// One file read through the module: its entries (the JSON Lines records
// without their "file", a currency's value as its exact text), its dialect,
// code page and verdict with their reasons as the library tells them, and
// the export's other warnings of it. Null for an encoding not known.
export function readFile(wasm, bytes, name, encoding) {
  let text = '';
  const lines = [];
  const decoder = new TextDecoder();
  return holding(wasm, [{ name, bytes }], ([held]) => {
    const ok = held.export(name, encoding, 'jsonl', chunk => { text += decoder.decode(chunk, { stream: true }); },
      line => lines.push(line));
    const facts = ok && held.facts(encoding);
    if (!facts) return null;
    text += decoder.decode();
    // Each record without its "file": cut from the text where it starts so
    // (deleting the key afterwards makes every record slow to use).
    const head = '{"file":' + JSON.stringify(name) + ',';
    const entries = [];
    for (const line of text.split('\n')) {
      if (!line) continue;
      let record;
      if (line.startsWith(head)) {
        record = JSON.parse('{' + line.slice(head.length));
      } else {
        record = JSON.parse(line);
        delete record.file;
      }
      if (record.type === 'Y' && record.value !== null) record.value = exactValue(line);
      entries.push(record);
    }
    const prefix = name + ': ';
    const said = lines.map(l => (l.startsWith(prefix) ? l.slice(prefix.length) : l));
    return {
      entries,
      dialect: { name: facts.dialect, reason: facts.dialectReason },
      encoding: { name: facts.encoding, reason: facts.encodingReason },
      verdict: facts.verdict === null ? null : { offset: facts.verdictOffset, reason: facts.verdict },
      warnings: said.filter(l => !TOLD.some(t => l.startsWith(t))),
    };
  });
}
