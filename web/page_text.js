// The page's code, in the files make_page.py joins in order into one
// function, where each sees the others' names and the window none of them.
// This one: the elements every other file uses, and the one way a file's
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
