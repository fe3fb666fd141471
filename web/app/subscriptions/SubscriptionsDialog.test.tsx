// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import * as a from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { syncStore } from "../../household/syncStore";
import { memberConfig } from "../../household/testing/syncConfig";
import { syncTransport } from "../../household/sync/syncApi";
import { SubscriptionsDialog } from "./SubscriptionsDialog";
import { REMOVE_ARMED_MS } from "./useSubscriptionScreen";

const EXPIRY = Date.UTC(2031, 4, 20, 12) / 1000;
const LINK = "http://tv.example:8080/get.php?username=anna&password=pw&type=m3u";

let shell: FakeShell;
let restoreLayout: () => void;
/** What the provider answers per user name; anything else is refused. */
let accounts: Record<string, unknown>;

beforeEach(() => {
  restoreLayout = installFakeLayout();
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout"] });
  shell = installFakeShell();
  accounts = { anna: EXPIRY, bob: null };
  shell.http.route("*", (request) => {
    const user = new URL(request.url).searchParams.get("username") ?? "";
    const known = Object.hasOwn(accounts, user);
    const body = known
      ? { user_info: { auth: 1, status: "Active", exp_date: accounts[user] }, server_info: {} }
      : { user_info: { auth: 0 } };
    return { status: 200, via: "readBody", chunks: [JSON.stringify(body)] };
  });
  resetAppStore();
  syncStore.setState({ config: null });
  a.setLocale("en");
});
afterEach(() => {
  cleanup();
  shell.uninstall();
  restoreLayout();
  vi.useRealTimers();
});

const frame = () => act(() => vi.advanceTimersToNextFrame());
const q = <T extends Element = HTMLElement>(selector: string) =>
  document.querySelector<T>(selector);
const field = (name: string) => q<HTMLInputElement>(`[data-profile-${name}]`)!;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
const button = (name: string) => screen.getByRole("button", { name });
const back = (target: Element) =>
  act(
    () =>
      void target.dispatchEvent(
        new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }),
      ),
  );
const expiryText = `Connected — expires on ${new Date(EXPIRY * 1000).toLocaleDateString("en")}`;

/**
 * Lets the account check run (the timers are fake, so waitFor would stall). Each turn yields
 * to real I/O as well, and the limit is in wall time: a loaded machine needs more turns.
 */
async function until(check: () => unknown) {
  const deadline = performance.now() + 20_000;
  while (performance.now() < deadline) {
    if (check()) return;
    await act(async () => {
      await new Promise<void>((ok) => setImmediate(ok));
    });
  }
  throw new Error("never settled");
}

function show(props: { inline?: boolean; onClose?: () => void } = {}) {
  return render(
    <SubscriptionsDialog open onClose={props.onClose ?? (() => {})} inline={props.inline} />,
  );
}

describe("adding a subscription", () => {
  it("a pasted link fills the form; saving stores, activates and tests it with its expiry", async () => {
    show();
    fireEvent.click(q("[data-profile-add]")!);
    await frame();
    expect(document.activeElement).toBe(field("form"));
    expect(q("[data-source-notice]")).toBeTruthy();
    type("url", LINK);
    expect(field("form").value).toBe("tv.example");
    expect(field("username").value).toBe("anna");
    expect(field("password").value).toBe("pw");
    expect(field("password").type).toBe("password");
    fireEvent.click(button("Show password"));
    expect(field("password").type).toBe("text");

    fireEvent.click(q("[data-profile-submit]")!);
    const [saved] = appStore.getState().profiles;
    expect(saved).toMatchObject({
      name: "tv.example",
      baseUrl: "http://tv.example:8080",
      username: "anna",
    });
    expect(appStore.getState().activeProfileId).toBe(saved.id);
    expect(q("[data-profile-form]")).toBeNull();
    await until(() => q("[data-profile-result]")?.textContent === expiryText);
    expect(q("[data-profile-result]")?.textContent).toBe(expiryText);
    expect(appStore.getState().accountInfo?.exp_date).toBe(EXPIRY);
    expect(q(`[data-profile-card="${saved.id}"]`)!.textContent).toContain("anna / ••••••••");
    expect(q(`[data-profile-card="${saved.id}"]`)!.textContent).not.toContain("pw");
  });

  it("the save button waits for a password, and a bad address keeps the form open", () => {
    show();
    fireEvent.click(q("[data-profile-add]")!);
    type("form", "Mine");
    type("url", "http://exa mple.com");
    type("username", "anna");
    expect(q<HTMLButtonElement>("[data-profile-submit]")!.disabled).toBe(true);
    type("password", "pw");
    expect(q<HTMLButtonElement>("[data-profile-submit]")!.disabled).toBe(false);
    fireEvent.click(q("[data-profile-submit]")!);
    expect(screen.getByRole("alert").textContent).toMatch(/invalid/i);
    expect(appStore.getState().profiles).toEqual([]);
  });

  it("a refused account stays in the list with the client's message", async () => {
    show();
    fireEvent.click(q("[data-profile-add]")!);
    type("url", LINK.replace("anna", "eve"));
    fireEvent.click(q("[data-profile-submit]")!);
    await until(() => q('[data-profile-result="failed"]'));
    expect(q('[data-profile-result="failed"]')).toBeTruthy();
    expect(q("[data-profile-result]")!.textContent).toBe("Compte refusé, expiré ou inactif.");
    expect(appStore.getState().profiles).toHaveLength(1);
    expect(appStore.getState().activeProfileId).toBe(appStore.getState().profiles[0].id);
  });
});

describe("the list", () => {
  beforeEach(() => {
    a.setProfiles([
      subscription("a", { username: "anna", baseUrl: "http://a.test" }),
      subscription("b", { username: "bob", baseUrl: "http://b.test" }),
    ]);
    a.activateProfile("a");
    a.setAccountInfo({ status: "Active", exp_date: 1 } as never);
  });

  it("editing changes the record without activating it, then tests it", async () => {
    show();
    fireEvent.click(q('[data-profile-edit="b"]')!);
    expect(screen.getByLabelText("Subscription name")).toBe(field("form"));
    expect(field("password").autocomplete).toBe("current-password");
    type("form", "Bob's");
    fireEvent.click(button("Save"));
    expect(appStore.getState().profiles[1].name).toBe("Bob's");
    expect(appStore.getState().activeProfileId).toBe("a");
    await until(() => q("[data-profile-result]")?.textContent === "Connected — expires on ?");
    expect(q("[data-profile-result]")?.textContent).toBe("Connected — expires on ?");
    // The test of an inactive subscription leaves the active account's details alone.
    expect(appStore.getState().accountInfo?.exp_date).toBe(1);
    await frame();
    expect(document.activeElement).toBe(q('[data-profile-edit="b"]'));
  });

  it("one test at a time: every test button is disabled while one runs", async () => {
    show();
    fireEvent.click(q('[data-profile-test="a"]')!);
    expect(q('[data-profile-test="a"]')!.textContent).toBe("Testing…");
    expect(q<HTMLButtonElement>('[data-profile-test="b"]')!.disabled).toBe(true);
    expect(q<HTMLButtonElement>('[data-profile-edit="a"]')!.disabled).toBe(true);
    await until(() => q("[data-profile-result]")?.textContent === expiryText);
    expect(q("[data-profile-result]")?.textContent).toBe(expiryText);
    expect(q<HTMLButtonElement>('[data-profile-test="b"]')!.disabled).toBe(false);
  });

  it("activate switches the source; remove asks once more and disarms after 5 seconds", () => {
    show();
    fireEvent.click(q('[data-profile-activate="b"]')!);
    expect(appStore.getState().activeProfileId).toBe("b");
    fireEvent.click(button("Delete subscription Sub a"));
    expect(q('[data-profile-confirm-remove="a"]')).toBeTruthy();
    act(() => vi.advanceTimersByTime(REMOVE_ARMED_MS));
    expect(q('[data-profile-confirm-remove="a"]')).toBeNull();
    fireEvent.click(button("Delete subscription Sub a"));
    fireEvent.click(button("Confirm deletion"));
    expect(appStore.getState().profiles.map((p) => p.id)).toEqual(["b"]);
  });

  it("Back closes the open form first and the dialog only then", () => {
    const onClose = vi.fn();
    show({ onClose });
    fireEvent.click(q("[data-profile-add]")!);
    back(field("form"));
    expect(q("[data-profile-form]")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    back(q("[data-profile-add]")!);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("the household hint shows only with another device and two subscriptions", () => {
    show();
    expect(q("[data-profile-sync-hint]")).toBeNull();
    act(() =>
      syncStore.setState({
        config: memberConfig({
          devices: { me: { name: "", seen: 0 }, tv: { name: "TV", seen: 1 } },
        }),
      }),
    );
    expect(q("[data-profile-sync-hint]")).toBeTruthy();
  });
});

describe("presentation", () => {
  it("with no subscription: the empty box with add and receive; receive opens the link dialog", async () => {
    syncTransport.fetch = () => Promise.reject(new Error("offline"));
    show();
    expect(screen.getByText("No subscription set up.")).toBeTruthy();
    fireEvent.click(q("[data-profile-link]")!);
    expect(screen.getByRole("heading", { name: "Receive from another device" })).toBeTruthy();
    fireEvent.click(q("[data-link-cancel]")!);
    await frame();
    expect(document.activeElement).toBe(q("[data-profile-link]"));
  });

  it("inline, the open form takes focus off the vanished button, never onto a field; Back closes it", async () => {
    show({ inline: true });
    expect(q("dialog")).toBeNull();
    expect(screen.getByText(/Xtream Codes/)).toBeTruthy();
    const add = q("[data-profile-add]")!;
    add.focus();
    fireEvent.click(add);
    await frame();
    const active = document.activeElement as HTMLElement;
    expect(active.closest("[data-profile-form-box]")).toBeTruthy();
    expect(active.tagName).toBe("BUTTON");
    fireEvent.keyDown(active, { key: "Escape" });
    await frame();
    expect(q("[data-profile-form]")).toBeNull();
    expect(document.activeElement).toBe(q("[data-profile-add]"));
  });

  it("closing the screen forgets the open form", () => {
    const view = show();
    fireEvent.click(q("[data-profile-add]")!);
    view.rerender(<SubscriptionsDialog open={false} onClose={() => {}} />);
    view.rerender(<SubscriptionsDialog open onClose={() => {}} />);
    expect(q("[data-profile-form]")).toBeNull();
  });
});
