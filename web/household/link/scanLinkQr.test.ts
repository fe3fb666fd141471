// The scan against a fake scanner: what ends it, and what it always cleans up.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { backHandlerStack, runBackHandlers } from "../../foundation/navigation/backHandlers";
import { cancelLinkScan, scanLinkQr, scanTimeout, scanner } from "./scanLinkQr";

const real = { ...scanner };
let classes: Set<string>;
beforeEach(() => {
  classes = new Set();
  vi.stubGlobal("document", {
    documentElement: {
      classList: { add: (c: string) => classes.add(c), remove: (c: string) => classes.delete(c) },
    },
  });
  scanner.cameraAllowed = async () => true;
  scanner.cancel = async () => {};
});
afterEach(() => {
  Object.assign(scanner, real);
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const never = () => new Promise<string>(() => {});

describe("scanning a link code", () => {
  it.each([
    ["a link address", async () => "https://sync.zibtv.app/l#123456", { code: "123456" }],
    ["a text without a code", async () => "hello", { error: "bad" }],
    ["a failing scanner", () => Promise.reject(new Error("gone")), { error: "cancelled" }],
  ])("answers %s", async (_name, scan, outcome) => {
    scanner.scan = scan;
    expect(await scanLinkQr()).toEqual(outcome);
    expect(classes.size).toBe(0);
    expect(backHandlerStack).toHaveLength(0);
  });

  it("is denied without the camera", async () => {
    scanner.cameraAllowed = async () => false;
    expect(await scanLinkQr()).toEqual({ error: "denied" });
    scanner.cameraAllowed = () => Promise.reject(new Error("no plugin"));
    expect(await scanLinkQr()).toEqual({ error: "denied" });
  });

  it("ends on Back, on a cancel and after its time, showing only the camera meanwhile", async () => {
    vi.useFakeTimers();
    scanner.scan = never;
    const cancels = vi.fn(async () => {});
    scanner.cancel = cancels;
    const back = scanLinkQr();
    await vi.advanceTimersByTimeAsync(0);
    expect(classes.has("scanning")).toBe(true);
    expect(runBackHandlers()).toBe(true);
    expect(await back).toEqual({ error: "cancelled" });

    const cancelled = scanLinkQr();
    await vi.advanceTimersByTimeAsync(0);
    cancelLinkScan();
    expect(await cancelled).toEqual({ error: "cancelled" });

    const timed = scanLinkQr();
    await vi.advanceTimersByTimeAsync(scanTimeout);
    expect(await timed).toEqual({ error: "cancelled" });
    expect(cancels).toHaveBeenCalledTimes(3);
    expect(classes.size).toBe(0);
    expect(backHandlerStack).toHaveLength(0);
  });
});
