// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { copyToClipboard } from "./copyToClipboard";

function setClipboard(writeText?: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: writeText ? { writeText } : undefined,
  });
}

afterEach(() => {
  setClipboard();
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("copyToClipboard", () => {
  it("uses the clipboard interface when it agrees", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    setClipboard(writeText);
    expect(await copyToClipboard("a@b.c")).toBe(true);
    expect(writeText).toHaveBeenCalledWith("a@b.c");
  });

  it.each([
    ["copy command succeeds", () => true, true],
    ["copy command refuses", () => false, false],
    [
      "copy command throws",
      () => {
        throw new Error("no");
      },
      false,
    ],
  ])("falls back when refused: %s", async (_, command, expected) => {
    setClipboard(() => Promise.reject(new Error("denied")));
    document.body.innerHTML = `<button id="b">b</button>`;
    const button = document.getElementById("b")!;
    button.focus();
    let copied = "";
    document.execCommand = vi.fn(() => {
      copied = (document.activeElement as HTMLTextAreaElement).value;
      return command();
    });
    expect(await copyToClipboard("a@b.c")).toBe(expected);
    expect(copied).toBe("a@b.c");
    expect(document.querySelector("textarea")).toBeNull();
    expect(document.activeElement).toBe(button);
  });
});
