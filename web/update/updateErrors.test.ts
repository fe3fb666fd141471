import { describe, expect, it } from "vitest";
import { mainText } from "../i18n/main";
import { classifyUpdateError, UPDATE_ERROR_TEXTS } from "./updateErrors";

describe("classifyUpdateError", () => {
  it.each([
    ["no update key", true, "noKey"],
    ["no update key", false, "noKey"],
    ["signature", true, "signature"],
    ["network", true, "network"],
    ["HTTP 503", true, "install"],
    ["rekey", false, "reinstall"],
  ])("%s (desktop %s) is %s", (message, desktop, kind) => {
    expect(classifyUpdateError(message, desktop)).toBe(kind);
  });

  it("tells a build without the publisher's key that it cannot install updates", () => {
    const kind = classifyUpdateError("no update key", true);
    expect(mainText("en", UPDATE_ERROR_TEXTS[kind])).toBe(
      "This build of ZibTV cannot install updates.",
    );
    expect(mainText("en", UPDATE_ERROR_TEXTS[kind])).not.toMatch(/signed/);
  });
});
