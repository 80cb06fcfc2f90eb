// The export in WebAssembly, from the module's bytes: the same code in the
// page and under node. What it gives (varonelModule's result): encodings(),
// encodingKnown(name), memoryInUse(), memorySize(), broken; hold(size) for
// a file's bytes, which then export(name, encoding, format, onChunk,
// onWarning) as the export writes them, give rows(name, encoding, onBlock,
// onWarning) for a table, and release(); exportAll(helds, names, encoding,
// format, onChunk, onWarning) for several at once. The module's imports are the output and warning
// functions, and the calls its C library makes of a system: a notice that
// memory grew and the end of the program (after an abort).
// bytes: the module's, or the module already compiled from them.
async function varonelModule(bytes) {
  const module = bytes instanceof WebAssembly.Module ? bytes : await WebAssembly.compile(bytes);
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
    else if (name === 'proc_exit') fn = code => { throw new Error('the module ended with code ' + code); };
    if (!fn) throw new Error('the module needs ' + from + '.' + name);
    (imports[from] = imports[from] || {})[name] = fn;
  }
  const instance = await WebAssembly.instantiate(module, imports);
  const x = instance.exports;
  memory = x.memory;
  if (x._initialize) x._initialize();

  // Built without exceptions, the module aborts (a trap) where an
  // allocation of its own fails, halfway through whatever it was doing.
  // An error out of any call into it, a trap or one thrown by the page's
  // functions under it, leaves its memory in no known state: the instance
  // is then broken for good, and every later call refuses.
  let broken = null;
  function call(fn) {
    if (broken) throw broken;
    try {
      return fn();
    } catch (e) {
      broken = new Error('the reader failed (' + (e && e.message || e) + ')');
      throw e;
    }
  }

  const utf8 = new TextEncoder();
  // Memory of the module's own: 0 when it has none to give.
  function alloc(n) {
    const p = n <= 0xffffffff ? call(() => x.vw_alloc(n)) >>> 0 : 0;
    if (!p) throw new Error('there is not the memory to read ' + n.toLocaleString('en-US') + ' bytes here');
    return p;
  }
  function cString(text) {
    const b = utf8.encode(text);
    const p = alloc(b.length + 1);
    const m = new Uint8Array(memory.buffer, p, b.length + 1);
    m.set(b);
    m[b.length] = 0;
    return p;
  }
  // Runs the export through fn with the output and warnings going to
  // onChunk and onWarning, then frees what was allocated for the call.
  function run(onChunk, onWarning, fn) {
    const taken = [];
    output = onChunk;
    warning = onWarning;
    try {
      return call(() => fn(taken));
    } finally {
      output = warning = null;
      if (!broken) for (const p of taken) x.vw_free(p);
    }
  }
  const FORMATS = { jsonl: 0, json: 1, csv: 2, 'csv-wide': 3, 'jsonl-wide': 4, 'json-wide': 5 };
  const free = p => { if (!broken) call(() => x.vw_free(p)); };
  return {
    module,
    // Whether a call into the module has failed: if so, nothing more can be
    // done with it, and a fresh one must take its place.
    get broken() { return broken !== null; },
    encodingKnown(name) {
      const p = cString(name);
      try { return call(() => x.vw_encoding_known(p)) === 1; } finally { free(p); }
    },
    // The library's built-in encodings, in its order.
    encodings() {
      const names = [];
      for (let i = 0, p; (p = call(() => x.vw_builtin_encoding(i))) !== 0; ++i) {
        const m = new Uint8Array(memory.buffer, p);
        names.push(text.decode(m.subarray(0, m.indexOf(0))));
      }
      return names;
    },
    // The bytes the module has handed out, and the size of its memory.
    memoryInUse() { return broken ? 0 : call(() => x.vw_memory_in_use()) >>> 0; },
    memorySize() { return memory.buffer.byteLength; },
    // A file's size bytes held in the module's memory, written with
    // write(bytes, at). It exports them as often as asked, and must be
    // released. Throws, with nothing held, where the module has not the
    // memory for it.
    hold(size) {
      const d = alloc(size);
      return {
        size,
        data: d,
        write(bytes, at) { new Uint8Array(memory.buffer, d + at, bytes.length).set(bytes); },
        // Exports the file as name; onChunk gets each piece of the output as a
        // view into the module's memory, to be used or copied before it
        // returns, onWarning each of the export's warnings (a line that
        // starts with the name). False when the encoding is not known.
        export(name, encoding, format, onChunk, onWarning = () => {}) {
          return run(onChunk, onWarning, taken => {
            const n = cString(name);
            taken.push(n);
            const e = cString(encoding);
            taken.push(e);
            return x.vw_export(d, size, n, e, FORMATS[format]) === 1;
          });
        },
        // The file's rows as data (varonel_web.cpp, vw_rows: the block's
        // layout): onBlock gets each block of rows as a view into the
        // module's memory, to be read before it returns; onWarning each of
        // the export's warnings. False when the encoding is not known.
        rows(name, encoding, onBlock, onWarning = () => {}) {
          return run(onBlock, onWarning, taken => {
            const n = cString(name);
            taken.push(n);
            const e = cString(encoding);
            taken.push(e);
            return x.vw_rows(d, size, n, e) === 1;
          });
        },
        release() { free(d); },
        // The rows of the saved screen in the n bytes at offset, or 0.
        screenRows(offset, n) {
          return offset + n <= size ? call(() => x.vw_screen_shape(d + offset, n)) : 0;
        },
        // What the library tells of the file read in encoding ('' as the
        // export reads it without one): { dialect, dialectReason, encoding,
        // encodingReason, verdict, verdictOffset }, null where it says
        // nothing; null for an encoding not known.
        facts(encoding) {
          let said = '';
          const ok = run(chunk => { said += text.decode(chunk); }, () => {}, taken => {
            const e = cString(encoding);
            taken.push(e);
            return x.vw_facts(d, size, e) === 1;
          });
          if (!ok) return null;
          const [dialect, dialectReason, name, encodingReason, verdict, at] = said.split('\0').map(t => t || null);
          return { dialect, dialectReason, encoding: name, encodingReason, verdict,
                   verdictOffset: at === null ? null : Number(at) };
        },
        // Its bytes from offset, copied out.
        bytes(offset, n) { return new Uint8Array(memory.buffer, d + offset, n).slice(); },
        // The differences from this file to other, as JSON Lines to onChunk;
        // their count, or -1 for an encoding not known.
        compare(other, encoding, onChunk) {
          return run(onChunk, () => {}, taken => {
            const e = cString(encoding);
            taken.push(e);
            return x.vw_compare(d, size, other.data, other.size, e);
          });
        },
      };
    },
    // The pairs of a colour setting, [foreground, background, bright, blink]
    // each, or null for a text that is not one.
    colours(text) {
      const b = utf8.encode(text);
      const room = 16;
      const p = alloc(b.length + 16 * room + 1);
      try {
        new Uint8Array(memory.buffer, p, b.length).set(b);
        const out = (p + b.length + 3) & ~3;
        const n = call(() => x.vw_colours(p, b.length, out, room));
        if (n < 0) return null;
        const v = new Int32Array(memory.buffer, out, 4 * Math.min(n, room));
        const pairs = [];
        for (let i = 0; i < n && i < room; i++) pairs.push([v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]]);
        return pairs;
      } finally { free(p); }
    },
    // Several held files exported at once, as the export writes them given
    // those names in that order; format also 'csv-wide'.
    exportAll(helds, names, encoding, format, onChunk, onWarning = () => {}) {
      return run(onChunk, onWarning, taken => {
        const k = helds.length;
        const table = alloc(12 * k + 4);
        taken.push(table);
        const nameAt = [];
        for (const name of names) {
          nameAt.push(cString(name));
          taken.push(nameAt[nameAt.length - 1]);
        }
        const e = cString(encoding);
        taken.push(e);
        const t = new Uint32Array(memory.buffer, table, 3 * k);
        helds.forEach((h, i) => { t[i] = h.data; t[k + i] = h.size; t[2 * k + i] = nameAt[i]; });
        return x.vw_export_all(table, table + 4 * k, table + 8 * k, k, e, FORMATS[format]) === 1;
      });
    },
  };
}
if (typeof module !== 'undefined') module.exports = varonelModule;
