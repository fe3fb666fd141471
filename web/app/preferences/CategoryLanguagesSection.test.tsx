// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { appStore } from "../state/store";
import * as a from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { mainTexts } from "../../i18n/main";
import { CategoryLanguagesSection } from "./CategoryLanguagesSection";

const category = (id: string, name: string) => ({
  category_id: id,
  category_name: name,
  parent_id: 0,
});

beforeEach(() => {
  resetAppStore();
  a.setLocale("en");
  allLanguagesStore.setState({ all: false });
});
afterEach(cleanup);

const text = () => document.querySelector("[data-setting=categoryLanguages]")!.textContent;

describe("CategoryLanguagesSection", () => {
  it("says so when no categories are loaded", () => {
    render(<CategoryLanguagesSection />);
    expect(document.querySelector("[data-language-picker]")).toBeNull();
    expect(text()).toContain(mainTexts("en").languagesNoCategories);
  });

  it("reads names of all three kinds and stores a change, ending the all-languages override", () => {
    appStore.setState({
      liveCategories: [category("1", "FR| TNT")],
      movieCategories: [category("2", "|DE| FILME")],
      seriesCategories: [category("3", "IT| SERIE")],
    });
    allLanguagesStore.setState({ all: true });
    render(<CategoryLanguagesSection />);
    for (const code of ["fr", "de", "it"]) {
      expect(document.querySelector(`[data-language="${code}"]`)).not.toBeNull();
    }
    fireEvent.click(document.querySelector('[data-language="de"]')!);
    expect(appStore.getState()).toMatchObject({
      contentLanguages: ["de"],
      unlabelledCategories: true,
    });
    expect(allLanguagesStore.getState().all).toBe(false);
    expect(document.querySelector('[data-language="de"]')!.getAttribute("aria-pressed")).toBe(
      "true",
    );
  });

  it("shows a kids viewer the languages, a region once as its language, and no picker", () => {
    appStore.setState({ liveCategories: [category("1", "FR| TNT")] });
    a.setContentLanguages(["de", "x-at", "fr"], true);
    a.saveViewer({ id: "n-kid", name: "Kid", color: 2, kids: true, at: 1 });
    a.switchViewer("n-kid");
    render(<CategoryLanguagesSection />);
    expect(document.querySelector("[data-language-picker]")).toBeNull();
    expect(text()).toContain("Languages shown: German, French");
    expect(text()).toContain("Only an adult profile");
  });

  it("shows a kids viewer all languages when there is no choice", () => {
    a.saveViewer({ id: "n-kid", name: "Kid", color: 2, kids: true, at: 1 });
    a.switchViewer("n-kid");
    render(<CategoryLanguagesSection />);
    expect(text()).toContain("Languages shown: All languages");
  });
});
