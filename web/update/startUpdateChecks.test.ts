import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { startUpdateChecks } from "./startUpdateChecks";
import { resetUpdateClient } from "./testing/resetUpdateClient";
import { updateStore } from "./updateStore";

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.uninstall();
  shell = null;
  vi.useRealTimers();
  resetUpdateClient();
});

const HOUR = 3_600_000;
const manifestRequests = () =>
  shell!.http.requests.filter((r) => r.url.endsWith("/app/latest.json")).length;

describe("startUpdateChecks", () => {
  it("checks once 15 s after the start, then every 12 hours, however often it is called", async () => {
    vi.useFakeTimers();
    shell = installFakeShell();
    shell.handle("desktop_update_kind", () => "linux-x64");
    shell.http.route("*", { status: 503, chunks: [] });
    startUpdateChecks();
    startUpdateChecks();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(updateStore.getState().supported).toBe(true);
    expect(manifestRequests()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(manifestRequests()).toBe(1);
    // A failed automatic check shows nothing and is not retried before its time.
    expect(updateStore.getState()).toMatchObject({ error: "", checking: false });
    await vi.advanceTimersByTimeAsync(12 * HOUR - 1);
    expect(manifestRequests()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(manifestRequests()).toBe(2);
    await vi.advanceTimersByTimeAsync(24 * HOUR);
    expect(manifestRequests()).toBe(4);
  });

  it.each([
    ["outside the program", () => installFakeShell({ inside: false })],
    ["when the program names no installer kind", () => installFakeShell()],
  ])("asks nothing %s", async (_, install) => {
    vi.useFakeTimers();
    shell = install();
    startUpdateChecks();
    await vi.advanceTimersByTimeAsync(13 * HOUR);
    expect(updateStore.getState().supported).toBe(false);
    expect(shell.http.requests).toEqual([]);
  });
});
