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
  const ok = wasm.exportFile(fs.readFileSync(file), name, encoding, format, chunk => {
    for (let off = 0; off < chunk.length;) off += fs.writeSync(1, chunk, off);
  }, line => process.stderr.write('varonel-export: ' + line + '\n'));
  if (!ok) {
    process.stderr.write('unknown encoding ' + encoding + '\n');
    process.exit(2);
  }
});
