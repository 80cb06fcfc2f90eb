// The files on the page: each one's section (heading, verdict, controls,
// table) and its row in the summary, added and closed; the memory line.

const { count, variables, byteCount, $, status, select, el, visible, fillText, plain, AUTO_SAID, codePageWhy } = page.text;
const { COLUMNS, OVERSCAN, summaryRowHeight, arrange, renderRows, spacerRow } = page.rows;
const ask = message => page.start.ask(message);

const shown = []; // the files on the page, in the order opened
const byId = new Map();
let nextId = 0;

// What changed since the last frame is drawn once in the next: files whose
// sections are still to be made, files whose rows or verdict came, and the
// summary and status lines. A frame does some milliseconds' worth and
// leaves the rest to the next, so the page answers however many files come
// at once; nothing here reads a layout.
const FRAME_MS = 8;
const unbuilt = []; // files added, their sections not yet made, in order
const changed = new Set(); // files to arrange and whose verdict to show
let summaryChanged = false;
let nextStatus = null;
let frameAsked = null; // the frame and the timer asked for, while they are
function drawSoon() {
  if (frameAsked) return;
  // A hidden page has no frames: a timer then, less often.
  frameAsked = [requestAnimationFrame(drawFrame), setTimeout(drawFrame, 250)];
}
function drawFrame() {
  if (!frameAsked) return;
  cancelAnimationFrame(frameAsked[0]);
  clearTimeout(frameAsked[1]);
  frameAsked = null;
  const until = performance.now() + FRAME_MS;
  let made = 0;
  while (made < unbuilt.length && (made < 16 || performance.now() < until)) {
    const file = unbuilt[made++];
    build(file);
    placeSection(file.section);
    changed.add(file);
  }
  unbuilt.splice(0, made);
  let drawn = 0;
  for (const file of changed) {
    if (++drawn > 16 && performance.now() >= until) break;
    changed.delete(file);
    showVerdict(file);
    arrange(file);
  }
  if (summaryChanged) updateSummary(), summaryChanged = false;
  if (nextStatus !== null) status.textContent = nextStatus, nextStatus = null;
  if (unbuilt.length || changed.size) drawSoon();
}
// The sections in groups of GROUP, each laid out only while in view
// (page.css): a frame's new sections cost the layout of their group, not
// of every section before them.
const GROUP = 64;
function placeSection(section) {
  const tables = $('tables');
  let group = tables.lastElementChild;
  if (!group || group.childElementCount >= GROUP) tables.append(group = el('div', { className: 'group' }));
  group.append(section);
}
function removeSection(section) {
  const group = section.parentNode;
  section.remove();
  if (group && !group.childElementCount) group.remove();
}

// A file's rows or verdict to draw in the next frame (once built).
function redraw(file) {
  if (file.section) changed.add(file);
  summaryChanged = true;
  drawSoon();
}
function say(text) {
  nextStatus = text;
  drawSoon();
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
      file.about = 'Dialect: ' + dialect[1] + ' ' + plain('(' + dialect[2] + ')') + '.' + file.about;
    } else if (line.startsWith(AUTO_SAID)) {
      file.about += ' ' + codePageWhy(line.slice(AUTO_SAID.length));
    } else {
      lines.push(plain(line));
    }
  }
  // The library's verdict where it gives one; the end mark alone is a
  // file saved with no variable, and no problem.
  if (file.total === 0 && !lines.length && file.endMark)
    file.about += ' An empty .MEM file: only the end mark, as a program saves it when it has no variable.';
  else if (file.total === 0 && !lines.length)
    lines.unshift(file.size < 32
      ? 'This is not a .MEM file: it holds ' + byteCount(file.size) + ', fewer than one variable takes.'
      : 'This is not a .MEM file: it holds no variable.');
  return lines.map(visible).join('\n');
}

function build(file) {
  const id = file.id;
  const filter = el('input', { type: 'search', id: id + '-filter', autocomplete: 'off' });
  filter.addEventListener('input', () => { file.filter = filter.value; arrange(file); });
  file.aboutBox = el('p', { className: 'about' });
  file.verdictBox = el('p', { className: 'verdict', hidden: true });
  file.verdictBox.setAttribute('role', 'alert');
  file.count = el('span', { className: 'count', textContent: 'reading' });
  // The filter's count, said as it changes (politely: after what is said).
  file.count.setAttribute('role', 'status');
  file.count.setAttribute('aria-live', 'polite');
  const shownName = visible(file.name);
  const buttons = page.downloads.DOWNLOADS.map(([format, label, type]) => {
    const b = el('button', { type: 'button', textContent: label, disabled: true });
    b.setAttribute('aria-label', 'Download ' + shownName + ' as ' + label);
    b.addEventListener('click', () => page.downloads.download(format, label, type, file.name, shownName,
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
  file.table.tHead.rows[0].setAttribute('aria-rowindex', 1);
  file.scroller = el('div', { className: 'scroller', tabIndex: 0 }, file.table);
  file.scroller.setAttribute('role', 'region');
  file.scroller.setAttribute('aria-label', 'Variables of ' + shownName);
  file.top = 0; // the scroller's scrollTop, kept here: reading it would lay the page out
  file.scroller.addEventListener('scroll', () => { file.top = file.scroller.scrollTop; renderRows(file); });
  const heading = el('h2', { id: id + '-name' });
  fillText(heading, file.name);
  // A zip's member: which zip, beside its name (the export's name of it
  // is its path in the zip).
  const from = el('span', { className: 'muted from' });
  if (file.zip) from.append('in '), fillText(from, file.zip);
  file.section = el('section', { className: 'file', id },
    el('div', { className: 'heading' }, heading, from, close), file.aboutBox, file.verdictBox,
    el('div', { className: 'controls' },
      el('span', {}, el('label', { htmlFor: id + '-filter', textContent: 'Filter by name' }), filter),
      file.count, el('span', {}, 'Download: ', ...buttons)),
    file.scroller);
  file.section.setAttribute('aria-labelledby', id + '-name');

}

// The summary: a row a file, only those in view in the document (as a
// file's table: page_rows.js), drawn afresh from the files each frame
// something in it changed.
let summaryTop = 0; // its scroller's scrollTop, kept as each file's is
function summaryRow(file) {
  const link = el('a', { href: '#' + file.id });
  fillText(link, file.name);
  const where = el('span', { className: 'muted' });
  if (file.zip) fillText(where, file.zip), where.append(': ');
  const verdictText = !file.done ? 'reading' : file.problem ? file.problem.split('\n')[0]
    : file.endMark ? 'an empty .MEM file' : 'reads as a .MEM file';
  const tr = el('tr', {}, el('td', {}, where, link),
    el('td', { className: 'num', textContent: file.done && !file.failed ? count.format(file.total) : file.done ? '' : '…' }),
    el('td', { textContent: file.done && !file.failed ? file.dialect : '' }),
    el('td', { className: file.problem ? 'bad' : '', textContent: verdictText, title: verdictText }));
  return tr;
}
function renderSummary() {
  const view = Math.min(window.innerHeight * 0.5, 480);
  const height = summaryRowHeight();
  const first = Math.max(0, Math.floor(summaryTop / height) - OVERSCAN);
  const last = Math.min(shown.length, Math.ceil((summaryTop + view) / height) + OVERSCAN);
  const body = el('tbody', { id: 'summary-rows' });
  body.append(spacerRow(first * height, 4));
  for (let k = first; k < last; k++) {
    const tr = summaryRow(shown[k]);
    tr.setAttribute('aria-rowindex', k + 2);
    body.append(tr);
  }
  body.append(spacerRow((shown.length - last) * height, 4));
  $('summary-rows').replaceWith(body);
  $('summary-table').setAttribute('aria-rowcount', shown.length + 1);
}

function showVerdict(file) {
  file.buttons.forEach(b => { b.disabled = !file.done || !!file.failed; });
  file.aboutBox.textContent = visible(file.about || '').trim();
  file.aboutBox.hidden = !file.about;
  file.verdictBox.textContent = file.problem;
  file.verdictBox.hidden = !file.problem;
}

function updateSummary() {
  $('summary').hidden = shown.length === 0;
  // For scripts that wait on the page: how many files are still being read.
  const reading = shown.reduce((n, f) => n + !f.done, 0);
  $('summary').dataset.reading = reading;
  const total = shown.reduce((s, f) => s + (f.done ? f.total : 0), 0);
  $('summary-count').textContent = count.format(shown.length) + (shown.length === 1 ? ' file, ' : ' files, ')
    + variables(total);
  renderSummary();
  // What follows the list of files (page_compare.js's choices): told once
  // no file is being read.
  if (reading === 0) for (const fn of summaryWatchers) fn();
}
const summaryWatchers = [];
function summaryScrolled(top) {
  summaryTop = top;
  renderSummary();
}
function showMemory(m) {
  const mb = n => count.format(Math.round(n / 1048576)) + ' MB';
  const line = $('memory');
  line.textContent = 'Memory: the open files and the work on them take ' + byteCount(m.inUse)
    + ' of the ' + mb(m.size) + ' this page\'s reader has set aside.';
  line.dataset.inUse = m.inUse;
  line.dataset.size = m.size;
}

// The files of one folder, zip or choice, told as one in the status line
// once all are read: how many, of what.
let batch = null;
// startBatch gives the batch it interrupts (a zip's within a folder's),
// for endBatch to go back to.
function startBatch(what) {
  const outer = batch;
  batch = { what, files: 0, left: 0, variables: 0, failed: 0 };
  return outer;
}
function endBatch(outer) { batch = outer; }
function batchRead(file) {
  const b = file.batch;
  if (!b) return;
  file.batch = null;
  b.left--;
  b.variables += file.failed ? 0 : file.total;
  b.failed += file.failed ? 1 : 0;
  if (b.left || b.files < 2) return;
  say('Read ' + count.format(b.files) + ' files' + (b.what ? ' of ' + visible(b.what) : '') + ': '
    + variables(b.variables) + (b.failed ? '; ' + count.format(b.failed) + ' could not be read.' : '.'));
}

// A file for the page: its section and summary row in a coming frame, its
// rows from the worker as they are read. what: how the worker gets its
// bytes.
function add(name, what) {
  const file = { id: 'f' + ++nextId, name, filter: '', sort: { column: -1, dir: 1 }, total: 0, chunks: [],
    types: [], order: null, done: false, generation: 1, size: what.size ?? what.blob.size, zip: what.zipName };
  delete what.zipName;
  shown.push(file);
  byId.set(file.id, file);
  unbuilt.push(file);
  if (batch) file.batch = batch, batch.files++, batch.left++;
  summaryChanged = true;
  drawSoon();
  if (what.problem) page.start.receive({ op: 'failed', id: file.id, message: what.problem });
  else ask(Object.assign({ op: 'open', id: file.id, name, encoding: select.value, generation: 1 }, what));
}

// The worker stops reading them at once and gives back what they held.
function closeFiles(files) {
  const gone = new Set(files);
  for (const file of files) {
    byId.delete(file.id);
    changed.delete(file);
    if (file.section) removeSection(file.section);
  }
  let kept = 0;
  for (const f of shown) if (!gone.has(f)) shown[kept++] = f;
  shown.length = kept;
  const waiting = unbuilt.filter(f => !gone.has(f));
  unbuilt.splice(0, unbuilt.length, ...waiting);
  ask({ op: 'close', ids: files.map(f => f.id) });
  updateSummary();
  status.textContent = files.length === 1 ? 'Closed ' + visible(files[0].name) + '.'
    : 'Closed ' + count.format(files.length) + ' files.';
}

page.files = { shown, byId, FRAME_MS, redraw, say, verdict, showMemory, startBatch, endBatch, batchRead, add, closeFiles,
  renderSummary, summaryScrolled, onSummary: fn => summaryWatchers.push(fn) };
