// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, renderHook } from "@testing-library/react";
import { guideRequestStore } from "../../foundation/navigation/guideRequestStore";
import { useRemoteKeys } from "./remoteKeys";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";

beforeEach(() => {
  resetAppStore();
  guideRequestStore.getState().done();
  delete globalThis.zibKey;
  renderHook(() => useRemoteKeys());
});
afterEach(cleanup);

function press(key: string, init: KeyboardEventInit = {}) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  document.body.dispatchEvent(event);
  return event;
}

const preview = (channelId: number) =>
  appStore.setState({
    player: {
      ...appStore.getState().player,
      url: "u",
      mode: "integrated",
      minimized: true,
      channelId,
    },
  });

describe("global remote actions", () => {
  it.each([
    ["Guide with a live preview asks the guide for its channel", "Guide", 12, 12],
    ["Guide without a preview asks with no channel", "Guide", undefined, null],
    ["TV shows the live view without a guide request", "TV", 12, undefined],
  ])("%s", (_, key, channel, asked) => {
    if (channel !== undefined) preview(channel);
    const event = press(key);
    expect(event.defaultPrevented).toBe(true);
    expect(appStore.getState().view).toBe("live");
    expect(guideRequestStore.getState().asked?.channelId).toBe(asked);
  });

  it("a full-screen player's channel is no preview", () => {
    appStore.setState({
      player: { ...appStore.getState().player, mode: "integrated", channelId: 7 },
    });
    press("Guide");
    expect(guideRequestStore.getState().asked?.channelId).toBeNull();
  });

  it.each([
    ["held", { repeat: true }, true],
    ["with Ctrl", { ctrlKey: true }, false],
    ["with Alt", { altKey: true }, false],
  ])("Guide %s does nothing", (_, init, prevented) => {
    expect(press("Guide", init).defaultPrevented).toBe(prevented);
    expect(appStore.getState().view).toBe("home");
    expect(guideRequestStore.getState().asked).toBeNull();
  });

  it("Shift does not stop a remote action", () => {
    press("TV", { shiftKey: true });
    expect(appStore.getState().view).toBe("live");
  });

  it("keys another handler cancelled, and actions handled elsewhere, are left alone", () => {
    document.body.addEventListener("keydown", (e) => e.preventDefault(), { once: true });
    press("Guide");
    expect(press("Info").defaultPrevented).toBe(false);
    expect(press("ColorF0Red").defaultPrevented).toBe(false);
    expect(appStore.getState().view).toBe("home");
  });

  it("installs the host key injector", () => {
    expect(typeof globalThis.zibKey).toBe("function");
  });
});
