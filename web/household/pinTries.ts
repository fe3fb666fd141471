// Wrong parental codes: five free, then each try waits 30 s, doubling up to 15 minutes. The
// count is kept across restarts (the program's store file, or the browser's storage), so a
// child cannot reset it by closing the program.
import { isInsideShell } from "../foundation/native/environment";
import { PAGE_STORE_OPTIONS, StoreClient } from "../foundation/native/storeClient";
import { fillText } from "../i18n/fill";
import type { MainTexts } from "../i18n/main";
import { checkParentalPin } from "./parentalPin";
import { readTryCount, tryLimit, type TryCount } from "./tryLimit";
import type { ParentalPin } from "./types";

const PIN_TRIES_FILE = "zibtv-pin-tries.bin";
const PIN_TRIES_KEY = "tries";

/** Test seams: the clock, and where the count is kept. */
export const pinTriesStorage = {
  now: () => Date.now(),
  async read(): Promise<unknown> {
    if (isInsideShell())
      return (await StoreClient.load(PIN_TRIES_FILE, PAGE_STORE_OPTIONS)).get(PIN_TRIES_KEY);
    const text = globalThis.localStorage?.getItem(PIN_TRIES_FILE);
    return text ? JSON.parse(text) : null;
  },
  async write(count: TryCount): Promise<void> {
    if (isInsideShell()) {
      const file = await StoreClient.load(PIN_TRIES_FILE, PAGE_STORE_OPTIONS);
      await file.set(PIN_TRIES_KEY, count);
      await file.save();
      return;
    }
    globalThis.localStorage?.setItem(PIN_TRIES_FILE, JSON.stringify(count));
  },
};

let writes: Promise<void> = Promise.resolve();
const pinTries = tryLimit({
  free: 5,
  firstWait: 30_000,
  maxWait: 15 * 60_000,
  now: () => pinTriesStorage.now(),
  saved: (count) => {
    writes = writes.then(() => pinTriesStorage.write(count)).catch(() => {});
  },
});

let loaded: Promise<void> | null = null;
function load(): Promise<void> {
  loaded ??= pinTriesStorage
    .read()
    .then((value) => {
      const count = readTryCount(value);
      if (count) pinTries.restore(count);
    })
    .catch(() => {});
  return loaded;
}

function waitText(texts: MainTexts, until: number): string {
  const seconds = Math.max(1, Math.ceil((until - pinTriesStorage.now()) / 1000));
  const time = seconds < 120 ? `${seconds} s` : `${Math.ceil(seconds / 60)} min`;
  return fillText(texts.pinWait, { time });
}

/** Nothing when the digits are the code; else the notice to show (wrong, or wait). */
export async function parentalPinRefusal(
  digits: string,
  texts: MainTexts,
  pin?: ParentalPin | null,
): Promise<string | undefined> {
  await load();
  const until = pinTries.waitUntil();
  if (until !== null) return waitText(texts, until);
  if (await checkParentalPin(digits, pin ?? undefined)) {
    pinTries.reset();
    return undefined;
  }
  pinTries.miss();
  const later = pinTries.waitUntil();
  return later !== null ? waitText(texts, later) : texts.pinWrong;
}

/** Test seam: forgets the count read, so the next check reads it again. */
export function reloadPinTries(): Promise<void> {
  loaded = null;
  pinTries.restore({ misses: 0, at: 0 });
  return writes;
}
