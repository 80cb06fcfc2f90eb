// Downloads, made by the export in the worker: one file's in a format, or
// all files' at once, saved under a name the browser can write.

const DOWNLOADS = [['jsonl', 'JSON Lines', 'application/jsonl'], ['json', 'JSON', 'application/json'],
  ['csv', 'CSV', 'text/csv']];
const DOWNLOADS_ALL = [['jsonl', 'JSON Lines', 'application/jsonl', 'jsonl'], ['csv', 'CSV', 'text/csv', 'csv'],
  ['csv-wide', 'wide CSV (one row a file)', 'text/csv', 'wide.csv']];
const DOWNLOAD_NAME_BYTES = 200; // the browser adds to the name while it writes: room under 255
const requests = new Map(); // a download asked of the worker -> what to do with it
let nextRequest = 0;

// The part of a file's path that names its download: its own name, and
// as many of its folders (joined by '_') as tell it from every other
// file open under the same name, as two CUSTOMER.MEM of two folders
// become a_CUSTOMER and b_CUSTOMER.
function uniqueStem(name) {
  const parts = p => p.replace(/\.mem$/i, '').split('/');
  const mine = parts(name);
  const others = shown.map(f => f.name).filter(n => n !== name).map(parts)
    .filter(p => p[p.length - 1].toLowerCase() === mine[mine.length - 1].toLowerCase());
  const tail = (p, k) => p.slice(-k).join('_').toLowerCase();
  let k = 1;
  while (k < mine.length && others.some(p => tail(p, k) === tail(mine, k))) k++;
  return mine.slice(-k).join('_');
}
// A download's name: the file's own without .mem (with its folders where
// another open file has its name), cut where its UTF-8 bytes would pass
// what the browser can write.
function downloadName(name, ext) {
  const stem = name === 'varonel-all' ? name : uniqueStem(name);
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
  const request = ++nextRequest;
  // A byte-order mark, where asked for, before a CSV: the export's --bom,
  // whose CSV differs from the one without by these three bytes first.
  const bom = ext.endsWith('csv') && $('bom').checked;
  requests.set(request, { name: downloadName(name, ext), label, what, bom });
  ask({ ...message, request, type, encoding: select.value });
}
function save({ name, label, what, bom }, blob) {
  if (bom) blob = new Blob([new Uint8Array([0xef, 0xbb, 0xbf]), blob], { type: blob.type });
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
