// Wrong parental codes wait after five, the wait doubling to 15 minutes and kept over restarts.
import { beforeAll, expect, it } from "vitest";
import { MAIN_TEXTS_EN } from "../i18n/main";
import { parentalPinDigest } from "./parentalPin";
import { parentalPinRefusal, pinTriesStorage, reloadPinTries } from "./pinTries";
import type { TryCount } from "./tryLimit";

let now = 1_000_000;
let stored: TryCount | null = null;
let pin = { hash: "", at: 1 };
beforeAll(async () => {
  pin = { hash: await parentalPinDigest("1234"), at: 1 };
  pinTriesStorage.now = () => now;
  pinTriesStorage.read = async () => stored;
  pinTriesStorage.write = async (count) => {
    stored = count;
  };
});

const tryCode = (digits: string) => parentalPinRefusal(digits, MAIN_TEXTS_EN, pin);
const wait = (time: string) => `Too many wrong codes. Try again in ${time}.`;

it("waits after five wrong codes, doubling to 15 minutes, across a restart", async () => {
  for (let i = 1; i < 5; i++) expect(await tryCode("0000")).toBe(MAIN_TEXTS_EN.pinWrong);
  expect(await tryCode("0000")).toBe(wait("30 s"));
  // Even the right code waits, and the digest form is the one every device compares.
  expect(await tryCode("1234")).toBe(wait("30 s"));

  // A restart reads the count back.
  await reloadPinTries();
  now += 10_000;
  expect(await tryCode("1234")).toBe(wait("20 s"));

  now += 20_000;
  expect(await tryCode("0000")).toBe(wait("60 s"));
  for (let i = 0; i < 6; i++) {
    now += 60 * 60_000;
    await tryCode("0000");
  }
  expect(await tryCode("0000")).toBe(wait("15 min"));

  now += 15 * 60_000;
  expect(await tryCode("1234")).toBeUndefined();
  expect(stored).toEqual({ misses: 0, at: 0 });
  expect(await tryCode("0000")).toBe(MAIN_TEXTS_EN.pinWrong);
});
