// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { loadRefusedUpdate, rememberRefusedUpdate } from "./refusedUpdate";
import { resetUpdateClient } from "./testing/resetUpdateClient";
import { updateStore } from "./updateStore";

afterEach(() => {
  localStorage.clear();
  resetUpdateClient();
});

describe("the refused package outside the program", () => {
  it.each([
    ['{"sha256":"aa","error":"version"}', { sha256: "aa", error: "version" }],
    ['{"sha256":"aa","error":"checksum"}', null],
    ['{"sha256":1,"error":"version"}', null],
    ["not json", null],
    [null, null],
  ])("reads %j from web storage as %j", async (stored, refused) => {
    if (stored !== null) localStorage.setItem("zibtv-update", stored);
    await loadRefusedUpdate();
    expect(updateStore.getState().refused).toEqual(refused);
  });

  it("keeps a refusal made before the stored one was read, and writes it", async () => {
    localStorage.setItem("zibtv-update", '{"sha256":"old","error":"package"}');
    rememberRefusedUpdate({ sha256: "new", error: "reinstall" });
    await loadRefusedUpdate();
    expect(updateStore.getState().refused).toEqual({ sha256: "new", error: "reinstall" });
    await new Promise((ok) => setTimeout(ok, 0));
    expect(JSON.parse(localStorage.getItem("zibtv-update")!)).toEqual({
      sha256: "new",
      error: "reinstall",
    });
  });
});
