// The page: files, folders and zips chosen or dropped, each file shown as
// one table of the rows the module walks (the export's values), a summary
// of them all, and
// downloads made by the export itself. The module and the reading are in a
// worker (worker.js); this thread draws. This file: the worker started,
// what it answers, the controls wired; the files after it add their own.

const { variables, sentence, $, status, select, el, visible } = page.text;
const { arrange, renderRows } = page.rows;
const { shown, byId, redraw, say, verdict, showMemory, batchRead, closeFiles, renderSummary, summaryScrolled } = page.files;
const { save, offerDownloadAll, takeRequest } = page.downloads;
const { open, dropped } = page.open;
const { CHUNK_BITS } = VARONEL_ROWS;

let worker = null;

function ask(message) { worker.postMessage(message); }

const messages = {
  started(m) {
    for (const name of m.encodings) select.append(el('option', { value: name, textContent: name }));
    if (m.auto) select.append(el('option', { value: 'auto', textContent: 'auto (the file\u2019s mark, else the one its text reads best in, else cp437)' }));
    // The code page the text reads best in, where the module can tell.
    select.value = m.auto ? 'auto' : 'cp437';
    showMemory(m.memory);
    status.textContent = 'Ready: choose or drop files, a folder or a zip.';
    document.body.dataset.ready = '1';
  },
  rows(m) {
    const file = byId.get(m.id);
    if (!file || m.generation !== file.generation) return; // closed, or read again in another code page
    file.types = m.types;
    file.chunks[m.chunk.start >>> CHUNK_BITS] = m.chunk;
    // A file's first rows are drawn at once, the rest in the next frame.
    if (m.chunk.start === 0 && !file.firstShown && file.section) arrange(file);
    else redraw(file);
  },
  parsed(m) {
    showMemory(m.memory);
    const file = byId.get(m.id);
    if (!file || m.generation !== file.generation) return;
    file.done = true;
    file.total = m.total;
    file.endMark = m.endMark;
    file.problem = verdict(file, m.warnings);
    redraw(file);
    say('Showing ' + visible(file.name) + ': ' + variables(file.total) + '.');
    batchRead(file);
  },
  failed(m) {
    if (m.memory) showMemory(m.memory);
    const file = byId.get(m.id);
    if (!file) return;
    file.done = file.failed = true;
    file.chunks = []; // what was read before the failure, if any, is not the file
    file.total = 0;
    file.order = null;
    file.problem = 'Could not read this file: ' + sentence(visible(m.message));
    redraw(file);
    say('Could not read ' + visible(file.name) + '.');
    batchRead(file);
  },
  download(m) {
    save(takeRequest(m.request), m.blob);
  },
  memory(m) { showMemory(m.memory); },
  error(m) {
    const r = takeRequest(m.request);
    if (r) {
      status.textContent = 'Could not make ' + r.label + ' of ' + r.what + ': ' + sentence(visible(m.message));
      return;
    }
    const file = byId.get(m.id);
    if (file) {
      file.done = file.failed = true;
      file.problem = 'Could not show this file: ' + sentence(visible(m.message));
      redraw(file);
    }
    status.textContent = 'Something went wrong: ' + visible(m.message);
  },
};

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
      redraw(file);
      ask({ op: 'parse', id: file.id, name: file.name, encoding: select.value, generation: file.generation });
    }
    status.textContent = 'Names and text read as ' + select.value + '.';
  });
  $('close-all').addEventListener('click', () => closeFiles(shown.slice()));
  offerDownloadAll();
  $('policy').textContent = document.querySelector('meta[http-equiv="Content-Security-Policy"]').content
    .replace(/'sha256-[^']*'/g, "'sha256-…'");
  window.addEventListener('resize', () => { shown.forEach(f => { f.first = -1; renderRows(f); }); renderSummary(); });
  const summaryBox = document.querySelector('#summary .sized');
  summaryBox.addEventListener('scroll', () => summaryScrolled(summaryBox.scrollTop));

  // The worker runs from a Blob of the code already in this page.
  const source = new Blob(['"use strict";\nconst VARONEL_ROWS = ', JSON.stringify(VARONEL_ROWS), ';\n',
    varonelModule.toString(), '\n(', varonelWorker.toString(), ')(self);\n'],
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
// handle: how a later file answers a message of its own from the worker.
page.start = { ask, receive: m => messages[m.op](m), handle: (op, fn) => { messages[op] = fn; } };

try {
  start();
} catch (e) {
  status.textContent = 'This browser cannot run the page: ' + e.message;
}
