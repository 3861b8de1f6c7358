// Shortening of a Markdown text by whole lines, so a card never parses more than it shows.

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;

// Lengths are UTF-16 code units. A first line that alone is too long keeps `limit` - 3 units and
// "..."; otherwise the lines that fit are kept and a line "..." follows.
export function truncateByLines(content: string, limit: number | undefined): string {
  if (!limit || limit <= 0 || content.length <= limit) return content;
  const kept: string[] = [];
  let used = 0;
  for (const line of content.split('\n')) {
    if (used + line.length + 1 > limit) {
      if (kept.length === 0) {
        let end = Math.max(0, limit - 3);
        // Never cut a character in two: a lone half would show as a replacement mark.
        if (end > 0 && isHighSurrogate(line.charCodeAt(end - 1))) end -= 1;
        return `${line.slice(0, end)}...`;
      }
      kept.push('...');
      break;
    }
    kept.push(line);
    used += line.length + 1;
  }
  return kept.join('\n');
}
