// Downloads, made by the export in the worker: one file's in a format, or
// all files' at once, saved under a name the browser can write.

const { count, $, status, select, el } = page.text;
const { shown } = page.files;
const ask = message => page.start.ask(message);

const DOWNLOADS = [['jsonl', 'JSON Lines', 'application/jsonl'], ['json', 'JSON', 'application/json'],
  ['csv', 'CSV', 'text/csv']];
const DOWNLOADS_ALL = [['jsonl', 'JSON Lines', 'application/jsonl', 'jsonl'], ['csv', 'CSV', 'text/csv', 'csv'],
  ['csv-wide', 'wide CSV (one row a file)', 'text/csv', 'wide.csv']];
const DOWNLOAD_NAME_BYTES = 200; // the browser adds to the name while it writes: room under 255
const requests = new Map(); // a request of the worker (a download, a comparison) -> what to do with its answer
let nextRequest = 0;
// A number for a request of the worker, r kept under it until taken.
function newRequest(r) {
  requests.set(++nextRequest, r);
  return nextRequest;
}
// What was kept for a request's answer, once (undefined if none).
function takeRequest(request) {
  const r = requests.get(request);
  requests.delete(request);
  return r;
}

// A download's name: the file's path without .mem, its folders joined to
// its name by "_" (two CUSTOMER.MEM of two folders download apart), cut
// where its UTF-8 bytes would pass what the browser can write.
function downloadName(name, ext) {
  const stem = name.replace(/\.mem$/i, '').replace(/[\/\\]+/g, '_').replace(/^_+/, '');
  const utf8 = new TextEncoder();
  let out = '', bytes = utf8.encode('.' + ext).length;
  for (const c of stem) {
    bytes += utf8.encode(c).length;
    if (bytes > DOWNLOAD_NAME_BYTES) break;
    out += c;
  }
  return (out || 'varonel') + '.' + ext;
}

// Asks the worker for a download (message: what to export); saved as
// name.ext when it comes, what said in the status line.
function download(ext, label, type, name, what, message) {
  const request = newRequest({ name: downloadName(name, ext), label, what });
  ask({ ...message, request, type, encoding: select.value, bom: ext.endsWith('csv') && $('bom').checked });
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

// The "download all" control: its formats, and the export of every file
// read (none while one is still being read).
function offerDownloadAll() {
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
}

page.downloads = { DOWNLOADS, download, save, offerDownloadAll, newRequest, takeRequest };
