// The files on the page: each one's section (heading, verdict, controls,
// table) and its row in the summary, added and closed; the memory line.

const shown = []; // the files on the page, in the order opened
const byId = new Map();
let nextId = 0;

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
