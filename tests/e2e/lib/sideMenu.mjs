// The side menu of a Playwright page, used as a remote does.

// OK presses closer together than this count as one held key, which loses its action.
const PERSON_PACE_MS = 150;

/**
 * Opens the view `name`: its menu item focused, then OK. The menu hands the focus to the
 * view's categories on the frame after OK; this resolves once that frame has passed, so a
 * focus the caller then takes is not moved away (and OK does not land on a category), and
 * no sooner than a person's pace after the OK, so the caller's next OK is a press of its own.
 * `press` sends the key (a test's own pacing between keys); the keyboard's by default.
 */
export async function openFromMenu(page, name, press = (key) => page.keyboard.press(key)) {
  await page.focus(`[data-tv-region="menu"] nav button[aria-label="${name}"]`);
  await press("Enter");
  const pressed = Date.now();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  const left = PERSON_PACE_MS - (Date.now() - pressed);
  if (left > 0) await page.waitForTimeout(left);
}

/**
 * Opens Settings, the menu's last view, then its category `id`, as a remote does: the second
 * OK waits for the menu's hand-off of the focus, and comes at a person's pace (OK presses
 * closer than 60 ms count as one held key).
 */
export async function openSettingsCategory(page, id) {
  await page.locator('[data-tv-region="menu"] nav button').last().focus();
  await page.keyboard.press("Enter");
  await page.waitForFunction(
    () => document.activeElement?.closest('[data-tv-region="categories"]') != null,
  );
  await page.focus(`[data-settings-category="${id}"]`);
  await page.waitForTimeout(PERSON_PACE_MS);
  await page.keyboard.press("Enter");
}
