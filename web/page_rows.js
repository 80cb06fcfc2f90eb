// The page: files, folders and zips chosen or dropped, each file shown as
// one table read from the export's JSON Lines, a summary of them all, and
// downloads made by the export itself. The module and the reading are in a
// worker (worker.js); this thread draws.
(function () {
  const COLUMNS = ['Name', 'Type', 'Length', 'Decimals', 'Value'];
  const DOWNLOADS = [['jsonl', 'JSON Lines', 'application/jsonl'], ['json', 'JSON', 'application/json'],
    ['csv', 'CSV', 'text/csv']];
  const DOWNLOADS_ALL = [['jsonl', 'JSON Lines', 'application/jsonl', 'jsonl'], ['csv', 'CSV', 'text/csv', 'csv'],
    ['csv-wide', 'wide CSV (one row a file)', 'text/csv', 'wide.csv']];
  const ROW_HEIGHT = 28; // px: td's height and its border, so that a row's place is known
  const OVERSCAN = 20;
  const DOWNLOAD_NAME_BYTES = 200; // the browser adds to the name while it writes: room under 255
  const count = new Intl.NumberFormat('en-US');
  const variables = n => count.format(n) + (n === 1 ? ' variable' : ' variables');

  const $ = id => document.getElementById(id);
  const status = $('status');
  const select = $('encoding');
  let worker = null;
  const shown = []; // the files on the page, in the order opened
  const byId = new Map();
  let nextId = 0;
  const requests = new Map(); // a download asked of the worker -> what to do with it
  let nextRequest = 0;

  function el(tag, props, ...children) {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const c of children) e.append(c);
    return e;
  }

  // Text with every control character (C0, DEL, C1) as <HH>, and the
  // characters that reorder, break or hide text as <U+HHHH>, styled apart.
  const HIDDEN = /[\u0000-\u001f\u007f-\u009f\u061c\u200b-\u200f\u2028-\u202e\u2060-\u2069\ufeff\u{e0000}-\u{e007f}]/gu;
  function visible(text) {
    const hex = c => c.codePointAt(0).toString(16).toUpperCase();
    return text.replace(HIDDEN, c => c.codePointAt(0) < 0x100 ? '<' + hex(c).padStart(2, '0') + '>'
      : '<U+' + hex(c).padStart(4, '0') + '>');
  }
  function fillText(cell, text) {
    let last = 0;
    for (const m of text.matchAll(HIDDEN)) {
      if (m.index > last) cell.append(text.slice(last, m.index));
      cell.append(el('span', { className: 'ctl', textContent: visible(m[0]) }));
      last = m.index + m[0].length;
    }
    if (last < text.length) cell.append(text.slice(last));
  }

  // A download's name: the file's own without its folder and .mem, cut
  // where its UTF-8 bytes would pass what the browser can write.
  function downloadName(name, ext) {
    const stem = name.slice(name.lastIndexOf('/') + 1).replace(/\.mem$/i, '');
    const utf8 = new TextEncoder();
    let out = '', bytes = utf8.encode('.' + ext).length;
    for (const c of stem) {
      bytes += utf8.encode(c).length;
      if (bytes > DOWNLOAD_NAME_BYTES) break;
      out += c;
    }
    return (out || 'varonel') + '.' + ext;
  }

  // A file's rows, as the worker sends them: chunks of 65,536 (worker.js).
  function rowCount(file) {
    const last = file.chunks[file.chunks.length - 1];
    return last ? last.start + last.n : 0;
  }
  const at = (ends, j) => j ? ends[j - 1] : 0;
  function cellsOf(file, i) {
    const c = file.chunks[i >>> 16], j = i & 0xffff;
    const d = c.decimals[j];
    const mark = c.markEnd ? c.marks.slice(at(c.markEnd, j), c.markEnd[j]) : '';
    return [c.names.slice(at(c.nameEnd, j), c.nameEnd[j]) + mark, file.types[c.type[j]], String(c.length[j]),
      d < 0 ? '' : String(d), c.values.slice(at(c.valueEnd, j), c.valueEnd[j]), (c.flags[j] & 2) !== 0];
  }
  // What column sorts by for row i: a number, or a text.
  function keyOf(file, column, i) {
    const c = file.chunks[i >>> 16], j = i & 0xffff;
    switch (column) {
      case 0: return c.names.slice(at(c.nameEnd, j), c.nameEnd[j]);
      case 1: return file.types[c.type[j]];
      case 2: return c.length[j];
      case 3: return c.decimals[j];
      default: return c.flags[j] & 1 ? c.number[j] : c.values.slice(at(c.valueEnd, j), c.valueEnd[j]);
    }
  }

  // The rows whose name holds the filter's text in any case: a search in
  // each chunk's names at once, row by row only where lower case changes
  // a name's length.
  function matching(file, f) {
    const out = [];
    for (const c of file.chunks) {
      const lower = c.names.toLowerCase();
      if (lower.length === c.names.length) {
        let j = 0;
        for (let p = lower.indexOf(f); p >= 0; p = lower.indexOf(f, p + 1)) {
          while (c.nameEnd[j] <= p) j++;
          if (j >= c.n) break;
          if (p + f.length <= c.nameEnd[j]) {
            out.push(c.start + j);
            p = c.nameEnd[j] - 1; // on to the next row
            j++;
          }
        }
      } else {
        for (let j = 0; j < c.n; j++)
          if (c.names.slice(at(c.nameEnd, j), c.nameEnd[j]).toLowerCase().includes(f)) out.push(c.start + j);
      }
    }
    return Uint32Array.from(out);
  }

  // What is wrong with the file, in words: the export's warnings (the
  // library's verdict among them, less the file's name, which heads them
  // all), or, where they say nothing, that it holds no variable. The
  // dialect and the code page "auto" chose are told apart.
  function verdict(file, warnings) {
    const lines = [];
    file.dialect = 'unknown';
    file.about = '';
    for (const w of warnings) {
      const line = w.startsWith(file.name + ': ') ? w.slice(file.name.length + 2) : w;
      const dialect = /^dialect (\S+) \((.*)\)$/.exec(line);
      if (dialect) {
        file.dialect = dialect[1];
        file.about = 'Dialect: ' + dialect[1] + ' (' + dialect[2] + ').' + file.about;
      } else if (line.startsWith('--encoding=auto read it as ')) {
        file.about += ' Code page: ' + line.slice('--encoding=auto read it as '.length) + '.';
      } else {
        lines.push(line);
      }
    }
    if (file.total === 0 && !lines.length)
      lines.unshift(file.size < 32
        ? 'This is not a .MEM file: it holds ' + file.size + ' bytes, fewer than one variable takes.'
        : 'This is not a .MEM file: it holds no variable.');
    return lines.map(visible).join('\n');
  }

  function ask(message) { worker.postMessage(message); }

  // Asks the worker for a download (message: what to export); saved as
  // name.ext when it comes, what said in the status line.
  function download(ext, label, type, name, what, message) {
    const request = ++nextRequest;
    requests.set(request, { name: downloadName(name, ext), label, what });
    ask({ ...message, request, type, encoding: select.value });
  }
  function save({ name, label, what }, blob) {
    const url = URL.createObjectURL(blob);
    const a = el('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    status.textContent = label + ' of ' + what + ' made.';
  }

  // Where an array's elements are, each row's array entry (the row itself
  // for any other): sorted, an array moves with its elements under it.
  // Null when the file has none.
  function groups(file, n) {
    if (!file.chunks.some(c => c.markEnd)) return null;
    const head = new Uint32Array(n);
    let previous = 0;
    for (let i = 0; i < n; i++) {
      const flags = file.chunks[i >>> 16].flags[i & 0xffff];
      head[i] = flags & 4 && i > 0 && previous & (4 | 8) ? head[i - 1] : i;
      previous = flags;
    }
    return head;
  }

  // The rows to show, filtered by name and in the order asked for; null
  // for every row in file order. An element's name is its array's, so a
  // filter keeps them together.
  function arrange(file) {
    const n = rowCount(file);
    const f = file.filter.toLowerCase();
    let order = f ? matching(file, f) : null;
    const { column, dir } = file.sort;
    if (column >= 0) {
      if (!order) {
        order = new Uint32Array(n);
        for (let i = 0; i < n; i++) order[i] = i;
      }
      const head = groups(file, n);
      const of = head ? i => head[i] : i => i;
      const keys = new Array(n);
      for (const i of order) if (keys[of(i)] === undefined) keys[of(i)] = keyOf(file, column, of(i));
      order.sort((a, b) => {
        const p = of(a), q = of(b);
        if (p === q) return a - b; // an array's elements in their order
        const x = keys[p], y = keys[q];
        let c;
        if (typeof x === 'number' && typeof y === 'number') c = x - y;
        else if (typeof x === 'number') c = -1; // numbers before texts
        else if (typeof y === 'number') c = 1;
        else c = x < y ? -1 : x > y ? 1 : 0;
        return c * dir || p - q;
      });
    }
    file.order = order;
    const total = file.done ? file.total : n;
    const listed = order ? order.length : n;
    file.count.textContent = (listed === total ? variables(total)
      : count.format(listed) + ' of ' + variables(total))
      + (file.done ? '' : ' (reading: ' + count.format(n) + ' so far)');
    file.heads.forEach((th, i) => th.setAttribute('aria-sort',
      i !== column ? 'none' : dir > 0 ? 'ascending' : 'descending'));
    file.first = -1;
    renderRows(file);
  }
  // Rows come in chunks while a file is read: arranged once a frame at most.
  function arrangeSoon(file) {
    if (file.arranging) return;
    file.arranging = true;
    setTimeout(() => { file.arranging = false; if (byId.has(file.id)) arrange(file); }, 0);
  }

  // Only the rows in view (and a few either side) are in the document; two
  // spacer rows stand for the others. The box is as tall as its rows, up
  // to a screen's worth.
  function renderRows(file) {
    const sc = file.scroller;
    const n = file.order ? file.order.length : rowCount(file);
    const view = Math.max(sc.clientHeight, Math.min(window.innerHeight * 0.7, 640));
    const first = Math.max(0, Math.floor(sc.scrollTop / ROW_HEIGHT) - OVERSCAN);
    const last = Math.min(n, Math.ceil((sc.scrollTop + view) / ROW_HEIGHT) + OVERSCAN);
    if (first === file.first && last === file.last) return;
    file.first = first, file.last = last;
    const spacer = h => {
      const td = el('td', { colSpan: COLUMNS.length });
      td.style.height = h + 'px';
      return el('tr', { className: 'spacer' }, td);
    };
    const body = el('tbody');
    body.append(spacer(first * ROW_HEIGHT));
    for (let k = first; k < last; k++) {
      const i = file.order ? file.order[k] : k;
      const cells = cellsOf(file, i);
      const note = cells.pop();
      const tr = el('tr');
      tr.dataset.index = i;
      cells.forEach((text, c) => {
        const td = el('td', { className: c === 2 || c === 3 ? 'num' : '' });
        if (c === 4 && note) td.append(el('span', { className: 'note', textContent: text }));
        else fillText(td, text);
        tr.append(td);
      });
      body.append(tr);
    }
    body.append(spacer((n - last) * ROW_HEIGHT));
    file.table.tBodies[0].replaceWith(body);
  }

  function build(file) {
    const id = file.id;
    const filter = el('input', { type: 'search', id: id + '-filter', autocomplete: 'off' });
    filter.addEventListener('input', () => { file.filter = filter.value; arrange(file); });
    file.aboutBox = el('p', { className: 'about' });
    file.verdictBox = el('p', { className: 'verdict', hidden: true });
    file.verdictBox.setAttribute('role', 'alert');
    file.count = el('span', { className: 'count', textContent: 'reading' });
    const shownName = visible(file.name);
    const buttons = DOWNLOADS.map(([format, label, type]) => {
      const b = el('button', { type: 'button', textContent: label, disabled: true });
      b.setAttribute('aria-label', 'Download ' + shownName + ' as ' + label);
      b.addEventListener('click', () => download(format, label, type, file.name, shownName,
        { op: 'download', id, name: file.name, format }));
      return b;
    });
    file.buttons = buttons;
    const close = el('button', { type: 'button', className: 'close', textContent: 'Close' });
    close.setAttribute('aria-label', 'Close ' + shownName);
    close.addEventListener('click', () => closeFiles([file]));
    file.heads = COLUMNS.map((name, i) => {
      const b = el('button', { type: 'button', textContent: name });
      b.addEventListener('click', () => {
        file.sort = { column: i, dir: file.sort.column === i ? -file.sort.dir : 1 };
        arrange(file);
      });
      return el('th', { scope: 'col' }, b);
    });
    file.table = el('table', {},
      el('caption', { textContent: 'Variables of ' + shownName }),
      el('thead', {}, el('tr', {}, ...file.heads)), el('tbody'));
    file.scroller = el('div', { className: 'scroller', tabIndex: 0 }, file.table);
    file.scroller.setAttribute('role', 'region');
    file.scroller.setAttribute('aria-label', 'Variables of ' + shownName);
    file.scroller.addEventListener('scroll', () => renderRows(file));
    const heading = el('h2', { id: id + '-name' });
    fillText(heading, file.name);
    file.section = el('section', { className: 'file', id },
      el('div', { className: 'heading' }, heading, close), file.aboutBox, file.verdictBox,
      el('div', { className: 'controls' },
        el('span', {}, el('label', { htmlFor: id + '-filter', textContent: 'Filter by name' }), filter),
        file.count, el('span', {}, 'Download: ', ...buttons)),
      file.scroller);
    file.section.setAttribute('aria-labelledby', id + '-name');

    const link = el('a', { href: '#' + id });
    fillText(link, file.name);
    file.summary = { row: el('tr'), count: el('td', { className: 'num', textContent: '…' }), dialect: el('td'),
      verdict: el('td') };
    file.summary.row.append(el('td', {}, link), file.summary.count, file.summary.dialect, file.summary.verdict);
  }

  function showVerdict(file) {
    file.aboutBox.textContent = visible(file.about || '').trim();
    file.aboutBox.hidden = !file.about;
    file.summary.dialect.textContent = file.done && !file.failed ? file.dialect : '';
    file.verdictBox.textContent = file.problem;
    file.verdictBox.hidden = !file.problem;
    file.summary.count.textContent = file.done && !file.failed ? count.format(file.total) : file.done ? '' : '…';
    file.summary.verdict.textContent = !file.done ? 'reading' : file.problem ? file.problem.split('\n')[0] : 'reads as a .MEM file';
    file.summary.verdict.className = file.problem ? 'bad' : '';
  }

  function updateSummary() {
    $('summary').hidden = shown.length === 0;
    const total = shown.reduce((s, f) => s + (f.done ? f.total : 0), 0);
    $('summary-count').textContent = count.format(shown.length) + (shown.length === 1 ? ' file, ' : ' files, ')
      + variables(total);
  }
  function showMemory(m) {
    const mb = n => count.format(Math.round(n / 1048576)) + ' MB';
    const line = $('memory');
    line.textContent = 'The reader holds ' + count.format(m.inUse) + ' bytes of files and work (its memory: ' + mb(m.size) + ').';
    line.dataset.inUse = m.inUse;
    line.dataset.size = m.size;
  }

  // A file for the page: its section and summary row now, its rows from the
  // worker as they are read. what: how the worker gets its bytes.
  function add(name, what) {
    const file = { id: 'f' + ++nextId, name, filter: '', sort: { column: -1, dir: 1 }, total: 0, chunks: [],
      types: [], order: null, done: false, generation: 1, size: what.size ?? what.blob.size };
    build(file);
    shown.push(file);
    byId.set(file.id, file);
    $('tables').append(file.section);
    $('summary-rows').append(file.summary.row);
    showVerdict(file);
    arrange(file);
    updateSummary();
    if (what.problem) messages.failed({ id: file.id, message: what.problem });
    else ask(Object.assign({ op: 'open', id: file.id, name, encoding: select.value, generation: 1 }, what));
  }

  function closeFiles(files) {
    for (const file of files) {
      byId.delete(file.id);
      shown.splice(shown.indexOf(file), 1);
      file.section.remove();
      file.summary.row.remove();
    }
    ask({ op: 'close', ids: files.map(f => f.id) });
    updateSummary();
    status.textContent = files.length === 1 ? 'Closed ' + visible(files[0].name) + '.'
      : 'Closed ' + count.format(files.length) + ' files.';
  }

  const messages = {
    started(m) {
      for (const name of m.encodings) select.append(el('option', { value: name, textContent: name }));
      if (m.auto) select.append(el('option', { value: 'auto', textContent: 'auto (the one its text reads best in)' }));
      select.value = 'cp437';
      showMemory(m.memory);
      status.textContent = 'Ready: choose or drop files, a folder or a zip.';
      document.body.dataset.ready = '1';
    },
    rows(m) {
      const file = byId.get(m.id);
      if (!file || m.generation !== file.generation) return; // closed, or read again in another code page
      file.types = m.types;
      file.chunks[m.chunk.start >>> 16] = m.chunk;
      if (m.chunk.start === 0 && !file.firstShown) {
        file.firstShown = true;
        arrange(file);
        performance.mark('varonel-rows-shown');
      } else {
        arrangeSoon(file);
      }
    },
    parsed(m) {
      const file = byId.get(m.id);
      showMemory(m.memory);
      if (!file || m.generation !== file.generation) return;
      file.done = true;
      file.total = m.total;
      file.problem = verdict(file, m.warnings);
      file.buttons.forEach(b => { b.disabled = false; });
      showVerdict(file);
      arrange(file);
      updateSummary();
      status.textContent = 'Showing ' + visible(file.name) + ': ' + variables(file.total) + '.';
    },
    failed(m) {
      if (m.memory) showMemory(m.memory);
      const file = byId.get(m.id);
      if (!file) return;
      file.done = file.failed = true;
      file.chunks = []; // what was read before the failure, if any, is not the file
      file.total = 0;
      file.order = null;
      file.buttons.forEach(b => { b.disabled = true; });
      file.problem = 'Could not read this file: ' + visible(m.message) + '.';
      showVerdict(file);
      arrange(file);
      updateSummary();
      status.textContent = 'Could not read ' + visible(file.name) + '.';
    },
    download(m) {
      const r = requests.get(m.request);
      requests.delete(m.request);
      save(r, m.blob);
    },
    memory(m) { showMemory(m.memory); },
    error(m) {
      const r = requests.get(m.request);
      requests.delete(m.request);
      if (r) {
        status.textContent = 'Could not make ' + r.label + ' of ' + r.what + ': ' + visible(m.message) + '.';
        return;
      }
      const file = byId.get(m.id);
      if (file) {
        file.done = file.failed = true;
        file.problem = 'Could not show this file: ' + visible(m.message);
        showVerdict(file);
      }
      status.textContent = 'Something went wrong: ' + visible(m.message);
    },
  };

  // Where the export walks a folder: each folder's names in byte order,
  // a sub-folder where its name sorts.
  const utf8 = new TextEncoder();
  function walkOrder(a, b) {
    const x = a.path.split('/'), y = b.path.split('/');
    for (let i = 0; i < Math.min(x.length, y.length); i++) {
      if (x[i] === y[i]) continue;
      const p = utf8.encode(x[i]), q = utf8.encode(y[i]);
      for (let k = 0; k < Math.min(p.length, q.length); k++) if (p[k] !== q[k]) return p[k] - q[k];
      return p.length - q.length;
    }
    return x.length - y.length;
  }
  const isMem = path => /\.mem$/i.test(path);
  const isZip = file => /\.zip$/i.test(file.name);

  // A zip's .mem members, from its central directory (read here: a few
  // small slices of the file), in the order a folder of them is walked.
  async function zipMembers(zip) {
    const bytes = async (from, to) => new DataView(await zip.slice(from, to).arrayBuffer());
    const tailFrom = Math.max(0, zip.size - 65557); // the end record and the longest comment
    const tail = await bytes(tailFrom, zip.size);
    let end = -1;
    for (let p = tail.byteLength - 22; p >= 0 && end < 0; p--) if (tail.getUint32(p, true) === 0x06054b50) end = p;
    if (end < 0) throw new Error('it is not a zip file (no central directory)');
    const entries = tail.getUint16(end + 10, true);
    const dirSize = tail.getUint32(end + 12, true), dirAt = tail.getUint32(end + 16, true);
    if (entries === 0xffff || dirAt === 0xffffffff) throw new Error('it is a zip64 file, which this page does not read');
    const dir = await bytes(dirAt, dirAt + dirSize);
    const names = new TextDecoder();
    const members = [];
    for (let p = 0, i = 0; i < entries; i++) {
      if (p + 46 > dir.byteLength || dir.getUint32(p, true) !== 0x02014b50) throw new Error('its central directory is damaged');
      const flags = dir.getUint16(p + 8, true), method = dir.getUint16(p + 10, true);
      const crc = dir.getUint32(p + 16, true);
      const packed = dir.getUint32(p + 20, true), size = dir.getUint32(p + 24, true);
      const nameLen = dir.getUint16(p + 28, true), extra = dir.getUint16(p + 30, true), comment = dir.getUint16(p + 32, true);
      const local = dir.getUint32(p + 42, true);
      const zip64 = packed === 0xffffffff || size === 0xffffffff || local === 0xffffffff;
      const path = names.decode(new Uint8Array(dir.buffer, dir.byteOffset + p + 46, nameLen));
      p += 46 + nameLen + extra + comment;
      if (!isMem(path)) continue;
      members.push({ path, flags, method, crc, packed, size, local, zip64 });
    }
    members.sort(walkOrder);
    for (const m of members) {
      if (m.zip64) continue;
      const head = await bytes(m.local, m.local + 30);
      if (head.byteLength < 30 || head.getUint32(0, true) !== 0x04034b50) throw new Error('the entry of ' + m.path + ' is damaged');
      m.from = m.local + 30 + head.getUint16(26, true) + head.getUint16(28, true);
    }
    return members;
  }

  async function openZip(zip) {
    let members;
    try {
      members = await zipMembers(zip);
    } catch (e) {
      status.textContent = 'Could not read ' + visible(zip.name) + ': ' + e.message + '.';
      return;
    }
    if (!members.length) status.textContent = visible(zip.name) + ' holds no .mem file.';
    for (const m of members) {
      if (m.zip64) add(m.path, { size: 0, problem: 'it is held in the zip in the zip64 form, which this page does not read' });
      else if (m.flags & 1) add(m.path, { size: m.size, problem: 'it is encrypted in the zip' });
      else if (m.method !== 0 && m.method !== 8)
        add(m.path, { size: m.size, problem: 'it is packed in the zip by method ' + m.method + ', which the page does not read' });
      else add(m.path, { blob: zip, from: m.from, to: m.from + m.packed, method: m.method, size: m.size, crc: m.crc });
    }
  }

  // Files chosen or dropped, as given: a zip is read for its members, any
  // other file is taken as a .MEM file. Files of a folder: .mem ones only.
  async function open(files, folder) {
    performance.mark('varonel-files-chosen');
    const list = files.filter(f => !folder || isMem(f.path));
    if (folder) list.sort(walkOrder);
    if (folder && !list.length) status.textContent = 'The folder holds no .mem file.';
    for (const { path, file } of list) {
      if (isZip(file)) await openZip(file);
      else add(path, { blob: file });
    }
  }

  // A dropped folder's files, all the way down: through its handle where
  // the browser gives one (Chromium, whose older entries cannot be read in
  // a page opened from disk), else through its entry.
  async function folderFiles(dir) {
    const out = [];
    const byHandle = async (d, prefix) => {
      for await (const [name, child] of d.entries()) {
        if (child.kind === 'directory') await byHandle(child, prefix + name + '/');
        else if (isMem(name)) out.push({ path: prefix + name, file: await child.getFile() });
      }
    };
    const byEntry = async d => {
      const reader = d.createReader();
      for (;;) {
        const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
        if (!batch.length) return;
        for (const e of batch) {
          if (e.isDirectory) await byEntry(e);
          else if (e.isFile && isMem(e.name))
            out.push({ path: e.fullPath.replace(/^\//, ''), file: await new Promise((ok, fail) => e.file(ok, fail)) });
        }
      }
    };
    if (dir.handle) await byHandle(dir.handle, dir.handle.name + '/');
    else await byEntry(dir.entry);
    return out;
  }

  // What was dropped, taken while the drop event lasts (its items are gone
  // once it returns), then read: folders whole, other files as given.
  function dropped(transfer) {
    const items = Array.from(transfer.items || [], item => item.kind !== 'file' ? null : {
      handle: item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null,
      entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
      file: item.getAsFile(),
    }).filter(Boolean);
    if (!items.length) items.push(...Array.from(transfer.files, file => ({ handle: null, entry: null, file })));
    (async () => {
      for (const item of items) {
        const handle = item.handle && await item.handle;
        const folder = handle ? handle.kind === 'directory' && { handle } : item.entry && item.entry.isDirectory && { entry: item.entry };
        try {
          if (folder) await open(await folderFiles(folder), true);
          else if (item.file) await open([{ path: item.file.name, file: item.file }], false);
        } catch (e) {
          status.textContent = 'Could not read ' + visible((handle || item.entry || item.file).name) + ': ' + e.message;
        }
      }
    })();
  }

  function start() {
    const input = $('files');
    input.addEventListener('change', () => {
      open(Array.from(input.files, f => ({ path: f.name, file: f })), false);
      input.value = '';
    });
    const folder = $('folder');
    folder.addEventListener('change', () => {
      open(Array.from(folder.files, f => ({ path: f.webkitRelativePath || f.name, file: f })), true);
      folder.value = '';
    });
    document.addEventListener('dragover', e => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', e => { if (!e.relatedTarget) document.body.classList.remove('dragging'); });
    document.addEventListener('drop', e => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      if (e.dataTransfer) dropped(e.dataTransfer);
    });
    select.addEventListener('change', () => {
      for (const file of shown) {
        if (file.failed) continue;
        file.generation++;
        file.chunks = [];
        file.done = file.firstShown = false;
        file.buttons.forEach(b => { b.disabled = true; });
        arrange(file);
        ask({ op: 'parse', id: file.id, name: file.name, encoding: select.value, generation: file.generation });
      }
      status.textContent = 'Names and text read as ' + select.value + '.';
    });
    $('close-all').addEventListener('click', () => closeFiles(shown.slice()));
    const format = $('all-format');
    for (const [value, label] of DOWNLOADS_ALL) format.append(el('option', { value, textContent: label }));
    $('download-all').addEventListener('click', () => {
      const [f, label, type, ext] = DOWNLOADS_ALL.find(d => d[0] === format.value);
      const files = shown.filter(file => !file.failed);
      if (files.some(file => !file.done)) {
        status.textContent = 'Still reading: download all once every file is read.';
        return;
      }
      download(ext, label, type, 'varonel-all', count.format(files.length) + (files.length === 1 ? ' file' : ' files'),
        { op: 'downloadAll', ids: files.map(file => file.id), names: files.map(file => file.name), format: f });
    });
    $('policy').textContent = document.querySelector('meta[http-equiv="Content-Security-Policy"]').content
      .replace(/'sha256-[^']*'/g, "'sha256-…'");
    window.addEventListener('resize', () => shown.forEach(f => { f.first = -1; renderRows(f); }));

    // The worker runs from a Blob of the code already in this page.
    const source = new Blob(['"use strict";\n', varonelModule.toString(), '\n(', varonelWorker.toString(), ')(self);\n'],
      { type: 'text/javascript' });
    const url = URL.createObjectURL(source);
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = e => messages[e.data.op](e.data);
    worker.onerror = e => { status.textContent = 'The page\'s reader stopped: ' + visible(String(e.message)); };
    const raw = atob(VARONEL_WASM);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    worker.postMessage({ op: 'start', wasm: bytes }, [bytes.buffer]);
  }

  try {
    start();
  } catch (e) {
    status.textContent = 'This browser cannot run the page: ' + e.message;
  }
})();
