import { describe, expect, it } from "vitest";
import { relativeTime } from "./relativeTime";

const NOW = Date.UTC(2026, 0, 10, 12);
const MIN = 60_000;

describe("relativeTime", () => {
  it.each([
    ["en", -5 * MIN, "5 minutes ago"],
    ["en", 0, "this minute"],
    ["en", -59 * MIN, "59 minutes ago"],
    ["en", -60 * MIN, "1 hour ago"],
    ["en", -47 * 60 * MIN, "47 hours ago"],
    ["en", -48 * 60 * MIN, "2 days ago"],
    ["en", -24 * 60 * MIN - 40 * MIN, "25 hours ago"],
    ["fr", -3 * MIN, "il y a 3 minutes"],
    ["fr", -3 * 24 * 60 * MIN, "il y a 3 jours"],
    ["de", -2 * 60 * MIN, "vor 2 Stunden"],
    ["de", -1 * MIN, "vor 1 Minute"],
    ["it", -4 * 24 * 60 * MIN, "4 giorni fa"],
    ["it", 10 * MIN, "tra 10 minuti"],
  ])("in %s, %i ms from now reads %s", (locale, offset, text) => {
    expect(relativeTime(NOW + offset, NOW, locale)).toBe(text);
  });
});
