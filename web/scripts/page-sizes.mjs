// Prints, for each built page, the bytes of the scripts it loads (its own and the shared ones it
// preloads), plain and Brotli-compressed as the executable embeds them.
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../dist');
const brotli = (bytes) => brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const sizes = (file) => {
  const bytes = readFileSync(path.join(dist, file));
  return { plain: bytes.length, brotli: brotli(bytes) };
};

const rows = [];
for (const page of readdirSync(dist)
  .filter((name) => name.endsWith('.html'))
  .sort()) {
  const html = readFileSync(path.join(dist, page), 'utf8');
  const own = [...html.matchAll(/<script[^>]+src="\/([^"]+\.js)"/g)].map((m) => m[1]);
  const shared = [...html.matchAll(/<link rel="modulepreload"[^>]+href="\/([^"]+\.js)"/g)].map((m) => m[1]);
  const ownSize = own.map(sizes).reduce((a, b) => ({ plain: a.plain + b.plain, brotli: a.brotli + b.brotli }));
  const all = [...own, ...shared]
    .map(sizes)
    .reduce((a, b) => ({ plain: a.plain + b.plain, brotli: a.brotli + b.brotli }));
  rows.push({
    page,
    own: own.join(' '),
    ownPlain: ownSize.plain,
    ownBrotli: ownSize.brotli,
    totalPlain: all.plain,
    totalBrotli: all.brotli,
  });
}
console.log('page                 own script                            own plain  own br  with shared plain  br');
for (const r of rows) {
  console.log(
    `${r.page.padEnd(20)} ${r.own.padEnd(37)} ${String(r.ownPlain).padStart(9)} ${String(r.ownBrotli).padStart(7)} ${String(r.totalPlain).padStart(18)} ${String(r.totalBrotli).padStart(6)}`,
  );
}
for (const file of readdirSync(path.join(dist, 'assets'))
  .filter((n) => n.endsWith('.js'))
  .sort()) {
  const s = sizes(path.join('assets', file));
  console.log(`  ${file.padEnd(40)} ${String(s.plain).padStart(8)} ${String(s.brotli).padStart(7)}`);
}
