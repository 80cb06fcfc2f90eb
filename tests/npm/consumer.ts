// A TypeScript caller of the installed package, checked by tsc against its
// index.d.ts: what a caller may write compiles, and what it may not is an
// error the checker finds (each @ts-expect-error must meet one).
import varonel, { read, exportTo, encodings, init, version, type Entry, type ReadResult } from 'varonel';

export async function use(bytes: Uint8Array): Promise<string> {
  await init();
  const names: string[] = await encodings();
  const r: ReadResult = await read(bytes, { encoding: 'auto', name: 'A.MEM' });
  const first: Entry | undefined = r.entries[0];
  const shape = first?.array ? first.array.rows * Math.max(first.array.columns, 1) : 0;
  const where: number | undefined = r.verdict?.offset;
  const csv: Uint8Array = await exportTo(bytes, 'csv', { wide: true, bom: true });
  const count: number = await exportTo([{ name: 'A.MEM', bytes }], 'jsonl', { onChunk: c => void c.length });
  const same: typeof read = varonel.read;
  // @ts-expect-error: the bytes, not a path
  await read('A.MEM');
  // @ts-expect-error: not a format of the export
  await exportTo(bytes, 'xml');
  // @ts-expect-error: a value is never an object
  const wrong: object = first!.value;
  // @ts-expect-error: streamed, the result is the byte count
  const notBytes: Uint8Array = await exportTo(bytes, 'json', { onChunk: () => {} });
  void [names, shape, where, csv, count, same, wrong, notBytes];
  return version + r.dialect.name + (r.dialect.reason ?? '') + r.encoding.name;
}
