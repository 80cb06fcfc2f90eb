// Saved screens: a character value the library reads as one (worker.js
// asks it, and sends the value's bytes) gets a button beside it that shows
// the screen as the text mode drew it, on a canvas: 80 cells a row of 9 x
// 16 pixels, the 16 colours of the attribute bytes, blink as a bright
// background, cp437's glyphs (the value's own code page where a single-byte
// one is chosen). Colour settings get swatches (page_colours.js).

const { el, visible } = page.text;
const { rowName } = page.rows;
const { CHUNK_BITS, CHUNK_MASK } = VARONEL_ROWS;

// The colours of attributes 0 to 15, as VGA shows them (Python's
// varonel.Screen paints with the same).
const SCREEN_PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const CELL_WIDTH = 9, CELL_HEIGHT = 16;
// What the display's font draws for the bytes below 0x20 and 0x7F, and
// cp437's upper half.
const SCREEN_CONTROLS = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const CP437_HIGH = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
// The block characters drawn as the font has them, as rectangles: [x, y,
// width, height] in parts of the cell.
const BLOCKS = { 0xdb: [0, 0, 1, 1], 0xdf: [0, 0, 1, 0.5], 0xdc: [0, 0.5, 1, 0.5], 0xdd: [0, 0, 0.5, 1],
  0xde: [0.5, 0, 0.5, 1] };

// The screen's characters, one string a cell.
function screenGlyphs(screen) {
  const own = Array.from(screen.text);
  const single = own.length === screen.bytes.length; // a single-byte code page: a character a byte
  const cells = [];
  for (let i = 0; i < screen.bytes.length; i += 2) {
    const b = screen.bytes[i];
    cells.push(b < 0x20 ? SCREEN_CONTROLS[b] : b === 0x7f ? '⌂' : single ? own[i]
      : b < 0x80 ? String.fromCharCode(b) : CP437_HIGH[b - 0x80]);
  }
  return cells;
}

function drawScreen(canvas, screen) {
  const columns = 80, rows = screen.rows;
  canvas.width = columns * CELL_WIDTH;
  canvas.height = rows * CELL_HEIGHT;
  const g = canvas.getContext('2d');
  g.textBaseline = 'middle';
  g.textAlign = 'center';
  g.font = (CELL_HEIGHT - 2) + 'px "DejaVu Sans Mono", ui-monospace, monospace';
  const glyphs = screenGlyphs(screen);
  for (let cell = 0; cell < rows * columns; cell++) {
    const a = screen.bytes[2 * cell + 1], b = screen.bytes[2 * cell];
    const x = (cell % columns) * CELL_WIDTH, y = Math.floor(cell / columns) * CELL_HEIGHT;
    g.fillStyle = SCREEN_PALETTE[((a >> 4) & 7) | (a & 0x80 ? 8 : 0)];
    g.fillRect(x, y, CELL_WIDTH, CELL_HEIGHT);
    g.fillStyle = SCREEN_PALETTE[a & 15];
    const block = BLOCKS[b];
    if (block) g.fillRect(x + block[0] * CELL_WIDTH, y + block[1] * CELL_HEIGHT, block[2] * CELL_WIDTH, block[3] * CELL_HEIGHT);
    else if (b !== 0x20 && b !== 0 && b !== 0xff) g.fillText(glyphs[cell], x + CELL_WIDTH / 2, y + CELL_HEIGHT / 2);
  }
}

// The dialog the screens are shown in, made once.
let screenDialog = null;
function showScreen(name, screen, opener) {
  if (!screenDialog) {
    const title = el('h2', { id: 'screen-title' });
    const canvas = el('canvas', { id: 'screen-canvas' });
    canvas.setAttribute('role', 'img');
    const text = el('pre', { className: 'screen-text' });
    const close = el('button', { type: 'button', textContent: 'Close' });
    screenDialog = el('dialog', { id: 'screen-dialog' }, title, canvas,
      el('details', {}, el('summary', { textContent: 'The screen as text' }), text), el('p', {}, close));
    screenDialog.setAttribute('aria-labelledby', 'screen-title');
    close.addEventListener('click', () => screenDialog.close());
    screenDialog.addEventListener('close', () => { if (screenDialog.opener) screenDialog.opener.focus(); });
    screenDialog.parts = { title, canvas, text };
    document.body.append(screenDialog);
  }
  const { title, canvas, text } = screenDialog.parts;
  title.textContent = visible(name) + ': a saved screen, 80 × ' + screen.rows;
  drawScreen(canvas, screen);
  const glyphs = screenGlyphs(screen);
  const lines = [];
  for (let r = 0; r < screen.rows; r++) lines.push(glyphs.slice(80 * r, 80 * (r + 1)).join(''));
  text.textContent = lines.join('\n');
  canvas.setAttribute('aria-label', 'The screen, 80 columns by ' + screen.rows + ' rows; its text is below');
  screenDialog.opener = opener;
  screenDialog.showModal();
}

// Called for each value cell drawn (page_rows.js): a saved screen's button
// or a colour setting's swatches, first in the cell.
function decorateValue(file, i, td) {
  const c = file.chunks[i >>> CHUNK_BITS], j = i & CHUNK_MASK;
  const extra = c.extras && c.extras[j];
  if (!extra) return;
  const name = rowName(c, j);
  if (extra.screen) {
    const b = el('button', { type: 'button', className: 'show-screen', textContent: 'Screen' });
    b.setAttribute('aria-label', 'Show ' + visible(name) + ' as the screen it saved');
    b.addEventListener('click', () => showScreen(name, extra.screen, b));
    td.prepend(b, ' ');
  } else if (extra.colours) {
    td.prepend(page.colours.colourSwatches(extra.colours), ' ');
  }
}

page.screen = { SCREEN_PALETTE, decorateValue };
