// The package in a browser or a worker (and any runtime without Buffer): the
// module's bytes decoded from the text inlined beside it, so that nothing is
// fetched and a bundler needs no rule for a .wasm file.
import { api } from './core.js';
import { WASM_BASE64 } from './wasm-base64.js';

function decode(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const varonel = api(() => decode(WASM_BASE64));
export const { version, init, encodings, read, exportTo } = varonel;
export default varonel;
