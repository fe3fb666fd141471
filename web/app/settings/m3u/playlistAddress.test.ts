import { describe, expect, it } from "vitest";
import { isGetPhpLink, playlistAddress, shownError } from "./playlistAddress";

describe("playlistAddress", () => {
  it.each([
    ["https://a.test/list.m3u", "https://a.test/list.m3u"],
    ["  http://a.test/list.m3u \n", "http://a.test/list.m3u"],
    ["HTTPS://A.TEST/x", "HTTPS://A.TEST/x"],
    ["ftp://a.test/list.m3u", null],
    ["a.test/list.m3u", null],
    ["https://a.test/my list.m3u", null],
    ["https://", null],
    ["", null],
  ])("%j → %j", (text, expected) => {
    expect(playlistAddress(text)).toBe(expected);
  });
});

describe("isGetPhpLink", () => {
  it.each([
    ["http://p.test:8080/get.php?username=u&password=p", true],
    ["http://p.test:8080/get.php/?username=u&password=p", true],
    ["http://p.test/player_api.php?username=u&password=p", false],
    ["http://p.test/list/get.php.m3u", false],
    ["not an address", false],
  ])("%s → %s", (address, expected) => {
    expect(isGetPhpLink(address)).toBe(expected);
  });
});

describe("shownError", () => {
  it.each([
    [new Error("HTTP 404"), "HTTP 404"],
    [
      new Error("Failed to reach http://u:secret@p.test/get.php?password=x now"),
      "Failed to reach … now",
    ],
    [new TypeError("rtmp://a and https://b"), "… and …"],
    ["plain text", "plain text"],
    [42, "42"],
  ])("%s", (error, expected) => {
    expect(shownError(error)).toBe(expected);
  });
});
