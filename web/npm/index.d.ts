// The package's API: read() gives a .MEM file's entries as values, exportTo()
// the export's own bytes. Every function takes the file's bytes; none reads
// a file or makes a request.

/** The code pages built in, and `auto` (the one the text reads best in). */
export type Encoding = 'cp437' | 'cp850' | 'cp852' | 'cp866' | 'cp1250' | 'cp1251' | 'cp1252' | 'latin1' | 'utf-8' | 'auto' | (string & {});

/** The export's formats; `wide` (or a `-wide` name) gives one record per file. */
export type Format = 'jsonl' | 'json' | 'csv' | 'jsonl-wide' | 'json-wide' | 'csv-wide';

/** Which program's layout a file holds. */
export type Dialect = 'dbase' | 'foxpro' | 'harbour' | 'visual-foxpro' | 'visual-dbase' | 'unknown' | (string & {});

/** Why a number, date or timestamp has no value. */
export type Special = 'empty' | 'nan' | 'inf' | '-inf' | 'out_of_range' | 'truncated' | (string & {});

/** One entry of the file, as the export's JSON Lines record holds it. */
export interface Entry {
  /** Of the entry's 32-byte header in the file. */
  offset: number;
  name: string;
  /** The type letter: C N D L T, Y (currency), H (a long string), A for an array's shape, or another. */
  type: string;
  type_byte: number;
  length: number;
  width: number | null;
  decimals: number | null;
  stored_length: number;
  /**
   * C and H: the text; N: the number; D: the ISO date (`2000-01-01`); T: the
   * ISO timestamp (`1990-04-18T12:34:56.789`); L: true or false; Y: the
   * currency's exact decimal as a string (`"40.2090"`); null where there is
   * none (a null of Visual FoxPro, or see `special`).
   */
  value: string | number | boolean | null;
  /** Why the value is null, where the type has one. */
  special?: Special;
  /** D: the day number (0 is 1 January 4713 BC), null for an empty date. */
  julian_day?: number | null;
  truncated: boolean;
  name_valid: boolean;
  /** Why the entry is not one a runtime wrote, where it is not. */
  malformed?: string;
  /** An array's shape: `columns` 0 for one dimension. Its elements follow it. */
  array?: { rows: number; columns: number };
  /** An element's 1-based index: [row] or [row, column]. */
  index?: [number] | [number, number];
  [field: string]: unknown;
}

export interface ReadOptions {
  /** The code page of names and text; unless given, the file's code-page mark's, else `cp437`. */
  encoding?: Encoding;
  /** The name the warnings give the file: `-` unless given. */
  name?: string;
}

export interface ReadResult {
  file: string;
  entries: Entry[];
  dialect: { name: Dialect; reason: string | null };
  /** The code page read with; `reason` says why where it was `auto`'s choice. */
  encoding: { name: string; reason: string | null };
  /** Null when the bytes look like a .MEM file, else where and why not. */
  verdict: { offset: number; reason: string } | null;
  /** The export's other warnings of the file, e.g. of bytes the code page cannot map. */
  warnings: string[];
}

export interface ExportOptions {
  encoding?: Encoding;
  /** The file's name in the records (one file's bytes only): `-` unless given. */
  name?: string;
  /** One record per file (as the `-wide` formats). */
  wide?: boolean;
  /** A UTF-8 byte-order mark first. */
  bom?: boolean;
  /** Each file's dialect told through onWarning, as the export's --dialect. */
  dialect?: boolean;
  /** Each of the export's warnings, `NAME: text`. */
  onWarning?: (line: string) => void;
  /** The output piece by piece, instead of in one array: valid for the call only. */
  onChunk?: (chunk: Uint8Array) => void;
}

export interface NamedFile {
  name: string;
  bytes: Uint8Array | ArrayBuffer | ArrayBufferView;
}

type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView;

export declare const version: string;
/** Compiles and starts the WebAssembly module now rather than at the first call. */
export declare function init(): Promise<void>;
/** The built-in code pages, which decode alike everywhere. */
export declare function encodings(): Promise<string[]>;
/** A file's entries as values, with its dialect, code page and verdict. */
export declare function read(bytes: Bytes, options?: ReadOptions): Promise<ReadResult>;
/** The export's bytes of one file, or of several as the export writes them together. */
export declare function exportTo(input: Bytes, format?: Format, options?: ExportOptions & { onChunk?: undefined }): Promise<Uint8Array>;
export declare function exportTo(input: Bytes, format: Format | undefined, options: ExportOptions & { onChunk: (chunk: Uint8Array) => void }): Promise<number>;
export declare function exportTo(input: NamedFile[], format?: Format, options?: Omit<ExportOptions, 'name'> & { onChunk?: undefined }): Promise<Uint8Array>;
export declare function exportTo(input: NamedFile[], format: Format | undefined, options: Omit<ExportOptions, 'name'> & { onChunk: (chunk: Uint8Array) => void }): Promise<number>;

declare const varonel: {
  version: typeof version;
  init: typeof init;
  encodings: typeof encodings;
  read: typeof read;
  exportTo: typeof exportTo;
};
export default varonel;
