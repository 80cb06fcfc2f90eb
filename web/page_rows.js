// A file's rows, kept as the worker's compact chunks, and its table drawn
// from them: filtered by name, sorted by a column, only the rows in view.

const { count, variables, el, fillText } = page.text;
const decorateValue = (file, i, td) => page.screen.decorateValue(file, i, td);

// Width and Decimals: a number's declared figures, beside the length shown.
const COLUMNS = ['Name', 'Type', 'Length', 'Width', 'Decimals', 'Value'];
const NUMERIC_COLUMNS = new Set([2, 3, 4]);
// A summary row's height: a line, or on a phone's width three (page.css):
// the file's name, its count and dialect, and its verdict wrapped at words
// on up to two lines.
const NARROW = window.matchMedia('(max-width: 40rem)');
const SUMMARY_NARROW_HEIGHT = 96;
const summaryRowHeight = () => NARROW.matches ? SUMMARY_NARROW_HEIGHT : ROW_HEIGHT;
const { CHUNK_BITS, CHUNK_MASK, FLAG } = VARONEL_ROWS;
const ROW_HEIGHT = 28; // px: td's height and its border, so that a row's place is known
const OVERSCAN = 20;
let rowsMarked = false;

// A file's rows, as the worker sends them: chunks of 65,536 (rows_layout.js).
function rowCount(file) {
  const last = file.chunks[file.chunks.length - 1];
  return last ? last.start + last.n : 0;
}
const at = (ends, j) => j ? ends[j - 1] : 0;
function cellsOf(file, i) {
  const c = file.chunks[i >>> CHUNK_BITS], j = i & CHUNK_MASK;
  const d = c.decimals[j], w = c.width[j];
  const mark = c.markEnd ? c.marks.slice(at(c.markEnd, j), c.markEnd[j]) : '';
  return [c.names.slice(at(c.nameEnd, j), c.nameEnd[j]) + mark, file.types[c.type[j]], String(c.length[j]),
    w < 0 ? '' : String(w), d < 0 ? '' : String(d), c.values.slice(at(c.valueEnd, j), c.valueEnd[j]), (c.flags[j] & FLAG.NOTE) !== 0];
}
// What column sorts by for row i: a number, or a text.
function keyOf(file, column, i) {
  const c = file.chunks[i >>> CHUNK_BITS], j = i & CHUNK_MASK;
  switch (column) {
    case 0: return c.names.slice(at(c.nameEnd, j), c.nameEnd[j]);
    case 1: return file.types[c.type[j]];
    case 2: return c.length[j];
    case 3: return c.width[j];
    case 4: return c.decimals[j];
    default: return c.flags[j] & FLAG.NUMBER ? c.number[j] : c.values.slice(at(c.valueEnd, j), c.valueEnd[j]);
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

// Where an array's elements are, each row's array entry (the row itself
// for any other): sorted, an array moves with its elements under it.
// Null when the file has none.
function groups(file, n) {
  if (!file.chunks.some(c => c.markEnd)) return null;
  const head = new Uint32Array(n);
  let previous = 0;
  for (let i = 0; i < n; i++) {
    const flags = file.chunks[i >>> CHUNK_BITS].flags[i & CHUNK_MASK];
    head[i] = flags & FLAG.ELEMENT && i > 0 && previous & (FLAG.ELEMENT | FLAG.ARRAY) ? head[i - 1] : i;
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
  if (n && !file.firstShown) {
    file.firstShown = true;
    if (!rowsMarked) performance.mark('varonel-rows-shown'); // the first rows of the page (bench/)
    rowsMarked = true;
  }
}
// A row standing for h pixels of rows not in the document.
function spacerRow(h, columns) {
  const td = el('td', { colSpan: columns });
  td.style.height = h + 'px';
  const tr = el('tr', { className: 'spacer' }, td);
  tr.setAttribute('aria-hidden', 'true');
  return tr;
}

// Only the rows in view (and a few either side) are in the document; two
// spacer rows stand for the others. The box is as tall as its rows, up
// to a screen's worth (page.css): its height and place are known without
// asking the layout, which would lay out the whole page once a file.
function renderRows(file) {
  const n = file.order ? file.order.length : rowCount(file);
  const view = Math.min(window.innerHeight * 0.7, 640);
  const first = Math.max(0, Math.floor(file.top / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(n, Math.ceil((file.top + view) / ROW_HEIGHT) + OVERSCAN);
  if (first === file.first && last === file.last) return;
  file.first = first, file.last = last;
  const body = el('tbody');
  body.append(spacerRow(first * ROW_HEIGHT, COLUMNS.length));
  for (let k = first; k < last; k++) {
    const i = file.order ? file.order[k] : k;
    const cells = cellsOf(file, i);
    const note = cells.pop();
    const tr = el('tr');
    tr.dataset.index = i;
    tr.setAttribute('aria-rowindex', k + 2); // the heading is row 1
    cells.forEach((text, c) => {
      const td = el('td', { className: NUMERIC_COLUMNS.has(c) ? 'num' : '' });
      if (c === COLUMNS.length - 1 && note) td.append(el('span', { className: 'note', textContent: text }));
      else fillText(td, text);
      tr.append(td);
    });
    decorateValue(file, i, tr.lastChild);
    body.append(tr);
  }
  body.append(spacerRow((n - last) * ROW_HEIGHT, COLUMNS.length));
  file.table.tBodies[0].replaceWith(body);
  // Only some rows are in the document: how many there are, and each
  // one's place, for a screen reader.
  file.table.setAttribute('aria-rowcount', n + 1);
}

page.rows = { COLUMNS, OVERSCAN, summaryRowHeight, rowName: (c, j) => c.names.slice(at(c.nameEnd, j), c.nameEnd[j]), arrange, renderRows, spacerRow };
