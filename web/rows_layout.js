// What the worker and the page agree on about a file's rows: the chunks
// they come in (row i is row i & CHUNK_MASK of chunk i >>> CHUNK_BITS) and
// the flags of a row. Outside both, and given to the worker with its code.
const VARONEL_ROWS = Object.freeze({
  CHUNK_BITS: 16,
  CHUNK_MASK: 0xffff,
  FLAG: Object.freeze({ NUMBER: 1, NOTE: 2, ELEMENT: 4, ARRAY: 8 }),
});
