// A tab whose clock reads another time: `Date` shifted by a fixed offset from before the page's
// own scripts run. Playwright's clock would move every tab of the context.

/** Makes the tab's `Date` start at `at` (seconds since the epoch) and run on from there. */
export function shiftPageClock(tab, at) {
  return tab.addInitScript(
    (offset) => {
      const RealDate = Date;
      const now = () => RealDate.now() + offset;
      globalThis.Date = class extends RealDate {
        constructor(...args) {
          super(...(args.length > 0 ? args : [now()]));
        }
        static now() {
          return now();
        }
      };
    },
    at * 1000 - Date.now(),
  );
}

/** Days of the loopback provider's guide the guide checks read besides today's: fixed, so a
 * check reads the same programmes on any date. */
export const GUIDE_DAYS = [
  ["a winter night", "2026-01-15T03:30:00Z"],
  ["the night clocks go back in Paris", "2026-10-25T01:30:00Z"],
  ["a summer evening", "2027-07-04T19:05:00Z"],
];
