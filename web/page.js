// The page: files chosen or dropped, each shown as one table read from the
// export's JSON Lines, and downloads made by the export itself.
(function () {
  const COLUMNS = ['Name', 'Type', 'Length', 'Decimals', 'Value'];
  const DOWNLOADS = [['jsonl', 'JSON Lines', 'application/jsonl'], ['json', 'JSON', 'application/json'],
    ['csv', 'CSV', 'text/csv']];
  const ROW_HEIGHT = 28; // px: td's height and its border, so that a row's place is known
  const OVERSCAN = 20;
  const FIRST_ROWS = 500; // made into rows at once: more than a screen holds
  const BATCH = 50000; // then this many a turn of the event loop

  const $ = id => document.getElementById(id);
  const status = $('status');
  const select = $('encoding');
  let wasm = null;
  const shown = []; // the files on the page, in the order opened

  function el(tag, props, ...children) {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const c of children) e.append(c);
    return e;
  }

  // Text with every control character (C0, DEL, C1) as <HH>, and the
  // characters that reorder or hide text as <U+HHHH>, styled apart.
  const HIDDEN = /[\u0000-\u001f\u007f-\u009f\u200b-\u200f\u202a-\u202e\u2060-\u2069\ufeff]/g;
  function visible(text) {
    const hex = c => c.charCodeAt(0).toString(16).toUpperCase();
    return text.replace(HIDDEN, c => c.charCodeAt(0) < 0x100 ? '<' + hex(c).padStart(2, '0') + '>'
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

  const SPECIAL = { nan: 'NaN', inf: 'infinity', '-inf': '-infinity', out_of_range: 'day out of range' };
  const NUMBER_TEXT = /"value":(-?[0-9][0-9.eE+-]*)/;

  // One object of the export as a row: the texts shown and the keys sorted by.
  function toRow(line, index) {
    const o = JSON.parse(line);
    let value = '';
    let note = false;
    if (typeof o.value === 'string') value = o.value;
    else if (typeof o.value === 'number') value = (NUMBER_TEXT.exec(line) || [, String(o.value)])[1];
    else if (typeof o.value === 'boolean') value = o.value ? '.T.' : '.F.';
    else if (o.special) value = SPECIAL[o.special] || o.special, note = true;
    return {
      index, o, note,
      cells: [o.name, o.type, String(o.length), o.decimals == null ? '' : String(o.decimals), value],
      keys: [o.name, o.type, o.length, o.decimals == null ? -1 : o.decimals,
        typeof o.value === 'number' ? o.value : value],
    };
  }

  // What is wrong with the file, in words: the export's warnings (the
  // library's verdict among them, less the file's name, which heads them
  // all), or, where they say nothing, that it holds no variable.
  function verdict(file, warnings) {
    const lines = warnings.map(w => w.startsWith(file.name + ': ') ? w.slice(file.name.length + 2) : w);
    if (file.total === 0 && !lines.length)
      lines.unshift(file.held.size < 32
        ? 'This is not a .MEM file: it holds ' + file.held.size + ' bytes, fewer than one variable takes.'
        : 'This is not a .MEM file: it holds no variable.');
    return lines.map(visible).join('\n');
  }

  function parse(file) {
    const decoder = new TextDecoder();
    const lines = [];
    const warnings = [];
    let rest = '';
    const ok = file.held.export(file.name, select.value, 'jsonl', chunk => {
      const parts = (rest + decoder.decode(chunk, { stream: true })).split('\n');
      rest = parts.pop();
      for (const p of parts) lines.push(p);
    }, w => warnings.push(w));
    if (!ok) throw new Error('the code page ' + select.value + ' is not known');
    file.total = lines.length;
    file.rows = lines.slice(0, FIRST_ROWS).map(toRow);
    file.problem = verdict(file, warnings);
    file.generation = (file.generation || 0) + 1;
    if (lines.length > file.rows.length) finishRows(file, lines, file.generation);
  }

  // The other rows, a batch at a time: the first ones are on the screen at
  // once, and the page answers while a large file is read.
  async function finishRows(file, lines, generation) {
    while (file.rows.length < lines.length) {
      await new Promise(r => setTimeout(r, 0));
      if (file.generation !== generation) return; // read again meanwhile, in another code page
      const end = Math.min(lines.length, file.rows.length + BATCH);
      for (let i = file.rows.length; i < end; i++) file.rows.push(toRow(lines[i], i));
      arrange(file);
    }
  }

  function download(file, format, label, type) {
    const parts = [];
    file.held.export(file.name, select.value, format, chunk => parts.push(chunk.slice()));
    const url = URL.createObjectURL(new Blob(parts, { type }));
    const a = el('a', { href: url, download: file.name.replace(/\.mem$/i, '') + '.' + format });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    status.textContent = label + ' of ' + file.name + ' made.';
  }

  // The rows to show, filtered by name and in the order asked for.
  function arrange(file) {
    const f = file.filter.toLowerCase();
    const order = [];
    for (const r of file.rows) if (!f || r.o.name.toLowerCase().includes(f)) order.push(r);
    const { column, dir } = file.sort;
    if (column >= 0) {
      order.sort((a, b) => {
        const x = a.keys[column], y = b.keys[column];
        let c;
        if (typeof x === 'number' && typeof y === 'number') c = x - y;
        else if (typeof x === 'number') c = -1; // numbers before texts
        else if (typeof y === 'number') c = 1;
        else c = x < y ? -1 : x > y ? 1 : 0;
        return c * dir || a.index - b.index;
      });
    }
    file.order = order;
    const total = file.total;
    file.count.textContent = (order.length === total ? total + ' variables'
      : order.length + ' of ' + total + ' variables')
      + (file.rows.length < total ? ' (reading: ' + file.rows.length + ' so far)' : '');
    file.heads.forEach((th, i) => th.setAttribute('aria-sort',
      i !== column ? 'none' : dir > 0 ? 'ascending' : 'descending'));
    file.first = -1;
    renderRows(file);
  }

  // Only the rows in view (and a few either side) are in the document; two
  // spacer rows stand for the others.
  function renderRows(file) {
    const sc = file.scroller;
    const n = file.order.length;
    const first = Math.max(0, Math.floor(sc.scrollTop / ROW_HEIGHT) - OVERSCAN);
    const last = Math.min(n, Math.ceil((sc.scrollTop + sc.clientHeight) / ROW_HEIGHT) + OVERSCAN);
    if (first === file.first && last === file.last) return;
    file.first = first, file.last = last;
    const spacer = h => {
      const td = el('td', { colSpan: COLUMNS.length });
      td.style.height = h + 'px';
      return el('tr', { className: 'spacer' }, td);
    };
    const body = el('tbody');
    body.append(spacer(first * ROW_HEIGHT));
    for (let i = first; i < last; i++) {
      const r = file.order[i];
      const tr = el('tr');
      tr.dataset.index = r.index;
      r.cells.forEach((text, c) => {
        const td = el('td', { className: c === 2 || c === 3 ? 'num' : '' });
        if (c === 4 && r.note) td.append(el('span', { className: 'note', textContent: text }));
        else fillText(td, text);
        tr.append(td);
      });
      body.append(tr);
    }
    body.append(spacer((n - last) * ROW_HEIGHT));
    file.table.tBodies[0].replaceWith(body);
  }

  function build(file) {
    const id = 'f' + shown.length;
    const filter = el('input', { type: 'search', id: id + '-filter', autocomplete: 'off' });
    filter.addEventListener('input', () => { file.filter = filter.value; arrange(file); });
    file.verdictBox = el('p', { className: 'verdict', hidden: true });
    file.verdictBox.setAttribute('role', 'alert');
    file.count = el('span', { className: 'count' });
    const buttons = DOWNLOADS.map(([format, label, type]) => {
      const b = el('button', { type: 'button', textContent: label });
      b.setAttribute('aria-label', 'Download ' + visible(file.name) + ' as ' + label);
      b.addEventListener('click', () => download(file, format, label, type));
      return b;
    });
    file.heads = COLUMNS.map((name, i) => {
      const b = el('button', { type: 'button', textContent: name });
      b.addEventListener('click', () => {
        file.sort = { column: i, dir: file.sort.column === i ? -file.sort.dir : 1 };
        arrange(file);
      });
      return el('th', { scope: 'col' }, b);
    });
    file.table = el('table', {},
      el('caption', { textContent: 'Variables of ' + visible(file.name) }),
      el('thead', {}, el('tr', {}, ...file.heads)), el('tbody'));
    file.scroller = el('div', { className: 'scroller', tabIndex: 0 }, file.table);
    file.scroller.setAttribute('role', 'region');
    file.scroller.setAttribute('aria-label', 'Variables of ' + visible(file.name));
    file.scroller.addEventListener('scroll', () => renderRows(file));
    const heading = el('h2', { id: id + '-name' });
    fillText(heading, file.name);
    file.section = el('section', { className: 'file' }, heading, file.verdictBox,
      el('div', { className: 'controls' },
        el('span', {}, el('label', { htmlFor: id + '-filter', textContent: 'Filter by name' }), filter),
        file.count, el('span', {}, 'Download: ', ...buttons)),
      file.scroller);
    file.section.setAttribute('aria-labelledby', id + '-name');
  }

  function show(file) {
    file.verdictBox.textContent = file.problem;
    file.verdictBox.hidden = !file.problem;
    arrange(file);
  }

  async function open(list) {
    performance.mark('varonel-files-chosen');
    for (const f of list) {
      const file = { name: f.name, filter: '', sort: { column: -1, dir: 1 }, total: 0, rows: [], order: [] };
      try {
        const bytes = new Uint8Array(await f.arrayBuffer());
        file.held = wasm.hold(bytes.length, view => view.set(bytes));
      } catch (e) {
        status.textContent = 'Could not read ' + visible(f.name) + ': ' + e.message;
        continue;
      }
      build(file);
      try {
        parse(file);
      } catch (e) {
        file.problem = 'Could not show this file: ' + e.message;
      }
      shown.push(file);
      $('tables').append(file.section);
      show(file);
      performance.mark('varonel-rows-shown');
      status.textContent = 'Showing ' + visible(file.name) + ': ' + file.total + ' variables.';
      await new Promise(r => setTimeout(r, 0)); // let it paint before the next file
    }
  }

  function start(module) {
    wasm = module;
    for (const name of wasm.encodings()) select.append(el('option', { value: name, textContent: name }));
    select.value = 'cp437';
    select.addEventListener('change', () => {
      for (const file of shown) {
        try { parse(file); } catch (e) { file.problem = 'Could not show this file: ' + e.message; }
        show(file);
      }
      status.textContent = 'Names and text read as ' + select.value + '.';
    });
    const input = $('files');
    input.addEventListener('change', () => { open(Array.from(input.files)); input.value = ''; });
    document.addEventListener('dragover', e => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', e => { if (!e.relatedTarget) document.body.classList.remove('dragging'); });
    document.addEventListener('drop', e => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      if (e.dataTransfer && e.dataTransfer.files.length) open(Array.from(e.dataTransfer.files));
    });
    window.addEventListener('resize', () => shown.forEach(f => { f.first = -1; renderRows(f); }));
    status.textContent = 'Ready: choose or drop files.';
    document.body.dataset.ready = '1';
  }

  const raw = atob(VARONEL_WASM);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  varonelModule(bytes).then(start, e => { status.textContent = 'This browser cannot run the page: ' + e.message; });
})();
