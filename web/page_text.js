// The page's code, in files that make_page.py puts each in a function of
// its own, in order: each file's names are its own, and what it gives the
// others it sets on page (page.text, page.rows, ...), which they read,
// a file's own at its top and a later file's where they call it. This one: the elements every other file uses, and the one way a file's
// names and texts are shown, its control characters and the characters
// that reorder or hide text made visible.

const count = new Intl.NumberFormat('en-US');
const variables = n => count.format(n) + (n === 1 ? ' variable' : ' variables');
const byteCount = n => count.format(n) + (n === 1 ? ' byte' : ' bytes');
// A message as the end of a sentence: one full stop, whether or not it
// came with its own (the browser's messages do).
const sentence = text => /[.!?]$/.test(text) ? text : text + '.';
const $ = id => document.getElementById(id);
const status = $('status');
const select = $('encoding');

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

// A reason in plain words: brackets inside brackets read as a list, so
// "a (b (c))" becomes "a (b, c)".
function plain(text) {
  let depth = 0, out = '';
  for (const c of text) {
    if (c === '(') out += depth++ ? ', ' : c;
    else if (c === ')' && depth) out += --depth ? '' : c;
    else out += c;
  }
  return out.replace(/ ,/g, ',');
}

// What "auto" chose for a file and why, in words, from the export's
// warning after AUTO_SAID: the file's own mark, else the code page its
// text reads best in, else cp437.
const AUTO_SAID = '--encoding=auto read it as ';
const CODE_PAGE_WHY = [
  [/^(\S+): the file's code-page mark (0x[0-9A-Fa-f]+): (.*)$/,
    m => m[1] + ', as the file\u2019s own code-page mark says (' + m[2] + ', ' + m[3] + ')'],
  [/^(\S+): no text byte above 0x7F to tell the pages apart$/,
    m => m[1] + ', the default: its text has no letter beyond plain ASCII to choose a code page by'],
  [/^(\S+): it reads (\d+) of the (\d+) text bytes above 0x7F as letters of words \(next best (\S+): (\d+)\)$/,
    m => m[1] + ', the one its text reads best in: ' + count.format(+m[2]) + ' of its ' + count.format(+m[3])
      + ' letters beyond plain ASCII make words in it, ' + count.format(+m[5]) + ' in ' + m[4] + ', the next best'],
  [/^(\S+): nothing stands out \(at best (\S+) reads (\d+) of the (\d+) text bytes above 0x7F as letters of words\)$/,
    m => m[1] + ', the default: no code page stands out; at best ' + m[2] + ' makes words of ' + count.format(+m[3])
      + ' of its ' + count.format(+m[4]) + ' letters beyond plain ASCII'],
];
function codePageWhy(said) {
  for (const [re, words] of CODE_PAGE_WHY) {
    const m = re.exec(said);
    if (m) return 'Code page: ' + words(m) + '.';
  }
  return 'Code page: ' + sentence(plain(said));
}

page.text = { count, variables, byteCount, sentence, $, status, select, el, visible, fillText, plain, AUTO_SAID, codePageWhy };
