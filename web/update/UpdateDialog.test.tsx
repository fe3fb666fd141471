// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { installFakeLayout } from "../foundation/navigation/testing/fakeLayout";
import { installFocusKeeper } from "../foundation/navigation/focusKeeper";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { ReleaseNotes } from "./ReleaseNotes";
import { resetUpdateClient } from "./testing/resetUpdateClient";
import { UpdateDialog } from "./UpdateDialog";
import { UpdateProgress } from "./UpdateProgress";
import { updateStore, type AvailableUpdate } from "./updateStore";

const available = (version: string, desktop = true): AvailableUpdate => ({
  version,
  notes: { en: "Faster start\nNew guide" },
  file: desktop ? { file: "z.run", signature: "s" } : { file: "z.apk", sha256: "aa" },
  desktop,
});

let restoreLayout: () => void;
beforeEach(() => {
  restoreLayout = installFakeLayout();
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout"] });
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
  resetUpdateClient();
  resetAppStore();
});

const dialog = () => document.querySelector("[data-update-dialog]");
const frame = () => act(() => vi.advanceTimersToNextFrame());
const play = (url: string | null) =>
  act(() => appStore.setState((s) => ({ player: { ...s.player, url } })));

describe("UpdateDialog", () => {
  it("opens over the screen with the focus on Install and the desktop hint", async () => {
    updateStore.setState({ available: available("9.0.0") });
    render(<UpdateDialog />);
    await frame();
    expect(screen.getByText("ZibTV 9.0.0 is available")).toBeTruthy();
    expect(document.activeElement?.hasAttribute("data-update-install")).toBe(true);
    expect(dialog()?.textContent).toContain(
      "ZibTV closes, installs and opens again by itself; your settings and profiles are kept.",
    );
    expect(
      [...document.querySelectorAll("[data-release-notes] li")].map((li) => li.textContent),
    ).toEqual(["•Faster start", "•New guide"]);
  });

  it("stays hidden for the version put off and opens for a newer one", () => {
    updateStore.setState({ available: available("2.0.0") });
    render(<UpdateDialog />);
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(updateStore.getState().later).toBe("2.0.0");
    expect(dialog()).toBeNull();
    act(() => updateStore.setState({ available: available("2.0.0") }));
    expect(dialog()).toBeNull();
    act(() => updateStore.setState({ available: available("2.1.0") }));
    expect(dialog()).not.toBeNull();
  });

  it("closing puts the version off as Later does, and clears the error", () => {
    updateStore.setState({ available: available("2.0.0"), error: "signature" });
    render(<UpdateDialog />);
    expect(screen.getByRole("alert").textContent).toBe(
      "The file received is not signed by ZibSoft: update refused.",
    );
    act(() => {
      document
        .querySelector("dialog")!
        .dispatchEvent(
          new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }),
        );
    });
    expect(updateStore.getState()).toMatchObject({ later: "2.0.0", error: "" });
    expect(dialog()).toBeNull();
  });

  it("stays hidden while a stream plays, unless its download runs", () => {
    updateStore.setState({ available: available("9.0.0") });
    play("http://provider.test/movie/1.mkv");
    render(<UpdateDialog />);
    expect(dialog()).toBeNull();
    act(() => updateStore.setState({ progress: 0.3 }));
    expect(dialog()).not.toBeNull();
    act(() => updateStore.setState({ progress: null }));
    expect(dialog()).toBeNull();
    play(null);
    expect(dialog()).not.toBeNull();
  });

  it("a refused run gives focus back to Install, having kept it in the dialog meanwhile", async () => {
    const uninstall = installFocusKeeper();
    updateStore.setState({ available: available("9.0.0", false) });
    render(<UpdateDialog />);
    await frame();
    const install = document.querySelector<HTMLElement>("[data-update-install]")!;
    expect(document.activeElement).toBe(install);
    await act(async () => updateStore.setState({ progress: 0 }));
    expect(document.querySelector("dialog")!.contains(document.activeElement)).toBe(true);
    await act(async () => updateStore.setState({ progress: null, error: "permission" }));
    expect(document.activeElement).toBe(install);
    uninstall();
  });

  it("disables both buttons during a run, which cannot be put off", () => {
    updateStore.setState({ available: available("9.0.0", false), progress: 0.42 });
    render(<UpdateDialog />);
    const buttons = dialog()!.querySelectorAll("button");
    expect([...buttons].map((b) => b.disabled)).toEqual([true, true]);
    expect(screen.getByRole("status").textContent).toBe("Downloading… 42 %");
    expect(dialog()!.textContent).not.toContain("Android will ask you to confirm");
    act(() => {
      document
        .querySelector("dialog")!
        .dispatchEvent(
          new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }),
        );
    });
    expect(updateStore.getState().later).toBe("");
    act(() => updateStore.setState({ progress: null }));
    expect(dialog()!.textContent).toContain(
      "Android will ask you to confirm; your settings and profiles are kept.",
    );
  });
});

describe("ReleaseNotes", () => {
  const shown = (text: string) => {
    const { container } = render(<ReleaseNotes text={text} />);
    const html = container.innerHTML;
    cleanup();
    return html;
  };

  it.each([
    ["", ""],
    ["  \n - \n", ""],
    ["• Faster start", '<p data-release-notes="">Faster start</p>'],
    ["\n  * Faster start  \n\n", '<p data-release-notes="">Faster start</p>'],
    [
      "<b>bold</b> & <script>x</script>",
      '<p data-release-notes="">&lt;b&gt;bold&lt;/b&gt; &amp; &lt;script&gt;x&lt;/script&gt;</p>',
    ],
    ["- 1.5 -2 dB", '<p data-release-notes="">1.5 -2 dB</p>'],
  ])("%j shows as %j", (text, html) => {
    expect(shown(text)).toBe(html);
  });

  it("shows several lines as a list whose bullets assistive technology skips", () => {
    render(<ReleaseNotes text={"- One\n· Two\n•Three\n*  Four"} />);
    const items = [...document.querySelectorAll("li")];
    expect(items.map((li) => li.lastElementChild!.textContent)).toEqual([
      "One",
      "Two",
      "Three",
      "Four",
    ]);
    expect(items.every((li) => li.firstElementChild!.getAttribute("aria-hidden") === "true")).toBe(
      true,
    );
  });
});

describe("UpdateProgress", () => {
  it.each([
    ["network", "Download failed. Check the connection and try again."],
    ["checksum", "The file received is damaged. Try again."],
    ["install", "The installation could not start."],
    ["package", "The file received is not ZibTV: update refused."],
    ["version", "The file received is not newer than the installed version: update refused."],
  ] as const)("shows the %s error as its text", (error, text) => {
    updateStore.setState({ error });
    render(<UpdateProgress />);
    expect(screen.getByRole("alert").textContent).toBe(text);
  });

  it("gives every kind a text of its own", () => {
    const kinds = [
      "network",
      "checksum",
      "permission",
      "install",
      "signature",
      "package",
      "version",
      "reinstall",
    ] as const;
    const texts = kinds.map((error) => {
      updateStore.setState({ error });
      const { container } = render(<UpdateProgress />);
      const text = container.textContent;
      cleanup();
      return text;
    });
    expect(new Set(texts).size).toBe(kinds.length);
    expect(texts.every((t) => t && t.length > 10)).toBe(true);
  });

  it("scales the bar by the fraction done, and shows nothing otherwise", () => {
    updateStore.setState({ progress: 0.256 });
    const { container } = render(<UpdateProgress />);
    expect(screen.getByRole("status").textContent).toBe("Downloading… 26 %");
    const bar = container.querySelector<HTMLElement>(".g-progress > div")!;
    expect(bar.style.transform).toBe("scaleX(0.256)");
    act(() => updateStore.setState({ progress: null }));
    expect(container.innerHTML).toBe("");
  });
});
