import { describe, expect, it } from "vitest";
import { baseTexts } from "../../../i18n/base";
import type { TransferProgress } from "../../types";
import { loadPercent, phaseLabel, receivedText, updatedText } from "./progressTexts";

const MB = 1_048_576;

describe("progress figures", () => {
  it.each([
    [{ phase: "connecting", received: 0 }, undefined],
    [{ phase: "reading", received: 0 }, undefined],
    [{ phase: "downloading", received: 10 }, undefined],
    [{ phase: "downloading", received: 0, total: 200 }, 0],
    [{ phase: "downloading", received: 101, total: 200 }, 51],
    [{ phase: "downloading", received: 199.9, total: 200 }, 99],
    [{ phase: "downloading", received: 200, total: 200 }, 99],
    [{ phase: "processing", received: 200 }, 100],
  ] as [TransferProgress, number | undefined][])("%j gives %s %", (transfer, percent) => {
    expect(loadPercent(transfer)).toBe(percent);
  });

  it.each([
    ["fr", { phase: "downloading", received: 12.5 * MB }, "12,5 Mo reçus"],
    ["en", { phase: "downloading", received: 12.54 * MB, total: 40 * MB }, "12.5 MB received"],
    ["de", { phase: "downloading", received: 3 * MB }, "3 MB empfangen"],
    ["fr", { phase: "downloading", received: 0 }, ""],
    ["fr", { phase: "processing", received: 5 * MB }, ""],
  ] as const)("in %s, %j reads %j", (locale, transfer, text) => {
    expect(receivedText(transfer as TransferProgress, locale, baseTexts(locale))).toBe(text);
  });

  it("names each phase", () => {
    const t = baseTexts("fr");
    const label = (phase: TransferProgress["phase"]) => phaseLabel({ phase, received: 0 }, t);
    expect(
      ["reading", "connecting", "downloading", "processing"].map((p) => label(p as never)),
    ).toEqual([
      t.catalog.reading,
      t.catalog.connecting,
      t.catalog.downloading,
      t.catalog.processing,
    ]);
  });
});

describe("the update note", () => {
  const now = new Date(2025, 2, 3, 18, 30).getTime();
  it.each([
    ["fr", new Date(2025, 2, 3, 7, 5).getTime(), "À jour · 07:05"],
    ["en", new Date(2025, 2, 3, 0, 0).getTime(), "Up to date · 00:00"],
    [
      "fr",
      new Date(2025, 1, 27, 23, 0).getTime(),
      `À jour · ${new Intl.DateTimeFormat("fr", { day: "numeric", month: "short" }).format(new Date(2025, 1, 27))}`,
    ],
  ] as const)("in %s for %s: %j", (locale, loadedAt, text) => {
    expect(updatedText(loadedAt, now, locale, baseTexts(locale))).toBe(text);
  });
});
