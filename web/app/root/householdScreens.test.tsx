// @vitest-environment jsdom
// The household screens against the sync store, with the page's timers faked.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { categoryLabel } from "../settings/categories";
import { BASE_TEXTS } from "../../i18n/base";
import { MAIN_TEXTS, MAIN_TEXTS_EN } from "../../i18n/main";
import { UI_LOCALES } from "../../i18n/locale";
import { gateWaitStore } from "../../household/playbackGates";
import { base64UrlEncode } from "../../household/sync/base64url";
import { syncTransport } from "../../household/sync/syncApi";
import { initialSyncState, syncStore } from "../../household/syncStore";
import { memberConfig } from "../../household/testing/syncConfig";
import { HouseholdSwitchNotice, PlaybackStartingDialog } from "./householdNotices";
import { QrScanScreen } from "../../household/QrScanScreen";
import { LinkSendDialog } from "../../household/LinkDialogs";
import { requestSync } from "../../household/engine/syncPass";
import { SyncSettingsSection } from "../../household/SettingsSections";
import { askWatchHere, closeWatchHere } from "../../player/sharing/watchHere";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const answerLinkCode = vi.hoisted(() => vi.fn());
const answerLinkQuestion = vi.hoisted(() => vi.fn());
vi.mock("../../household/link/deviceLink", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../household/link/deviceLink")>()),
  answerLinkCode,
  answerLinkQuestion,
}));

const T = Date.UTC(2026, 0, 10, 12);
const MIN = 60_000;
const q = (selector: string) => document.querySelector<HTMLElement>(selector);
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function member(devices: Record<string, { name: string; seen: number }> = {}) {
  return memberConfig({
    secret: base64UrlEncode(new Uint8Array(32)),
    deviceName: "Living room",
    devices: { me: { name: "Living room", seen: T }, ...devices },
  });
}

beforeEach(() => {
  vi.useFakeTimers({
    now: T,
    toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"],
  });
  Element.prototype.scrollIntoView ??= () => {};
  resetAppStore();
  a.setLocale("en");
  syncStore.setState(initialSyncState(), true);
  syncTransport.fetch = () => Promise.reject(new TypeError("offline"));
  answerLinkCode.mockReset();
});
afterEach(() => {
  cleanup();
  closeWatchHere();
  vi.useRealTimers();
});

describe("SyncSettingsSection", () => {
  it.each([
    ["during a pass", { busy: true, lastSync: T - 5 * MIN }, "On · Syncing…"],
    [
      "after a failed pass",
      { error: true, lastSync: T - 5 * MIN },
      "On · service unreachable, trying again in a minute",
    ],
    ["after a pass", { lastSync: T - 5 * MIN }, "On · last synced 5 minutes ago"],
    ["before any pass", {}, "On"],
  ])("shows its status %s", (_case, state, text) => {
    syncStore.setState({ config: member(), ...state });
    render(<SyncSettingsSection />);
    expect(q("[data-sync-status]")!.textContent).toBe(text);
  });

  it.each([
    ["erased", { erased: true }, MAIN_TEXTS_EN.syncErased],
    ["removed", { removed: true, erased: true }, MAIN_TEXTS_EN.syncRemoved],
  ])("says when the household was %s, and offers linking again", (_case, state, text) => {
    syncStore.setState(state);
    render(<SyncSettingsSection />);
    expect(q("[data-sync-gone]")!.textContent).toBe(text);
    expect(screen.getByRole("button", { name: "Show a code" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Enter a code" })).toBeTruthy();
  });

  it.each([403, 404])(
    "after a %i for the household, says the service no longer knows it",
    async (status) => {
      syncStore.setState({ config: member() });
      syncTransport.fetch = async () => new Response("{}", { status });
      render(<SyncSettingsSection />);
      await act(() => requestSync());
      // Not that another device erased it: the service alone says so, and it may be wrong.
      expect(q("[data-sync-gone]")!.textContent).toBe(
        "The sync service no longer knows this household (it may have been erased from another device).",
      );
    },
  );

  it("refreshes the time of the last sync while shown", async () => {
    syncStore.setState({ config: member(), lastSync: T - 40_000 });
    render(<SyncSettingsSection />);
    expect(q("[data-sync-status]")!.textContent).toBe("On · last synced 1 minute ago");
    await advance(2 * 30_000);
    expect(q("[data-sync-status]")!.textContent).toBe("On · last synced 2 minutes ago");
  });

  it("lists the devices, this one marked, every other with its remove button", () => {
    syncStore.setState({
      config: member({
        tv: { name: "<b>TV</b>", seen: T - 2 * MIN },
        old: { name: "Old", seen: T - 3 * 24 * 60 * MIN },
      }),
    });
    render(<SyncSettingsSection />);
    const rows = [...document.querySelectorAll("[data-sync-device]")].map((row) => row.textContent);
    expect(rows).toEqual([
      "Living roomthis device",
      "<b>TV</b>2 minutes agoRemove",
      "Old3 days agoRemove",
    ]);
    expect(q("[data-sync-device] b")).toBeNull();
    expect(screen.getByRole("button", { name: "Remove · <b>TV</b>" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Remove · Old" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Remove · Living room" })).toBeNull();
  });

  it("keeps a device it cannot remove while offline, and says so", async () => {
    // The household's keys are derived for real, outside the page's timers.
    vi.useRealTimers();
    syncStore.setState({ config: member({ tv: { name: "TV", seen: T } }) });
    render(<SyncSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Remove · TV" }));
    expect(screen.getByRole("heading", { name: "Remove TV?" })).toBeTruthy();
    fireEvent.click(q("[data-confirm]")!);
    const failed = screen.findByText("TV can’t be removed while offline.", {}, { timeout: 15_000 });
    expect(await failed).toBeTruthy();
    expect(q('[data-sync-device="tv"]')).toBeTruthy();
    expect(syncStore.getState().config!.devices.tv).toBeDefined();
  });

  it("focus follows the code form: onto its field when it opens, back to its button on Cancel", async () => {
    render(<SyncSettingsSection />);
    const open = screen.getByRole("button", { name: "Enter a code" });
    open.focus();
    fireEvent.click(open);
    await advance(100);
    expect(document.activeElement).toBe(q("[data-link-code]"));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await advance(100);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Enter a code" }));
  });

  it("keeps digits and spaces in the code field, at most eleven", () => {
    render(<SyncSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Enter a code" }));
    const field = q("[data-link-code]") as HTMLInputElement;
    for (const [typed, kept] of [
      ["12a3", "123"],
      ["123 456 7890", "123 456 789"],
      ["１２３", ""],
      ["12-34", "1234"],
    ]) {
      fireEvent.change(field, { target: { value: typed } });
      expect(field.value).toBe(kept);
    }
    fireEvent.paste(field, { clipboardData: { getData: () => "https://sync.zibtv.app/l#654321" } });
    expect(field.value).toBe("654 321");
  });

  it("closes and empties the code form once the code was answered", async () => {
    appStore.setState({ profiles: [subscription("s", { name: "Home TV" })], activeProfileId: "s" });
    render(<SyncSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Enter a code" }));
    expect(screen.getByLabelText("Also send the IPTV subscription “Home TV”")).toBeTruthy();
    const field = q("[data-link-code]") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "123 456" } });
    fireEvent.submit(field.form!);
    expect(answerLinkCode).toHaveBeenCalledWith("123 456", true);
    act(() => syncStore.setState({ link: { step: "sending" } }));
    expect((q("[data-link-submit]") as HTMLButtonElement).disabled).toBe(true);
    expect(q("[data-link-status]")!.textContent).toBe("Linking…");
    // Answered: nothing is done until the other device says it joined.
    act(() => syncStore.setState({ link: { step: "awaiting" } }));
    expect((q("[data-link-submit]") as HTMLButtonElement).disabled).toBe(true);
    expect(q("[data-link-status]")!.textContent).toBe("Now choose “Join” on the other device…");
    act(() => syncStore.setState({ link: { step: "sent" } }));
    expect(q("[data-link-code-form]")).toBeNull();
    expect(q("[data-link-status]")!.textContent).toBe(MAIN_TEXTS_EN.syncSent);
    fireEvent.click(screen.getByRole("button", { name: "Enter a code" }));
    expect((q("[data-link-code]") as HTMLInputElement).value).toBe("");
  });

  it.each([
    [{ step: "confirm", from: "Salon" } as const, "Join Salon’s household?", "Join", "No"],
    [{ step: "confirmOld" } as const, MAIN_TEXTS_EN.linkOldAsk, "Send anyway", "Cancel"],
  ])("asks before a link goes on: %j", (link, question, yes, no) => {
    render(<SyncSettingsSection />);
    act(() => syncStore.setState({ link }));
    expect(screen.getByRole("dialog", { name: question })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: no }));
    expect(answerLinkQuestion).toHaveBeenLastCalledWith(false);
    fireEvent.click(screen.getByRole("button", { name: yes }));
    expect(answerLinkQuestion).toHaveBeenLastCalledWith(true);
  });

  it.each(UI_LOCALES)("names the real way to the code field in its link help, in %s", (locale) => {
    const t = MAIN_TEXTS[locale];
    const settings = BASE_TEXTS[locale].nav.settings;
    // Whether the other device is in a household yet or not, the help names its button.
    for (const help of [t.syncCodeHelp, t.syncCodeHelpQr]) {
      expect(help).toContain(`${settings} → ${categoryLabel("household", locale)} → `);
      expect(help).toContain(t.syncEnterCode);
      expect(help).toContain(t.syncLinkAnother);
    }
    expect(t.linkStep1).toContain(`${settings} → ${categoryLabel("subscriptions", locale)}`);
    expect(t.linkStep2).toContain(t.linkSend);
  });

  it("offers no scan where this device has no scanner", () => {
    appStore.setState({ profiles: [subscription("s")], activeProfileId: "s" });
    render(<SyncSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Enter a code" }));
    expect(q("[data-link-code-form]")).toBeTruthy();
    expect(screen.queryByRole("button", { name: MAIN_TEXTS_EN.syncScan })).toBeNull();
    cleanup();
    render(<LinkSendDialog onClose={() => {}} />);
    expect(q("[data-link-code-form]")).toBeTruthy();
    expect(q("[data-link-scan]")).toBeNull();
    expect(screen.queryByRole("button", { name: MAIN_TEXTS_EN.syncScan })).toBeNull();
  });

  it("shows a code with its QR code and the sender's name once joined", () => {
    render(<SyncSettingsSection />);
    act(() =>
      syncStore.setState({ link: { step: "showing", code: "042917", expires: T + 600_000 } }),
    );
    expect(q("[data-link-digits]")!.textContent).toBe("042 917");
    expect(q("[data-link-digits]")!.getAttribute("aria-label")).toBe("0 4 2 9 1 7");
    expect(screen.getByRole("img", { name: MAIN_TEXTS_EN.syncQrLabel })).toBeTruthy();
    act(() =>
      syncStore.setState({ config: member(), link: { step: "joined", from: "", profiles: 1 } }),
    );
    expect(q("[data-link-status]")!.textContent).toBe(
      "This device is linked with ZibTV. IPTV subscription added.",
    );
  });
});

describe("HouseholdSwitchNotice", () => {
  it("goes by itself after 8 s and never takes the focus", async () => {
    render(
      <>
        <button type="button">before</button>
        <HouseholdSwitchNotice />
      </>,
    );
    screen.getByText("before").focus();
    act(() => syncStore.setState({ switched: { device: "Kitchen", name: "<i>Sub</i>" } }));
    const notice = screen.getByRole("status");
    expect(notice.textContent).toBe("Subscription changed on “Kitchen”: now “<i>Sub</i>”");
    expect(notice.querySelector("button, [tabindex]")).toBeNull();
    expect(document.activeElement).toBe(screen.getByText("before"));
    await advance(7_900);
    expect(q("[data-switch-notice]")).toBeTruthy();
    await advance(100);
    expect(q("[data-switch-notice]")).toBeNull();
    expect(syncStore.getState().switched).toBeNull();
  });
});

describe("PlaybackStartingDialog", () => {
  const playing = () =>
    act(() => {
      appStore
        .getState()
        .setPlayer({ url: "http://x.test/movie/1.mp4", title: "Heat", movieId: 1 });
      gateWaitStore.setState({ waiting: true });
    });
  afterEach(() => gateWaitStore.setState({ waiting: false }));

  it("stays invisible for half a second, then shows what starts; Cancel stops it", async () => {
    render(<PlaybackStartingDialog />);
    playing();
    const dialog = () => q("[data-playback-starting]")!.closest("dialog")!;
    expect(dialog().className).toContain("opacity-0");
    await advance(499);
    expect(dialog().className).toContain("opacity-0");
    await advance(1);
    expect(dialog().className).not.toContain("opacity-0");
    expect(q("[data-playback-starting]")!.textContent).toContain("Heat");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(appStore.getState().player.url).toBeNull();
    expect(q("[data-playback-starting]")).toBeNull();
  });

  it("never shows with the watch-here question", async () => {
    render(<PlaybackStartingDialog />);
    playing();
    act(() => void askWatchHere({ name: "Kitchen", what: "", kind: "film" }));
    await advance(1_000);
    expect(q("[data-playback-starting]")).toBeNull();
    act(closeWatchHere);
    expect(q("[data-playback-starting]")).toBeTruthy();
  });
});

describe("QrScanScreen", () => {
  it("shows its hint after 8 s; both buttons cancel", async () => {
    const cancel = vi.fn();
    const typeCode = vi.fn();
    render(<QrScanScreen onCancel={cancel} onTypeCode={typeCode} />);
    expect(screen.getByText(MAIN_TEXTS_EN.scanAim)).toBeTruthy();
    await advance(7_999);
    expect(q("[data-scan-hint]")).toBeNull();
    await advance(1);
    expect(q("[data-scan-hint]")!.textContent).toBe(MAIN_TEXTS_EN.scanNoImage);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: MAIN_TEXTS_EN.scanTypeCode }));
    expect([cancel.mock.calls.length, typeCode.mock.calls.length]).toEqual([1, 1]);
  });
});
