// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import * as a from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { syncStore } from "../../household/syncStore";
import { memberConfig } from "../../household/testing/syncConfig";
import { SubscriptionLinkDialog } from "./SubscriptionLinkDialog";
import { subscriptionLinkTexts } from "./subscriptionLinkTexts";

let restoreLayout: () => void;
beforeEach(() => {
  restoreLayout = installFakeLayout();
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
  resetAppStore();
  syncStore.setState({ config: null });
  a.setLocale("en");
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

const en = subscriptionLinkTexts("en");
const question = () => document.querySelector("[data-link-question]")!.textContent;

describe("the subscription link question", () => {
  it("asks, focuses yes, and offers the list alone only when there is a no", () => {
    const onYes = vi.fn();
    const view = render(<SubscriptionLinkDialog onYes={onYes} onClose={() => {}} />);
    act(() => vi.advanceTimersToNextFrame());
    expect(screen.getByRole("heading", { name: en.title })).toBeTruthy();
    expect(document.activeElement).toBe(document.querySelector("[data-link-yes]"));
    expect(question()).toBe(en.question);
    expect(screen.queryByRole("button", { name: en.no })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: en.yes }));
    expect(onYes).toHaveBeenCalledOnce();

    const onNo = vi.fn();
    view.rerender(<SubscriptionLinkDialog onYes={onYes} onNo={onNo} onClose={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: en.no }));
    expect(onNo).toHaveBeenCalledOnce();
  });

  it("says the subscription is shared when the household has other devices", () => {
    syncStore.setState({
      config: memberConfig({
        devices: { me: { name: "", seen: 0 }, tv: { name: "TV", seen: 1 } },
      }),
    });
    render(<SubscriptionLinkDialog onYes={() => {}} onClose={() => {}} />);
    expect(question()).toBe(`${en.question} ${en.shared}`);
  });

  it("the texts fall back to French and fill the name once", () => {
    expect(subscriptionLinkTexts("es")).toBe(subscriptionLinkTexts("fr"));
    expect(subscriptionLinkTexts("de").added.replace("{name}", "TV")).toBe(
      "Abonnement „TV“ hinzugefügt, mit Filmen, Serien und TV-Programm.",
    );
  });
});
