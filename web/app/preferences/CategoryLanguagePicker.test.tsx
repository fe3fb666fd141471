// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { setLocale } from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { CategoryLanguagePicker, type CategoryLanguageValue } from "./CategoryLanguagePicker";

const NAMES = ["FR| FILMS", "FR| SPORT", "|DE| SERIEN", "AR| NEWS", "TR| DIZI", "SPORT 4K"];

beforeEach(() => {
  resetAppStore();
  setLocale("en");
});
afterEach(cleanup);

function show(value: CategoryLanguageValue, names = NAMES) {
  const onChange = vi.fn();
  render(<CategoryLanguagePicker names={names} value={value} onChange={onChange} />);
  return onChange;
}

const language = (code: string) =>
  document.querySelector(`[data-language="${code}"]`) as HTMLElement | null;
const pressed = () =>
  Array.from(document.querySelectorAll('[data-language][aria-pressed="true"]'), (b) =>
    b.getAttribute("data-language"),
  );

describe("CategoryLanguagePicker", () => {
  it("shows only the no-language text when no name has a language", () => {
    show({ languages: null, unlabelled: true }, ["SPORT", "4K", "NEWS"]);
    const picker = document.querySelector("[data-language-picker]")!;
    expect(picker.querySelectorAll("button")).toHaveLength(0);
    expect(picker.textContent).toContain("No language found");
  });

  it("offers all languages pressed and the preferred groups with their counts", () => {
    show({ languages: null, unlabelled: true });
    expect(pressed()).toEqual([""]);
    expect(language("fr")!.textContent).toContain("2 categories");
    expect(language("de")!.textContent).toContain("1 category");
    // The unlabelled toggle belongs to a choice, not to all languages.
    expect(document.querySelector("[data-language-unlabelled]")).toBeNull();
  });

  it("toggles a group into and out of the choice", () => {
    const onChange = show({ languages: ["fr"], unlabelled: true });
    fireEvent.click(language("de")!);
    expect(onChange).toHaveBeenLastCalledWith({ languages: ["fr", "de"], unlabelled: true });
    fireEvent.click(language("fr")!);
    expect(onChange).toHaveBeenLastCalledWith({ languages: null, unlabelled: true });
    fireEvent.click(language("")!);
    expect(onChange).toHaveBeenLastCalledWith({ languages: null, unlabelled: true });
  });

  it("inverts the unlabelled flag with the count of names without a language", () => {
    const onChange = show({ languages: ["fr"], unlabelled: true });
    const toggle = document.querySelector("[data-language-unlabelled]") as HTMLElement;
    expect(toggle.getAttribute("aria-pressed")).toBe("true");
    expect(toggle.textContent).toContain("(1)");
    fireEvent.click(toggle);
    expect(onChange).toHaveBeenLastCalledWith({ languages: ["fr"], unlabelled: false });
  });

  it("shows the further groups only while expanded", () => {
    show({ languages: null, unlabelled: true });
    expect(language("tr")).toBeNull();
    const more = screen.getByRole("button", { name: /Show more languages \(1\)/ });
    expect(more.getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(more);
    expect(language("tr")).not.toBeNull();
    const less = screen.getByRole("button", { name: "Show fewer languages" });
    expect(less.getAttribute("aria-expanded")).toBe("true");
  });

  it("keeps a selected further group among the first ones", () => {
    show({ languages: ["tr"], unlabelled: false });
    expect(pressed()).toEqual(["tr"]);
    expect(document.querySelector("[data-language-more]")).toBeNull();
  });
});
