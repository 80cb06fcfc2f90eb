// The package's API over one instance of the module, started at the first
// call from the module's bytes, which each entry (node.js, browser.js)
// decodes its own way. Nothing here reads a file or makes a request: the
// caller hands the bytes in and gets values or bytes back.
import varonelModule from './module.js';
import { exportFiles, formatName, readFile, isDialectLine } from './adapter.js';

export const version = '@VARONEL_VERSION@';

export function api(wasmBytes) {
  let compiled = null; // the module, compiled once
  let instance = null; // its instance, replaced after a failure

  async function start() {
    if (!compiled) compiled = WebAssembly.compile(wasmBytes());
    const module = await compiled;
    if (!instance || instance.broken) instance = await varonelModule(module);
    return instance;
  }

  function bytesOf(value, what) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    throw new TypeError(what + ' must be a Uint8Array, an ArrayBuffer or a view of one');
  }

  // '' is the export's own choice without --encoding: the page of the
  // file's code-page mark, else cp437.
  function encodingOf(wasm, options) {
    const encoding = options.encoding ?? '';
    if (encoding === '') return encoding;
    if (typeof encoding !== 'string' || (encoding !== 'auto' && !wasm.encodingKnown(encoding))) {
      throw new RangeError('unknown encoding ' + JSON.stringify(encoding) + ' (' + wasm.encodings().join(', ') + ' or auto)');
    }
    return encoding;
  }

  // The files of exportTo: one file's bytes, or [{ name, bytes }].
  function filesOf(input, name) {
    if (Array.isArray(input)) {
      return input.map((f, i) => {
        if (!f || typeof f.name !== 'string') throw new TypeError('file ' + i + ' has no name');
        return { name: f.name, bytes: bytesOf(f.bytes, 'file ' + i + "'s bytes") };
      });
    }
    return [{ name, bytes: bytesOf(input, 'bytes') }];
  }

  return {
    version,

    // Compiles and starts the module now rather than at the first call.
    async init() {
      await start();
    },

    // The code pages the module decodes, built in (the same everywhere).
    async encodings() {
      return (await start()).encodings();
    },

    async read(bytes, options = {}) {
      const wasm = await start();
      const b = bytesOf(bytes, 'bytes');
      const name = options.name ?? '-';
      const result = readFile(wasm, b, name, encodingOf(wasm, options));
      return { file: name, ...result };
    },

    async exportTo(input, format, options = {}) {
      const wasm = await start();
      const files = filesOf(input, options.name ?? '-');
      const f = formatName(format ?? 'jsonl', options.wide);
      const encoding = encodingOf(wasm, options);
      const onWarning = options.onWarning ?? (() => {});
      const names = files.map(x => x.name);
      // The module tells each file's dialect; the export only with --dialect.
      const warn = options.dialect ? onWarning : line => {
        if (!names.some(n => isDialectLine(n, line))) onWarning(line);
      };
      const chunks = [];
      let size = 0;
      const onChunk = options.onChunk
        ? chunk => { size += chunk.length; options.onChunk(chunk); }
        : chunk => { chunks.push(chunk.slice()); size += chunk.length; };
      if (options.bom) onChunk(new Uint8Array([0xef, 0xbb, 0xbf]));
      exportFiles(wasm, files, f, encoding, onChunk, warn);
      if (options.onChunk) return size;
      const out = new Uint8Array(size);
      let at = 0;
      for (const c of chunks) { out.set(c, at); at += c.length; }
      return out;
    },
  };
}
