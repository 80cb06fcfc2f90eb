// The package under Node: the module's bytes decoded by Buffer.
import { api } from './core.js';
import { WASM_BASE64 } from './wasm-base64.js';

const varonel = api(() => Buffer.from(WASM_BASE64, 'base64'));
export const { version, init, encodings, read, exportTo } = varonel;
export default varonel;
