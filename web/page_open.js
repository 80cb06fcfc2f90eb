// What the user chose or dropped, read into files for the page: folders
// walked in the export's order, a zip's .mem members found from its
// central directory.

const { count, status, visible } = page.text;
const { FRAME_MS, add, startBatch, endBatch } = page.files;
const ask = message => page.start.ask(message);

// Where the export walks a folder: each folder's names in byte order,
// a sub-folder where its name sorts. UTF-8's byte order is the order of
// code points, which is JavaScript's own order of strings but where a
// character past U+FFFF (a surrogate pair) meets one from U+E000 up.
const ASTRAL = /[\ud800-\udfff]/;
function byCodePoint(p, q) {
  if (!ASTRAL.test(p) && !ASTRAL.test(q)) return p < q ? -1 : p > q ? 1 : 0;
  const x = Array.from(p, c => c.codePointAt(0)), y = Array.from(q, c => c.codePointAt(0));
  for (let k = 0; k < Math.min(x.length, y.length); k++) if (x[k] !== y[k]) return x[k] - y[k];
  return x.length - y.length;
}
function walkOrder(a, b) {
  const x = a.parts || (a.parts = a.path.split('/')), y = b.parts || (b.parts = b.path.split('/'));
  for (let i = 0; i < Math.min(x.length, y.length); i++)
    if (x[i] !== y[i]) return byCodePoint(x[i], y[i]);
  return x.length - y.length;
}
const isMem = path => /\.mem$/i.test(path);
// Between files of a long list: a pause now and then, so that the page
// answers while thousands are added.
let lastPause = 0;
async function pause() {
  if (performance.now() - lastPause < FRAME_MS) return;
  await new Promise(ok => setTimeout(ok, 0));
  lastPause = performance.now();
}
const WHOLE_ZIP = 64 << 20; // a zip up to this size is read at once for its members' headers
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
  const whole = zip.size <= WHOLE_ZIP ? await bytes(0, zip.size) : null;
  const headAt = async at => !whole ? bytes(at, at + 30)
    : new DataView(whole.buffer, Math.min(at, whole.byteLength), Math.max(0, Math.min(30, whole.byteLength - at)));
  for (const m of members) {
    if (m.zip64) continue;
    const head = await headAt(m.local);
    if (head.byteLength < 30 || head.getUint32(0, true) !== 0x04034b50) throw new Error('the entry of ' + m.path + ' is damaged');
    m.from = m.local + 30 + head.getUint16(26, true) + head.getUint16(28, true);
  }
  return members;
}

let nextZip = 0;
async function openZip(zip) {
  let members;
  try {
    members = await zipMembers(zip);
  } catch (e) {
    status.textContent = 'Could not read ' + visible(zip.name) + ': ' + e.message + '.';
    return;
  }
  if (!members.length) status.textContent = visible(zip.name) + ' holds no .mem file.';
  // The zip goes to the worker once, its members by the zip's number: a
  // Blob in each of thousands of messages costs the browser each time.
  const zipId = ++nextZip;
  if (members.length) ask({ op: 'zip', zip: zipId, blob: zip });
  const outer = startBatch(zip.name);
  if (members.length > 1) status.textContent = 'Reading ' + count.format(members.length) + ' .mem files of ' + visible(zip.name) + '…';
  for (const m of members) {
    await pause();
    const zipName = zip.name;
    if (m.zip64) add(m.path, { zipName, size: 0, problem: 'it is held in the zip in the zip64 form, which this page does not read' });
    else if (m.flags & 1) add(m.path, { zipName, size: m.size, problem: 'it is encrypted in the zip' });
    else if (m.method !== 0 && m.method !== 8)
      add(m.path, { zipName, size: m.size, problem: 'it is packed in the zip by method ' + m.method + ', which the page does not read' });
    else add(m.path, { zipName, zip: zipId, from: m.from, to: m.from + m.packed, method: m.method, size: m.size, crc: m.crc });
  }
  endBatch(outer);
}

// Files chosen or dropped, as given: a zip is read for its members, any
// other file is taken as a .MEM file. Files of a folder: .mem ones only.
async function open(files, folder) {
  performance.mark('varonel-files-chosen');
  const list = files.filter(f => !folder || isMem(f.path));
  if (folder) list.sort(walkOrder);
  if (folder && !list.length) status.textContent = 'The folder holds no .mem file.';
  const root = folder && list.length ? list[0].path.split('/')[0] : '';
  startBatch(folder ? 'the folder ' + root : '');
  if (folder && list.length > 1) status.textContent = 'Reading ' + count.format(list.length) + ' .mem files of the folder ' + visible(root) + '…';
  for (const { path, file } of list) {
    await pause();
    if (isZip(file)) await openZip(file);
    else add(path, { blob: file });
  }
  endBatch(null);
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

page.open = { open, dropped };
