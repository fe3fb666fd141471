// Wall-clock times of the provider's own time zone, through Intl: never the process zone, so a
// test can run the page in one zone and the provider in another.

const formats = new Map();

function format(zone) {
  let f = formats.get(zone);
  if (!f) {
    f = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
      hourCycle: "h23",
    });
    formats.set(zone, f);
  }
  return f;
}

/** The local date and time of an instant (seconds) in the zone, as numbers. */
export function zoneParts(seconds, zone) {
  const out = {};
  for (const part of format(zone).formatToParts(new Date(seconds * 1000))) {
    if (part.type !== "literal") out[part.type] = Number(part.value);
  }
  if (out.hour === 24) out.hour = 0;
  return out;
}

/** Seconds the zone is ahead of UTC at that instant. */
function offsetAt(seconds, zone) {
  const p = zoneParts(Math.floor(seconds), zone);
  return (
    Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second) / 1000 - Math.floor(seconds)
  );
}

/**
 * The instant of a local wall-clock time in the zone: the earlier one when the time happens
 * twice, moved on by the gap when clocks skip it (as Date does). Month is 1-based; values may
 * overflow (day 32 is the next month's first).
 */
export function zonedTime(year, month, day, hour, minute, zone) {
  const wall = Date.UTC(year, month - 1, day, hour, minute) / 1000;
  const candidates = [
    ...new Set([wall - offsetAt(wall - 86_400, zone), wall - offsetAt(wall + 86_400, zone)]),
  ];
  const exact = candidates.filter((t) => wall - offsetAt(t, zone) === t).sort((a, b) => a - b);
  return exact.length > 0 ? exact[0] : Math.max(...candidates);
}

const two = (n) => String(n).padStart(2, "0");

/** "YYYY-MM-DD HH:MM:SS" in the zone. */
export function localText(seconds, zone) {
  const p = zoneParts(seconds, zone);
  return `${p.year}-${two(p.month)}-${two(p.day)} ${two(p.hour)}:${two(p.minute)}:${two(p.second)}`;
}

/** "YYYY-MM-DD" of the local day. */
export function localDay(seconds, zone) {
  return localText(seconds, zone).slice(0, 10);
}
