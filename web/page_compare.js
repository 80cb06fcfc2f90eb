// Two open files compared, as varonel-export --compare compares them (the
// worker runs the same code): a table of the variables added, removed and
// changed, an array element by element.

const { count, $, select, el, visible, fillText } = page.text;
const { shown, byId, onSummary } = page.files;
const { newRequest, takeRequest } = page.downloads;
const { ask, handle } = page.start;

const compareFrom = el('select', { id: 'compare-from' });
const compareTo = el('select', { id: 'compare-to' });
const compareButton = el('button', { type: 'button', id: 'compare-run', textContent: 'Compare' });
const compareStatus = el('p', { id: 'compare-status', className: 'muted' });
compareStatus.setAttribute('role', 'status');
const compareRows = el('tbody', { id: 'compare-rows' });
const compareTable = el('table', { id: 'compare-table', hidden: true },
  el('caption', { textContent: 'Differences' }),
  el('thead', {}, el('tr', {}, ...['Change', 'Name', 'Old type', 'Old value', 'New type', 'New value']
    .map(t => el('th', { scope: 'col', textContent: t })))), compareRows);
// Its box scrolls a long list: reachable from the keyboard, and named.
const compareBox = el('div', { className: 'sized', tabIndex: 0 }, compareTable);
compareBox.setAttribute('role', 'region');
compareBox.setAttribute('aria-label', 'Differences');
const compareSection = el('section', { id: 'compare', hidden: true },
  el('h2', { id: 'compare-title', textContent: 'Compare two files' }),
  el('div', { className: 'controls' },
    el('span', {}, el('label', { htmlFor: 'compare-from', textContent: 'From' }), compareFrom),
    el('span', {}, el('label', { htmlFor: 'compare-to', textContent: 'To' }), compareTo), compareButton),
  compareStatus, compareBox);
compareSection.setAttribute('aria-labelledby', 'compare-title');
$('summary').after(compareSection);

// The choices: the files read whole, kept where they still are.
// Past LISTED_AT files, a box holds only its choice until it is used: two
// lists of thousands of options, made afresh each time, would hold the page.
const LISTED_AT = 200;
function offerComparison() {
  const files = shown.filter(f => f.done && !f.failed);
  compareSection.hidden = files.length < 2;
  for (const [box, pick] of [[compareFrom, 0], [compareTo, 1]]) {
    const was = box.dataset.chosen; // kept only if the user chose it
    const chosen = files.find(f => f.id === was) || files[pick];
    const option = f => el('option', { value: f.id, textContent: visible(f.name) });
    box.replaceChildren(...(files.length > LISTED_AT ? chosen ? [option(chosen)] : [] : files.map(option)));
    box.dataset.partial = files.length > LISTED_AT ? '1' : '';
    if (chosen) box.value = chosen.id;
  }
}
function listWhole(box) {
  if (!box.dataset.partial) return;
  box.dataset.partial = '';
  const value = box.value;
  box.replaceChildren(...shown.filter(f => f.done && !f.failed)
    .map(f => el('option', { value: f.id, textContent: visible(f.name) })));
  box.value = value;
}
for (const box of [compareFrom, compareTo]) {
  box.addEventListener('change', () => { box.dataset.chosen = box.value; });
  for (const event of ['focus', 'pointerdown']) box.addEventListener(event, () => listWhole(box));
}
// The summary changes whenever a file is read, fails or is closed.
onSummary(offerComparison);

function shownValue(type, value) {
  if (value === null || value === undefined) return '';
  if (type === 'L' && typeof value === 'boolean') return value ? '.T.' : '.F.';
  if (type === 'A' && typeof value === 'object' && !Array.isArray(value))
    return 'array of ' + value.rows + (value.columns ? ' × ' + value.columns : '');
  return typeof value === 'string' ? value : JSON.stringify(value);
}

compareButton.addEventListener('click', () => {
  const a = byId.get(compareFrom.value), b = byId.get(compareTo.value);
  if (!a || !b) return;
  const request = newRequest({ label: 'a comparison', what: visible(a.name) + ' and ' + visible(b.name), a, b });
  compareStatus.textContent = 'Comparing…';
  ask({ op: 'compare', a: a.id, b: b.id, encoding: select.value, request });
});

handle('compared', m => {
  const r = takeRequest(m.request);
  if (!r) return;
  const d = m.differences;
  compareRows.replaceChildren(...d.map(x => {
    const tr = el('tr', { className: x.change });
    const name = x.name + (x.index ? '[' + x.index.join(',') + ']' : '');
    for (const text of [x.change, name, x.old_type || '', shownValue(x.old_type, x.old), x.new_type || '',
      shownValue(x.new_type, x.new)]) {
      const td = el('td');
      fillText(td, text);
      tr.append(td);
    }
    return tr;
  }));
  compareTable.hidden = d.length === 0;
  const counts = ['added', 'removed', 'changed'].map(k => count.format(d.filter(x => x.change === k).length) + ' ' + k);
  compareStatus.textContent = d.length ? r.what + ': ' + counts.join(', ') + '.'
    : r.what + ' hold the same variables with the same values.';
});
