// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { openExternalLink } from "./openExternalLink";

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.uninstall();
  shell = null;
  vi.restoreAllMocks();
});

describe("openExternalLink", () => {
  it("asks the program inside the shell and fails with its error", async () => {
    shell = installFakeShell();
    const open = vi.spyOn(window, "open");
    await openExternalLink("https://example.test/a");
    expect(shell.callsTo("open_link")).toEqual([{ url: "https://example.test/a" }]);
    shell.handle("open_link", () => {
      throw "link refused";
    });
    await expect(openExternalLink("file:///etc/passwd")).rejects.toBe("link refused");
    expect(open).not.toHaveBeenCalled();
  });

  it("opens a new tab without an opener in a browser", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalLink("https://example.test/b");
    expect(open).toHaveBeenCalledWith("https://example.test/b", "_blank", "noopener,noreferrer");
  });
});
