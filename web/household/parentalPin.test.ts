// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "./state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { checkParentalPin, parentalPinDigest, pinDigits } from "./parentalPin";
import { lockParental, parentalUnlockStore, unlockParental } from "./parentalUnlockStore";

const DIGEST_1234 = "f7bc3794188d6c3752a2322c2582c5542f40ff64a99d3bb1de01e4e927c81d36";

describe("the parental code", () => {
  it("digests the prefixed digits as every household device does", async () => {
    expect(await parentalPinDigest("1234")).toBe(DIGEST_1234);
    expect(await parentalPinDigest("0000")).toMatch(/^[0-9a-f]{64}$/);
  });

  it.each([
    ["no code", null, "9999", true],
    ["a removed code", { hash: "", at: 2 }, "9999", true],
    ["the right code", { hash: DIGEST_1234, at: 2 }, "1234", true],
    ["a wrong code", { hash: DIGEST_1234, at: 2 }, "1243", false],
    ["too few digits", { hash: DIGEST_1234, at: 2 }, "123", false],
  ])("%s: %s", async (_, pin, digits, ok) => {
    expect(await checkParentalPin(digits, pin)).toBe(ok);
  });

  it.each([
    ["12ab34", "1234"],
    ["12345", "1234"],
    ["１２３４", ""],
    [" 1 2\n3", "123"],
    ["٣٤", ""],
  ])("the field keeps ASCII digits of %j", (typed, kept) => {
    expect(pinDigits(typed)).toBe(kept);
  });
});

describe("the parental lock", () => {
  beforeEach(() => {
    resetAppStore();
    appStore.getState().setParentalPin({ hash: DIGEST_1234, at: 1 });
    unlockParental();
  });

  const hide = (state: "hidden" | "visible") => {
    Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  };

  it.each([
    ["the page is hidden", () => hide("hidden"), false],
    ["the page shows again", () => hide("visible"), true],
    ["a new code is saved", () => appStore.getState().setParentalPin({ hash: "ab", at: 2 }), false],
    [
      "the same code is written again",
      () => appStore.getState().setParentalPin({ hash: DIGEST_1234, at: 1 }),
      true,
    ],
    ["the code is removed", () => appStore.getState().setParentalPin({ hash: "", at: 2 }), false],
    ["lock now", lockParental, false],
    ["another setting changes", () => appStore.getState().setBufferSize("large"), true],
  ])("%s: stays open %s", (_, act, open) => {
    act();
    expect(parentalUnlockStore.getState().unlocked).toBe(open);
  });
});
