// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import * as a from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { QuickStart } from "./QuickStart";
import { readCategoryNames, type CategoryNamesResult } from "./readCategoryNames";

vi.mock("./readCategoryNames", () => ({ readCategoryNames: vi.fn() }));
vi.mock("../../household/LinkDialogs", () => ({
  LinkReceiveDialog: (p: { onClose: () => void; onDone: () => void }) => (
    <div data-test-join="">
      <button type="button" data-test-join-done="" onClick={p.onDone} />
    </div>
  ),
}));

const read = vi.mocked(readCategoryNames);
const FRENCH_AND_GERMAN = ["FR | Sport", "FR | Films", "DE | Kino", "Divers"];

function answer(result: CategoryNamesResult) {
  read.mockResolvedValue(result);
}

beforeEach(() => {
  resetAppStore();
  a.setLocale("fr");
  read.mockReset();
  answer({ names: FRENCH_AND_GERMAN, failed: false });
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.removeAttribute("open");
  };
  Element.prototype.scrollIntoView ??= () => {};
});
afterEach(() => cleanup());

const $ = (selector: string) => document.querySelector(selector) as HTMLElement | null;
const step = () => $("[data-quick-start]")?.dataset.quickStep;
const back = () => fireEvent.keyDown($("dialog")!, { key: "Escape" });
const useSubscription = () =>
  act(() => {
    a.addProfile(subscription("a"));
    a.activateProfile("a");
  });
const settle = () => act(async () => {});

function renderGuide(onProfiles = () => {}) {
  return render(<QuickStart onProfiles={onProfiles} />);
}

describe("the first-run guide", () => {
  it("moves on only from a language button, which sets the interface language", () => {
    renderGuide();
    expect(step()).toBe("app");
    expect($("[data-quick-primary]")?.dataset.quickLocale).toBe("fr");
    fireEvent.click($('[data-quick-density="large"]')!);
    expect(appStore.getState().displayDensity).toBe("large");
    expect(step()).toBe("app");
    fireEvent.click($('[data-quick-locale="de"]')!);
    expect(appStore.getState().locale).toBe("de");
    expect(step()).toBe("source");
    expect($("[data-quick-start]")?.textContent).toContain("2");
  });

  it("Back steps back and never leaves the guide", () => {
    renderGuide();
    back();
    expect(step()).toBe("app");
    fireEvent.click($('[data-quick-locale="fr"]')!);
    back();
    expect(step()).toBe("app");
    expect(appStore.getState().quickStartDone).toBe(false);
  });

  it("a new device asks for a subscription; one added continues to the languages", async () => {
    const onProfiles = vi.fn();
    renderGuide(onProfiles);
    fireEvent.click($('[data-quick-locale="fr"]')!);
    fireEvent.click($("[data-quick-new]")!);
    expect(onProfiles).toHaveBeenCalledOnce();
    useSubscription();
    expect(step()).toBe("languages");
    expect($("[data-quick-loading]")).toBeTruthy();
    expect(($("[data-quick-done]") as HTMLButtonElement).disabled).toBe(true);
    await settle();
    expect(read).toHaveBeenCalledWith(
      expect.objectContaining({ baseUrl: "http://a.test:8080" }),
      expect.anything(),
    );
    // French is found in the names, so it starts chosen.
    fireEvent.click($("[data-quick-done]")!);
    expect(appStore.getState()).toMatchObject({
      quickStartDone: true,
      contentLanguages: ["fr"],
      unlabelledCategories: true,
    });
  });

  it("starts with all languages when the interface language is not among the categories", async () => {
    a.setLocale("it");
    useSubscription();
    renderGuide();
    fireEvent.click($('[data-quick-locale="it"]')!);
    expect(step()).toBe("languages");
    await settle();
    fireEvent.click($("[data-quick-done]")!);
    expect(appStore.getState()).toMatchObject({ quickStartDone: true, contentLanguages: null });
  });

  it("shows the failure with a way to fix the subscription and a retry that reads again", async () => {
    answer({ names: [], failed: true });
    const onProfiles = vi.fn();
    useSubscription();
    renderGuide(onProfiles);
    fireEvent.click($('[data-quick-locale="fr"]')!);
    await settle();
    expect($("[data-quick-error]")).toBeTruthy();
    expect(($("[data-quick-done]") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click($("[data-quick-error] [data-quick-primary]")!);
    expect(onProfiles).toHaveBeenCalledOnce();
    answer({ names: FRENCH_AND_GERMAN, failed: false });
    fireEvent.click($("[data-quick-retry]")!);
    await settle();
    expect(read).toHaveBeenCalledTimes(2);
    expect($("[data-quick-error]")).toBeNull();
    expect(($("[data-quick-done]") as HTMLButtonElement).disabled).toBe(false);
  });

  it("once gone, it leaves no focus on the destructive button that opened it", async () => {
    onTestFinished(installFakeLayout());
    const page = (guide: boolean) => (
      <>
        <section data-tv-region="settings" tabIndex={-1}>
          <button type="button">keep</button>
          <button type="button" className="g-danger" data-tv-not-first="">
            erase
          </button>
        </section>
        {guide ? <QuickStart onProfiles={() => {}} /> : null}
      </>
    );
    const view = render(page(false));
    document.querySelector<HTMLElement>(".g-danger")!.focus();
    view.rerender(page(true));
    view.rerender(page(false));
    await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
    expect(document.activeElement?.textContent).toBe("keep");
  });

  it("Skip and Later finish without touching the content languages", async () => {
    a.setContentLanguages(["de"], false);
    useSubscription();
    renderGuide();
    fireEvent.click($('[data-quick-locale="fr"]')!);
    await settle();
    fireEvent.click($("[data-quick-skip]")!);
    expect(appStore.getState()).toMatchObject({ quickStartDone: true, contentLanguages: ["de"] });

    cleanup();
    resetAppStore();
    renderGuide();
    fireEvent.click($('[data-quick-locale="fr"]')!);
    fireEvent.click($("[data-quick-later]")!);
    expect(appStore.getState()).toMatchObject({ quickStartDone: true, contentLanguages: null });
  });

  it("an imported list finishes the guide at once, on any step", () => {
    renderGuide();
    act(() => a.importPlaylist([], []));
    expect(appStore.getState().quickStartDone).toBe(true);
  });

  it.each([
    ["languages set before: finishes", 5, true, "done"],
    ["no subscription came with it: finishes", 0, false, "done"],
    ["otherwise: the languages step", 0, true, "languages"],
  ])("a finished household join, %s", async (_, languagesAt, withSubscription, outcome) => {
    renderGuide();
    fireEvent.click($('[data-quick-locale="fr"]')!);
    fireEvent.click($("[data-quick-join]")!);
    expect($("[data-test-join]")).toBeTruthy();
    act(() => {
      if (withSubscription) {
        a.addProfile(subscription("a"));
        a.activateProfile("a");
      }
      appStore.setState({ settingsAt: { languages: languagesAt, sort: 0 } });
    });
    // The open join dialog holds the guide on its step.
    expect(step()).toBe("source");
    fireEvent.click($("[data-test-join-done]")!);
    await settle();
    if (outcome === "done") expect(appStore.getState().quickStartDone).toBe(true);
    else {
      expect(appStore.getState().quickStartDone).toBe(false);
      expect(step()).toBe("languages");
    }
  });
});
