// Colour settings ("W+/B,N/W"): a swatch per pair beside the value, the
// pair's foreground on its background, bright and blink as the text mode
// showed them (blink as a bright background, as on a saved screen).

const { el } = page.text;
const { SCREEN_PALETTE } = page.screen;

const COLOUR_LETTERS = ['N', 'B', 'G', 'BG', 'R', 'RB', 'GR', 'W'];
const COLOUR_NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey'];
const BRIGHT_NAMES = ['dark grey', 'bright blue', 'bright green', 'bright cyan', 'bright red', 'bright magenta',
  'yellow', 'white'];

// pairs: [foreground, background, bright, blink] each, foreground -1 for
// an empty slot.
function colourSwatches(pairs) {
  const box = el('span', { className: 'swatches' });
  box.setAttribute('role', 'list');
  box.setAttribute('aria-label', 'Colours');
  for (const [fg, bg, bright, blink] of pairs) {
    // The sample letters are a picture of the pair, drawn by page.css from
    // data-sample: no text to read (the pair's name is its label), shown in
    // the program's colours whatever their contrast.
    const s = el('span', { className: 'swatch' });
    s.dataset.sample = fg < 0 ? '·' : 'Ab';
    s.setAttribute('role', 'listitem');
    if (fg < 0) {
      s.title = 'an empty slot';
      s.classList.add('empty');
    } else {
      s.style.color = SCREEN_PALETTE[fg | (bright ? 8 : 0)];
      s.style.backgroundColor = SCREEN_PALETTE[bg | (blink ? 8 : 0)];
      s.title = COLOUR_LETTERS[fg] + (bright ? '+' : '') + (blink ? '*' : '') + '/' + COLOUR_LETTERS[bg] + ': '
        + (bright ? BRIGHT_NAMES : COLOUR_NAMES)[fg] + ' on ' + (blink ? BRIGHT_NAMES : COLOUR_NAMES)[bg]
        + (blink ? ' (blinking)' : '');
    }
    s.setAttribute('aria-label', s.title);
    box.append(s);
  }
  return box;
}

page.colours = { colourSwatches };
