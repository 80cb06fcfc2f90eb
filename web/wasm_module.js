// The export in WebAssembly, from the module's bytes: the same code in the
// page and under node. The module's imports are the output and warning
// functions, and the calls its C library makes of a system: a notice that
// memory grew and the end of the program (after an abort).
async function varonelModule(bytes) {
  const module = await WebAssembly.compile(bytes);
  let memory = null;
  let output = null;
  let warning = null;
  const text = new TextDecoder();
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    let fn = null; // the page's build checks that nothing else is asked for
    if (name === 'vw_output') fn = (p, n) => output(new Uint8Array(memory.buffer, p, n));
    else if (name === 'vw_warning') fn = (p, n) => warning(text.decode(new Uint8Array(memory.buffer, p, n)));
    else if (name === 'emscripten_notify_memory_growth') fn = () => {};
    else if (name === 'proc_exit') fn = code => { throw new Error('the module ended (' + code + ')'); };
    if (!fn) throw new Error('the module needs ' + from + '.' + name);
    (imports[from] = imports[from] || {})[name] = fn;
  }
  const instance = await WebAssembly.instantiate(module, imports);
  const x = instance.exports;
  memory = x.memory;
  if (x._initialize) x._initialize();

  const utf8 = new TextEncoder();
  function cString(text) {
    const b = utf8.encode(text);
    const p = x.vw_alloc(b.length + 1);
    const m = new Uint8Array(memory.buffer, p, b.length + 1);
    m.set(b);
    m[b.length] = 0;
    return p;
  }
  const FORMATS = { jsonl: 0, json: 1, csv: 2 };
  return {
    encodingKnown(name) {
      const p = cString(name);
      try { return x.vw_encoding_known(p) === 1; } finally { x.vw_free(p); }
    },
    // The library's built-in encodings, in its order.
    encodings() {
      const names = [];
      for (let i = 0, p; (p = x.vw_builtin_encoding(i)) !== 0; ++i) {
        const m = new Uint8Array(memory.buffer, p);
        names.push(text.decode(m.subarray(0, m.indexOf(0))));
      }
      return names;
    },
    // A file's bytes held in the module's memory: fill(view) writes all size
    // of them there. The result exports them as often as asked, and must be
    // released.
    hold(size, fill) {
      const d = x.vw_alloc(size);
      fill(new Uint8Array(memory.buffer, d, size));
      return {
        size,
        // Exports the file as name; onChunk gets each piece of the output as a
        // view into the module's memory, to be used or copied before it
        // returns, onWarning each of the export's warnings (a line that
        // starts with the name). False when the encoding is not known.
        export(name, encoding, format, onChunk, onWarning = () => {}) {
          const n = cString(name);
          const e = cString(encoding);
          output = onChunk;
          warning = onWarning;
          try {
            return x.vw_export(d, size, n, e, FORMATS[format]) === 1;
          } finally {
            output = warning = null;
            x.vw_free(e);
            x.vw_free(n);
          }
        },
        release() { x.vw_free(d); },
      };
    },
  };
}
if (typeof module !== 'undefined') module.exports = varonelModule;
