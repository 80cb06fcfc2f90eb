// The page's worker: it holds the module and the files in its memory, reads
// them (a file, or a zip's member through DecompressionStream), walks their
// rows (the module's blocks of data) and exports them. The page only draws:
// it gets each file's rows in compact chunks and the downloads as Blobs. Started by the page from a Blob of this
// function's text and varonelModule's, so nothing is fetched.
function varonelWorker(scope) {
  const { CHUNK_BITS, FLAG } = VARONEL_ROWS;
  const CHUNK = 1 << CHUNK_BITS; // rows in a chunk
  const FIRST = 500; // sent at once, before the rest of the first chunk
  const SLICE = 1 << 22; // bytes read from a file at a time
  const INFLATE_PIECE = 16384; // packed bytes given the inflater at a time: at most some 16 MB out
  const END_MARK = 0x1a;
  const FRESH_MEMORY = 32 << 20; // a module's memory past which Close all starts a fresh one
  let wasm = null;
  const held = new Map(); // the page's id of a file -> its bytes in the module
  // ... and where they were read from (a File or a zip's Blob, which stay on
  // disk, and the member's place): no copy of them is kept here.
  const sources = new Map();
  const zips = new Map(); // the page's number of a zip -> its Blob
  const post = (m, transfer) => scope.postMessage(m, transfer || []);
  const memory = () => ({ inUse: wasm.memoryInUse(), size: wasm.memorySize() });

  // The zip's check of a member's bytes.
  let crcTable = null;
  function crc32(crc, bytes) {
    if (!crcTable) {
      crcTable = new Int32Array(256);
      for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
      }
    }
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return crc;
  }

  // Files the page has closed: a read of one in progress stops at its next
  // piece, and one still waiting in the queue is never started. Told at
  // once (onmessage), not in the queue's turn.
  const closing = new Set();
  class Cancelled extends Error {}

  // Copies a stream of byte chunks into the module for the file id; a zip
  // member's against its CRC-32.
  async function keep(id, size, chunks, crc) {
    const h = wasm.hold(size);
    try {
      let at = 0, sum = -1;
      for await (const bytes of chunks) {
        if (closing.has(id)) throw new Cancelled();
        if (at + bytes.length > size) throw new Error('it holds more bytes than it says');
        h.write(bytes, at);
        if (at === 0 && bytes.length) h.firstByte = bytes[0];
        if (crc !== undefined) sum = crc32(sum, bytes);
        at += bytes.length;
      }
      if (at !== size) throw new Error('it holds fewer bytes than it says');
      if (crc !== undefined && (sum ^ -1) >>> 0 !== crc) throw new Error('its bytes fail the zip\'s check (CRC-32)');
    } catch (e) {
      h.release();
      throw e;
    }
    held.set(id, h);
  }
  function read(id, source) {
    const { blob, from = 0, to = blob.size, method = 0, size = blob.size, crc } = source;
    return keep(id, size, method === 8 ? inflated(blob, from, to) : slices(blob, from, to), crc);
  }

  // After the module failed: a fresh one from the same compiled bytes, and
  // the files still open read into it again, but for lost, whose bytes are
  // dropped (the file the failure is told for). A file that cannot be read
  // again is told as failed.
  async function renew(lost) {
    const old = wasm;
    wasm = await varonelModule(old.module);
    held.clear();
    if (lost !== undefined) sources.delete(lost);
    for (const [id, source] of sources) {
      try {
        await read(id, source);
      } catch (e) {
        sources.delete(id);
        post({ op: 'failed', id, message: 'it could not be read again into a fresh reader: ' + e.message });
      }
    }
    post({ op: 'memory', memory: memory() });
  }
  // What to tell of an error: where the module failed, that it was started
  // afresh (after renew) with the other files as they were.
  const told = e => wasm.broken
    ? 'the reader stopped, most likely out of memory, and was started again. Its error: ' + e.message
    : e.message;
  async function* slices(blob, from, to) {
    for (let at = from; at < to; at += SLICE)
      yield new Uint8Array(await blob.slice(at, Math.min(to, at + SLICE)).arrayBuffer());
  }
  // A member's bytes inflated, fed to the inflater a small piece at a time:
  // given the whole member at once, it would inflate all of it in one go
  // (a gigabyte from a megabyte of zeros) before anything could stop it.
  // Between pieces the worker hears its messages, so a close stops it;
  // left early, the inflation is cancelled.
  async function* inflated(blob, from, to) {
    const inflater = new DecompressionStream('deflate-raw');
    const writer = inflater.writable.getWriter(), reader = inflater.readable.getReader();
    let finished = false;
    const feed = (async () => {
      for (let at = from; at < to && !finished; at += INFLATE_PIECE) {
        const piece = new Uint8Array(await blob.slice(at, Math.min(to, at + INFLATE_PIECE)).arrayBuffer());
        await writer.write(piece);
      }
      await writer.close();
    })();
    feed.catch(() => {}); // a damaged member is told by the reader
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return void (finished = true);
        yield value;
      }
    } finally {
      if (!finished) {
        finished = true;
        reader.cancel().catch(() => {});
        writer.abort().catch(() => {});
      }
    }
  }

  // A row's bits from the module (varonel_web.cpp, RowsWriter).
  const BIT = { ELEMENT: 1, ARRAY: 2, TRUE: 4, NULL: 8 };
  // Why a number or a date has no value (varonel_special), in words.
  const SPECIAL_WORDS = { 2: 'NaN', 3: 'infinity', 4: '-infinity', 5: 'day out of range' };
  // What a row shows, by the shape of its value (value_text.h's Shape):
  // the value's text, given the export's text (empty for a shape without
  // one), and the row's flags.
  const SHAPE_TEXT = 1, TYPE_C = 0x43;
  const SHAPES = [
    /* NUL */ (text, r) => SPECIAL_WORDS[r.special] ? [SPECIAL_WORDS[r.special], FLAG.NOTE]
      // A null as the viewers show it; its type is the null value's.
      : r.bits & BIT.NULL ? ['.NULL.', FLAG.NOTE]
      : r.bits & BIT.ARRAY ? ['array of ' + r.first + (r.second ? ' × ' + r.second : ''), FLAG.NOTE | FLAG.ARRAY]
      : ['', 0],
    /* TEXT */ text => [text, 0],
    /* NUMBER */ text => [text, FLAG.NUMBER],
    /* LOGICAL */ (text, r) => [r.bits & BIT.TRUE ? '.T.' : '.F.', 0],
    /* DATE */ text => [text, 0],
    /* CURRENCY */ text => [text, 0], // its exact decimal, as the export's string
  ];

  // One block of rows from the module, as typed arrays over its bytes
  // (copied out: the view is the module's memory).
  const utf16 = new TextDecoder('utf-16le');
  function blockOf(view) {
    const b = view.slice(); // aligned to 8 at 0, as the block's arrays are laid out
    const [count, nameUnits, valueUnits] = new Uint32Array(b.buffer, 0, 3);
    let at = 16;
    const take = (Type, n) => { const a = new Type(b.buffer, at, n); at += n * Type.BYTES_PER_ELEMENT; return a; };
    const block = { count, number: take(Float64Array, count), offset: take(Float64Array, count), nameEnd: take(Uint32Array, count),
      valueEnd: take(Uint32Array, count), first: take(Uint32Array, count), second: take(Uint32Array, count),
      length: take(Int32Array, count), width: take(Int32Array, count), decimals: take(Int32Array, count), shape: take(Uint8Array, count),
      special: take(Uint8Array, count), bits: take(Uint8Array, count), type: take(Uint8Array, count) };
    at += at % 2;
    block.names = utf16.decode(take(Uint16Array, nameUnits));
    block.values = utf16.decode(take(Uint16Array, valueUnits));
    return block;
  }

  // The rows of a file as the page keeps them: per chunk, the names and the
  // values shown as one string each with where each row's ends, and the
  // rest in typed arrays. A row costs some 25 bytes besides its text. The
  // arrays start small and double as rows come, up to CHUNK: a file of a
  // few rows takes a few hundred bytes, not a chunk's full size.
  const FIELDS = { nameEnd: Uint32Array, valueEnd: Uint32Array, type: Uint8Array, length: Uint32Array, width: Int16Array,
    decimals: Int16Array, number: Float64Array, flags: Uint8Array };
  const FIRST_ROOM = 16;
  function chunkOf(start) {
    const c = {
      start, n: 0, room: FIRST_ROOM, names: [], values: [], nameLen: 0, valueLen: 0,
      // An array's elements: their index as "[i]" or "[row,column]", kept
      // only in a chunk that has any.
      marks: [], markEnd: null, markLen: 0,
      extras: null, // row -> a saved screen's or a colour setting's (page_screen.js)
    };
    for (const [key, Type] of Object.entries(FIELDS)) c[key] = new Type(FIRST_ROOM);
    return c;
  }
  // Room for one more row in c.
  function grow(c) {
    if (c.n < c.room) return;
    c.room = Math.min(CHUNK, c.room * 2);
    const bigger = a => { const b = new a.constructor(c.room); b.set(a); return b; };
    for (const key of Object.keys(FIELDS)) c[key] = bigger(c[key]);
    if (c.markEnd) c.markEnd = bigger(c.markEnd);
  }
  // The chunk's first n rows, as sent: strings joined, arrays cut to n.
  function sealed(c, n) {
    const cut = a => a.slice(0, n);
    return {
      start: c.start, n, names: c.names.slice(0, n).join(''), values: c.values.slice(0, n).join(''),
      nameEnd: cut(c.nameEnd), valueEnd: cut(c.valueEnd), type: cut(c.type), length: cut(c.length),
      width: cut(c.width), decimals: cut(c.decimals), number: cut(c.number), flags: cut(c.flags),
      marks: c.marks.join(''), markEnd: c.markEnd && cut(c.markEnd),
      extras: c.extras && Object.fromEntries(Object.entries(c.extras).filter(([j]) => j < n)),
    };
  }
  const buffers = s => [s.nameEnd, s.valueEnd, s.type, s.length, s.width, s.decimals, s.number, s.flags, s.markEnd]
    .filter(Boolean).map(a => a.buffer);

  function parse(id, name, encoding, generation) {
    const h = held.get(id);
    const types = [];
    const typeCode = new Map();
    const warnings = [];
    let c = chunkOf(0);
    let total = 0;
    const send = n => {
      const s = sealed(c, n);
      post({ op: 'rows', id, generation, types: types.slice(), chunk: s }, buffers(s));
    };
    const row = { first: 0, second: 0, special: 0, bits: 0 };
    const add = (b, k) => {
      grow(c);
      const j = c.n++;
      const start = k ? b.nameEnd[k - 1] : 0, valueStart = k ? b.valueEnd[k - 1] : 0;
      const name = b.names.slice(start, b.nameEnd[k]);
      row.first = b.first[k], row.second = b.second[k], row.special = b.special[k], row.bits = b.bits[k];
      let [value, flags] = SHAPES[b.shape[k]](b.values.slice(valueStart, b.valueEnd[k]), row);
      if (row.bits & BIT.ELEMENT) {
        const mark = '[' + row.first + (row.second ? ',' + row.second : '') + ']';
        if (!c.markEnd) c.markEnd = new Uint32Array(c.room);
        c.marks.push(mark);
        c.markLen += mark.length;
        flags |= FLAG.ELEMENT;
      }
      if (c.markEnd) c.markEnd[j] = c.markLen;
      const letter = b.type[k];
      let t = typeCode.get(letter);
      if (t === undefined) {
        t = types.length < 256 ? types.length : 255;
        if (types.length < 256) types.push(String.fromCharCode(letter)), typeCode.set(letter, t);
      }
      c.names.push(name);
      c.values.push(value);
      c.nameEnd[j] = c.nameLen += name.length;
      c.valueEnd[j] = c.valueLen += value.length;
      c.type[j] = t;
      c.length[j] = b.length[k];
      c.width[j] = b.width[k];
      c.decimals[j] = b.decimals[k];
      c.number[j] = b.number[k];
      c.flags[j] = flags;
      const extra = letter === TYPE_C && b.shape[k] === SHAPE_TEXT
        && extraOf(h, { length: b.length[k], offset: b.offset[k], value });
      if (extra) (c.extras = c.extras || {})[j] = extra;
      total++;
      if (total === FIRST) send(FIRST);
      if (c.n === CHUNK) {
        send(CHUNK);
        c = chunkOf(total);
      }
    };
    const ok = h.rows(name, encoding, view => {
      const b = blockOf(view);
      for (let k = 0; k < b.count; k++) add(b, k);
    }, w => warnings.push(w));
    if (!ok) throw new Error('the code page ' + encoding + ' is not known');
    if (c.n || !total) send(c.n);
    // The end mark alone is what a program saves when it has no variable.
    const endMark = h.size === 1 && h.firstByte === END_MARK;
    post({ op: 'parsed', id, generation, total, size: h.size, endMark, warnings, memory: memory() });
  }

  // A character value that the library reads as a saved screen (its bytes
  // and text) or a colour setting (its pairs); null for any other.
  const SCREEN_LENGTHS = new Set([4000, 6880, 8000]);
  function extraOf(h, o) {
    if (SCREEN_LENGTHS.has(o.length)) {
      const rows = h.screenRows(o.offset + 32, o.length);
      return rows ? { screen: { rows, bytes: h.bytes(o.offset + 32, o.length), text: o.value } } : null;
    }
    if (o.value.length > 200 || !o.value.includes('/')) return null;
    const pairs = wasm.colours(o.value);
    return pairs ? { colours: pairs } : null;
  }

  // A Blob of the export's bytes, copied out of the module as they come.
  // With bom, a UTF-8 byte-order mark first, as varonel-export --bom writes.
  function blobOf(type, fn, bom) {
    const parts = bom ? [new Uint8Array([0xef, 0xbb, 0xbf])] : [];
    fn(chunk => parts.push(chunk.slice()));
    return new Blob(parts, { type });
  }

  async function made(m, fn) {
    let blob;
    try {
      blob = blobOf(m.type, fn, m.bom);
    } catch (e) {
      const message = told(e);
      if (wasm.broken) await renew();
      post({ op: 'error', request: m.request, message });
      return;
    }
    post({ op: 'download', request: m.request, blob });
  }

  const ops = {
    async start(m) {
      wasm = await varonelModule(m.wasm);
      post({ op: 'started', encodings: wasm.encodings(), auto: wasm.encodingKnown('auto'), memory: memory() });
    },
    // A file (a File or Blob), or a zip's member: from..to of the zip's
    // bytes, stored or deflated, size bytes once read, of that crc.
    // A zip whose members come: open() names it by its number.
    zip(m) { zips.set(m.zip, m.blob); },
    async open(m) {
      if (closing.has(m.id)) return;
      const { from, to, method, size, crc } = m;
      const blob = m.blob || zips.get(m.zip);
      try {
        await read(m.id, { blob, from, to, method, size, crc });
      } catch (e) {
        if (!(e instanceof Cancelled)) post({ op: 'failed', id: m.id, message: e.message, memory: memory() });
        return;
      }
      sources.set(m.id, { blob, from, to, method, size, crc });
      await ops.parse(m);
    },
    async parse(m) {
      if (!held.has(m.id) || closing.has(m.id)) return;
      try {
        parse(m.id, m.name, m.encoding, m.generation);
      } catch (e) {
        const message = told(e);
        if (wasm.broken) await renew(m.id);
        else held.get(m.id).release(), held.delete(m.id), sources.delete(m.id);
        post({ op: 'failed', id: m.id, message, memory: memory() });
      }
    },
    // A download that fails is told in the page's status line; its files
    // stay open.
    async download(m) {
      await made(m, out => held.get(m.id).export(m.name, m.encoding, m.format, out));
    },
    async downloadAll(m) {
      const files = m.ids.map(id => held.get(id));
      await made(m, out => wasm.exportAll(files, m.names, m.encoding, m.format, out));
    },
    // The differences from file m.a to file m.b, varonel-export --compare's
    // records.
    compare(m) {
      const a = held.get(m.a), b = held.get(m.b);
      if (!a || !b) throw new Error('the file is no longer open');
      const decoder = new TextDecoder();
      let text = '';
      const n = a.compare(b, m.encoding, chunk => { text += decoder.decode(chunk, { stream: true }); });
      if (n < 0) throw new Error('the code page ' + m.encoding + ' is not known');
      post({ op: 'compared', request: m.request, differences: text.split('\n').filter(Boolean).map(l => JSON.parse(l)) });
    },
    // In the queue's turn, after onmessage marked them: what they hold
    // given back.
    async close(m) {
      for (const id of m.ids) {
        const h = held.get(id);
        if (h) h.release(), held.delete(id);
        sources.delete(id);
        closing.delete(id);
      }
      if (!sources.size) zips.clear();
      // The module's memory never shrinks: after a large file, a fresh
      // module holds the files left (read again from where they are).
      const size = wasm.memorySize();
      if (size > FRESH_MEMORY && wasm.memoryInUse() < size / 8) await renew();
      post({ op: 'memory', memory: memory() });
    },
  };
  // One at a time, in the order asked: a file's bytes are in place before
  // it is exported, and closed ones are gone before the next is read.
  let queue = Promise.resolve();
  scope.onmessage = e => {
    const m = e.data;
    if (m.op === 'close') for (const id of m.ids) closing.add(id);
    queue = queue.then(() => ops[m.op](m)).catch(err =>
      post({ op: 'error', id: m.id, request: m.request, message: err.message }));
  };
}
