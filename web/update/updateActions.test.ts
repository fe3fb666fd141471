import { afterEach, describe, expect, it } from "vitest";
import { checkForUpdate, installAvailableUpdate } from "./updateActions";
import { updateStore } from "./updateStore";

afterEach(() => updateStore.setState(updateStore.getInitialState(), true));

describe("update actions", () => {
  it("do nothing where updates are not supported", async () => {
    updateStore.setState({ available: { version: "9.9.9" } });
    const before = updateStore.getState();
    await checkForUpdate(true);
    await installAvailableUpdate();
    expect(updateStore.getState()).toBe(before);
  });

  it("never start a second check while one runs", async () => {
    updateStore.setState({ supported: true, checking: true });
    await checkForUpdate(true);
    expect(updateStore.getState()).toMatchObject({ checking: true, error: null });
  });

  it.each([
    [true, "network"],
    [false, null],
  ])(
    "a check that cannot run (manual %s) reports %s and never 'up to date'",
    async (manual, error) => {
      updateStore.setState({ supported: true });
      await checkForUpdate(manual);
      expect(updateStore.getState()).toMatchObject({ checking: false, upToDate: false, error });
    },
  );
});
