// The page's WebAssembly under node, as a command: the export of one file to
// standard output, taken from the module inside varonel.html itself. The
// benchmark and the tests run it beside the native varonel-export.
//   node export_node.js varonel.html FILE [jsonl|json|csv] [ENCODING] [NAME]
'use strict';
const fs = require('fs');
const path = require('path');
const varonelModule = require('./wasm_module.js');

const [page, file, format = 'jsonl', encoding = 'cp437', name = file] = process.argv.slice(2);
const html = fs.readFileSync(page, 'latin1');
const m = /const VARONEL_WASM = "([A-Za-z0-9+/=]*)"/.exec(html);
if (!m) {
  process.stderr.write(path.basename(page) + ': no module in the page\n');
  process.exit(2);
}
varonelModule(Buffer.from(m[1], 'base64')).then(wasm => {
  // Read straight into the module's memory, as the page copies a file there.
  const fd = fs.openSync(file, 'r');
  const size = fs.fstatSync(fd).size;
  const held = wasm.hold(size);
  const buf = Buffer.alloc(Math.min(size, 1 << 20));
  for (let off = 0; off < size;) {
    const n = fs.readSync(fd, buf, 0, Math.min(buf.length, size - off), off);
    if (n === 0) throw new Error(file + ': shorter than its size');
    held.write(buf.subarray(0, n), off);
    off += n;
  }
  fs.closeSync(fd);
  const ok = held.export(name, encoding, format, chunk => {
    for (let off = 0; off < chunk.length;) off += fs.writeSync(1, chunk, off);
  }, line => process.stderr.write('varonel-export: ' + line + '\n'));
  held.release();
  if (!ok) {
    process.stderr.write('unknown encoding ' + encoding + '\n');
    process.exit(2);
  }
});
