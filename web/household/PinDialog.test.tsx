// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "./state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { parentalPinDigest } from "./parentalPin";
import { ParentalSettingsSection } from "./ParentalSettingsSection";
import { ParentalUnlockDialog, PinDialog } from "./PinDialog";
import { enterPin } from "./testing/pin";
import { lockParental, parentalUnlockStore, unlockParental } from "./parentalUnlockStore";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const field = () => document.querySelector<HTMLInputElement>("[data-pin-dialog] input")!;
const ok = () => screen.getByRole("button", { name: "OK" }) as HTMLButtonElement;
const notice = () => document.querySelector("[data-pin-notice]")?.textContent;
const label = () => document.querySelector("[data-pin-dialog] input + p")?.textContent;
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const settle = () => act(async () => {});
const enter = enterPin;

beforeEach(() => {
  // The dialog centres a focused field a moment later; jsdom has no scrolling.
  Element.prototype.scrollIntoView ??= () => {};
  resetAppStore();
  a.setLocale("en");
  lockParental();
});
afterEach(cleanup);

describe("PinDialog", () => {
  it("cannot submit under four digits and keeps ASCII digits only", async () => {
    const check = vi.fn();
    render(<PinDialog title="T" label="L" onClose={() => {}} check={check} />);
    type("1a2");
    expect(field().value).toBe("12");
    expect(ok().disabled).toBe(true);
    fireEvent.submit(field().form!);
    type("１２３");
    expect(field().value).toBe("");
    await settle();
    expect(check).not.toHaveBeenCalled();
  });

  it("checks on the fourth digit, never twice at once, and shows the answer", async () => {
    let answer!: (text: string) => void;
    const check = vi.fn(() => new Promise<string>((resolve) => (answer = resolve)));
    render(<PinDialog title="T" label="L" onClose={() => {}} check={check} />);
    type("1234");
    expect(check).toHaveBeenCalledWith("1234");
    expect(ok().disabled).toBe(true);
    fireEvent.submit(field().form!);
    type("12345");
    expect(check).toHaveBeenCalledTimes(1);
    await act(async () => answer("Nope"));
    expect(notice()).toBe("Nope");
    expect(screen.getByRole("alert").textContent).toBe("Nope");
    expect(field().value).toBe("");
    type("5");
    expect(notice()).toBe("");
  });

  it("focuses the field shortly after opening", async () => {
    vi.useFakeTimers();
    try {
      render(<PinDialog title="T" label="L" onClose={() => {}} check={() => undefined} />);
      act(() => vi.advanceTimersByTime(60));
      expect(document.activeElement).toBe(field());
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("ParentalUnlockDialog", () => {
  it.each([
    ["the right code", "1234", true, undefined],
    ["a wrong code", "4321", false, "Wrong code."],
  ])("%s", async (_, digits, opens, shown) => {
    a.setParentalPin({ hash: await parentalPinDigest("1234"), at: 1 });
    const onClose = vi.fn();
    const onUnlocked = vi.fn();
    render(<ParentalUnlockDialog onClose={onClose} onUnlocked={onUnlocked} />);
    expect(label()).toBe("Enter the 4-digit code.");
    await enter(digits);
    expect(parentalUnlockStore.getState().unlocked).toBe(opens);
    expect(onUnlocked).toHaveBeenCalledTimes(opens ? 1 : 0);
    expect(onClose).toHaveBeenCalledTimes(opens ? 1 : 0);
    if (shown) expect(notice()).toBe(shown);
  });
});

describe("ParentalSettingsSection", () => {
  const button = (name: string) => screen.getByRole("button", { name });
  const status = () => document.querySelector("[data-parental-status]")?.textContent;
  const message = () => document.querySelector("[data-parental-message]")?.textContent;

  it("sets a code through new and confirm, a mismatch going back to new", async () => {
    render(<ParentalSettingsSection />);
    expect(status()).toBe("Off");
    fireEvent.click(button("Set a code"));
    expect(label()).toBe("Choose a 4-digit code.");
    await enter("1111");
    expect(label()).toBe("Enter it once more.");
    await enter("2222");
    expect(label()).toBe("Choose a 4-digit code.");
    expect(notice()).toBe("The two codes differ. Try again.");
    await enter("1357");
    await enter("1357");
    expect(document.querySelector("[data-pin-dialog]")).toBeNull();
    const pin = appStore.getState().parentalPin!;
    expect(pin.hash).toBe(await parentalPinDigest("1357"));
    expect(JSON.stringify(appStore.getState())).not.toContain("1357");
    expect(status()).toBe("On");
    expect(message()).toBe("Code saved.");
  });

  it("changes the code after the current one, and a new code closes the lock", async () => {
    a.setParentalPin({ hash: await parentalPinDigest("1234"), at: 1 });
    unlockParental();
    render(<ParentalSettingsSection />);
    expect(status()).toContain("unlocked until the app goes to the background");
    fireEvent.click(button("Change the code"));
    expect(label()).toBe("Enter the current code.");
    await enter("0000");
    expect(notice()).toBe("Wrong code.");
    await enter("1234");
    expect(label()).toBe("Choose a 4-digit code.");
    await enter("9876");
    await enter("9876");
    expect(appStore.getState().parentalPin!.hash).toBe(await parentalPinDigest("9876"));
    expect(parentalUnlockStore.getState().unlocked).toBe(false);
    expect(screen.queryByRole("button", { name: "Lock now" })).toBeNull();
  });

  it("removes the code, keeping a record with an empty digest", async () => {
    vi.useFakeTimers({ now: 5_000, toFake: ["Date"] });
    try {
      a.setParentalPin({ hash: await parentalPinDigest("1234"), at: 1 });
      render(<ParentalSettingsSection />);
      fireEvent.click(button("Remove the code"));
      await enter("1234");
      expect(appStore.getState().parentalPin).toEqual({ hash: "", at: 5_000 });
      expect(message()).toBe("Code removed.");
      expect(button("Set a code")).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });

  it("closes the lock with lock now", async () => {
    a.setParentalPin({ hash: await parentalPinDigest("1234"), at: 1 });
    unlockParental();
    render(<ParentalSettingsSection />);
    fireEvent.click(button("Lock now"));
    expect(parentalUnlockStore.getState().unlocked).toBe(false);
    expect(status()).toBe("On");
  });

  it("forgets the step and the new code when a dialog closes", async () => {
    render(<ParentalSettingsSection />);
    fireEvent.click(button("Set a code"));
    await enter("1111");
    fireEvent.click(button("Cancel"));
    expect(document.querySelector("[data-pin-dialog]")).toBeNull();
    fireEvent.click(button("Set a code"));
    expect(label()).toBe("Choose a 4-digit code.");
  });
});
