import { describe, expect, it } from "vitest";
import { isNewerVersion, isVersionText } from "./version";

describe("isNewerVersion", () => {
  it.each([
    ["1.2", "1.2.0", false],
    ["1.2.0", "1.2", false],
    ["1.2.0.1", "1.2.0", true],
    ["1.10.0", "1.9.9", true],
    ["1.9.9", "1.10.0", false],
    ["2", "1.99.99", true],
    ["01.2", "1.2", false],
    ["12345678901234567890.1", "12345678901234567890.0", true],
    // Parts the language would turn into numbers, and parts it would turn into 0.
    ["1.x", "1.0", false],
    ["1e3", "1.0", false],
    ["0x10", "9", false],
    ["Infinity", "1.0", false],
    [" 2", "1", false],
    ["1..2", "1.0.1", false],
    ["1.2.", "1.1", true],
    ["1.3", "1.2.x", true],
    ["1.2", "1.2.x", false],
    ["", "0", false],
  ])("%j against %j: %s", (a, b, newer) => {
    expect(isNewerVersion(a, b)).toBe(newer);
  });
});

describe("isVersionText", () => {
  it.each([
    ["1.2.0", true],
    ["7", true],
    ["1.x", false],
    ["1..2", false],
    ["1.2.", false],
    ["", false],
    [" 1.2", false],
    [12, false],
  ])("%j: %s", (value, valid) => {
    expect(isVersionText(value)).toBe(valid);
  });
});
