#!/usr/bin/env node
// varonel-export for those who have Node and not the native programs: the
// same records from the same code, in WebAssembly. This command reads the
// files (node:fs); the package it runs on reads none.
import fs from 'node:fs';
import path from 'node:path';
import { exportTo, version } from '../node.js';

const PROGRAM = 'varonel-export';
const USAGE = `Usage: ${PROGRAM} [OPTION]... FILE...
Write every variable of dBase and Clipper .MEM files, whole and typed,
as JSON Lines, JSON or CSV. A FILE without a full stop that cannot be
opened as given is tried with .MEM added. A FILE of - is standard input.

  --format=FORMAT     jsonl (the default: one object per line), json (one
                      array over all files) or csv (RFC 4180, CRLF)
  --wide              one record per file: its variables by name, the first
                      of a name kept (csv: a column per name)
  -r, --recursive     read each directory FILE's .mem files (any case), in
                      the order of their names
  --encoding=NAME     code page of the names and character values, converted
                      to UTF-8 (by default the one a file's code-page mark
                      names, else cp437): cp437, cp850, cp852, cp866, cp1250,
                      cp1251, cp1252, latin1, utf-8, or auto (the built-in
                      page the text reads best in; how many files in each
                      said at the end on standard error)
  --strict            a file that does not look like a .MEM file makes the
                      exit status 1 (it is still written)
  --dialect           tell each file's dialect (dbase, foxpro, harbour or
                      unknown) and why on standard error
  --bom               a UTF-8 byte-order mark first, for spreadsheet programs
  -o, --output=FILE   write to FILE, replaced only once the output is complete
                      (default, or -: standard output)
  -v, --verbose       tell what --encoding=auto chose for each file, and why
  -q, --quiet         no notes (what auto chose, --dialect's lines); warnings
                      about the files and errors are still said
      --help          show this help and exit
      --version       show the version and exit

The native program's sql and sqlite formats, --name, -l, --compare,
--errors=strict and --no-header are not in this build.

Exit status: 0 when every file was exported, 1 when a file could not be
opened or read, did not look like a .MEM file (--strict) or the output
could not be written, 2 for a usage error.
`;

const say = text => process.stderr.write(PROGRAM + ': ' + text + '\n');
function usageError(text) {
  say(text);
  process.stderr.write(`Try '${PROGRAM} --help'.\n`);
  process.exit(2);
}

// The system's words for the errors a file meets, as the native program says them.
const WORDS = {
  ENOENT: 'No such file or directory', EACCES: 'Permission denied', EISDIR: 'Is a directory',
  ENOTDIR: 'Not a directory', ELOOP: 'Too many levels of symbolic links', EIO: 'Input/output error',
};
const words = e => WORDS[e.code] ?? e.message;

function parse(argv) {
  const o = { format: 'jsonl', wide: false, recursive: false, encoding: undefined, strict: false,
              dialect: false, bom: false, verbose: false, quiet: false, output: '-', files: [] };
  const valued = { '--format': 'format', '--encoding': 'encoding', '--output': 'output', '-o': 'output' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--') { o.files.push(...argv.slice(i + 1)); break; }
    if (a === '-' || !a.startsWith('-')) { o.files.push(a); continue; }
    const eq = a.indexOf('=');
    const key = a.startsWith('--') && eq > 0 ? a.slice(0, eq) : a;
    if (Object.hasOwn(valued, key)) {
      let value = eq > 0 && a.startsWith('--') ? a.slice(eq + 1) : argv[++i];
      if (value === undefined) usageError(`option '${key}' needs a value`);
      o[valued[key]] = value;
      continue;
    }
    if (a.startsWith('-o') && a.length > 2) { o.output = a.slice(2); continue; }
    switch (a) {
      case '--wide': o.wide = true; break;
      case '-r': case '--recursive': o.recursive = true; break;
      case '--strict': o.strict = true; break;
      case '--dialect': o.dialect = true; break;
      case '--bom': o.bom = true; break;
      case '-v': case '--verbose': o.verbose = true; break;
      case '-q': case '--quiet': o.quiet = true; break;
      case '--errors=replace': break;
      case '--help': process.stdout.write(USAGE); process.exit(0);
      case '--version':
        process.stdout.write(`${PROGRAM} (Varonel) ${version}\nThe WebAssembly build, from the npm package varonel.\n`);
        process.exit(0);
      default:
        if (/^(--(name|errors|no-header|compare|append|replace|files-with-matches)\b|-l$)/.test(a)) {
          usageError(`${key} is not in this build (the native program has it)`);
        }
        usageError(`unknown option '${a}'`);
    }
  }
  if (['sql', 'sqlite'].includes(o.format)) usageError(`--format=${o.format} is not in this build (the native program has it)`);
  if (!['jsonl', 'json', 'csv'].includes(o.format)) usageError(`unknown format '${o.format}' (jsonl, json or csv)`);
  if (o.encoding === '') usageError("unknown encoding ''");
  if (o.files.length === 0) usageError('no FILE given');
  return o;
}

// The one name in p's folder that differs from p's last part only in case
// (ASCII), with p's folder as written; null for none or several.
function anyCase(p) {
  const base = p.slice(p.lastIndexOf('/') + 1);
  const prefix = p.slice(0, p.length - base.length);
  if (!base) return null;
  try {
    const hits = fs.readdirSync(prefix || '.').filter(n => n.toLowerCase() === base.toLowerCase());
    return hits.length === 1 ? prefix + hits[0] : null;
  } catch {
    return null;
  }
}

// The path a FILE opens: as given, else with .MEM where the name has no
// full stop at all, each as written or else in any case.
function found(file) {
  for (const t of file.includes('.') ? [file] : [file, file + '.MEM']) {
    if (fs.existsSync(t)) return t;
    const hit = anyCase(t);
    if (hit) return hit;
  }
  return file;
}

// What a .mem name that is not a regular file is instead.
function notRegular(st) {
  if (st.isSymbolicLink()) return 'a symbolic link, which is not followed';
  if (st.isFIFO()) return 'a FIFO, not a regular file';
  if (st.isSocket()) return 'a socket, not a regular file';
  if (st.isCharacterDevice() || st.isBlockDevice()) return 'a device, not a regular file';
  return 'not a regular file';
}

// A directory's .mem files, the names at each level in byte order, into
// folders as they come; a symbolic link is followed by neither, and a
// .mem name that is not a regular file is said and skipped.
function walk(dir, out, failed) {
  let names;
  try {
    names = fs.readdirSync(dir, { encoding: 'buffer' }).sort(Buffer.compare).map(n => n.toString());
  } catch (e) {
    say(`cannot read ${dir}: ${words(e)}`);
    failed.count++;
    return;
  }
  const prefix = dir.endsWith('/') ? dir : dir + '/';
  for (const n of names) {
    const p = prefix + n;
    let st;
    try { st = fs.lstatSync(p); } catch { continue; } // gone since it was listed
    if (st.isDirectory()) walk(p, out, failed);
    else if (n.length > 4 && n.slice(-4).toLowerCase() === '.mem') {
      if (st.isFile()) out.push(p);
      else say(`${p}: skipped: ${notRegular(st)}`);
    }
  }
}

const o = parse(process.argv.slice(2));
const failed = { count: 0 };
const files = [];
for (const f of o.files) {
  if (f === '-') {
    files.push({ name: '-', bytes: new Uint8Array(fs.readFileSync(0)) });
    continue;
  }
  const p = found(f);
  let st = null;
  try { st = fs.statSync(p); } catch { /* said below */ }
  if (st && st.isDirectory()) {
    if (o.recursive) {
      const inside = [];
      walk(p, inside, failed);
      for (const q of inside) {
        try { files.push({ name: q, bytes: new Uint8Array(fs.readFileSync(q)) }); } catch (e) {
          say(`cannot open ${q}: ${words(e)}`);
          failed.count++;
        }
      }
    } else {
      say(`${f} is a directory: add -r to read the .mem files in it`);
      failed.count++;
    }
    continue;
  }
  try {
    files.push({ name: p, bytes: new Uint8Array(fs.readFileSync(p)) });
  } catch (e) {
    say(`cannot open ${f}: ${words(e)}`);
    failed.count++;
  }
}

const toStdout = o.output === '-';
const partial = toStdout ? null : path.join(path.dirname(o.output), '.' + path.basename(o.output) + '.partial-' + process.pid);
let fd = 1;
try {
  if (!toStdout) fd = fs.openSync(partial, 'w');
} catch (e) {
  say(`cannot write ${o.output}: ${words(e)}`);
  process.exit(1);
}
let bad = false;
// What auto chose for each file is a note: said for each with --verbose or
// --dialect, else counted by code page (in the order they first came) and
// said once at the end; -q says no note.
const AUTO = ': --encoding=auto read it as ';
const autoPages = new Map();
function autoNote(line) {
  const f = files.find(x => line.startsWith(x.name + AUTO));
  if (!f) return false;
  if (o.quiet) return true;
  if (o.verbose || o.dialect) return false;
  const page = line.slice(f.name.length + AUTO.length).split(':')[0];
  autoPages.set(page, (autoPages.get(page) ?? 0) + 1);
  return true;
}
try {
  await exportTo(files, o.format, {
    wide: o.wide, encoding: o.encoding, dialect: o.dialect && !o.quiet, bom: o.bom,
    onChunk: chunk => { for (let at = 0; at < chunk.length;) at += fs.writeSync(fd, chunk, at); },
    onWarning: line => {
      if (o.strict && / does not look like a \.MEM file /.test(line)) bad = true;
      if (!autoNote(line)) say(line);
    },
  });
  if (autoPages.size) {
    const n = [...autoPages.values()].reduce((a, b) => a + b, 0);
    const pages = [...autoPages].map(([page, k]) => `${k} as ${page}`).join(', ');
    say(`--encoding=auto read ${n} ${n === 1 ? 'file' : 'files'}: ${pages} (--verbose says which and why for each file)`);
  }
  if (!toStdout) { fs.closeSync(fd); fs.renameSync(partial, o.output); }
} catch (e) {
  if (e instanceof RangeError && /^unknown encoding/.test(e.message)) {
    if (!toStdout) fs.rmSync(partial, { force: true });
    usageError(`unknown encoding '${o.encoding}'`);
  }
  if (!toStdout) fs.rmSync(partial, { force: true });
  // A reader that stopped early (| head) is no error to tell.
  if (!(toStdout && e.code === 'EPIPE')) say(e.code ? `cannot write ${o.output}: ${words(e)}` : String(e.message ?? e));
  process.exit(1);
}
process.exitCode = failed.count || bad ? 1 : 0;
