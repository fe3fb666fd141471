import { describe, expect, it } from "vitest";
import {
  categoryGroupKey,
  channelNameKey,
  channelWordForm,
  parseChannelName,
  stripQualityWords,
} from "./channelNames";

describe("channelWordForm", () => {
  it.each([
    ["HD", "HD"],
    ["hd", ""],
    ["Hd", ""],
    ["4k", "4K"],
    ["fhd", "FHD"],
    ["ＨＤ", "HD"], // full-width letters normalise (NFKC) and count
    ["Canal", "CANAL"],
    ["FULLHD", "FULLHD"],
    ["1080p", "1080P"],
    ["Channel", ""],
  ])("%s → %j", (word, form) => {
    expect(channelWordForm(word)).toBe(form);
  });
});

describe("channelNameKey", () => {
  it.each([
    ["Canal Nord", "canal nord"],
    ["  Télé-Nord+ ", "tele nord+"],
    ["ＴＶ５", "tv5"],
    ["Москва 24", "москва 24"],
  ])("%s → %s", (text, key) => {
    expect(channelNameKey(text)).toBe(key);
  });
});

describe("parseChannelName", () => {
  it.each([
    ["Canal Nord HD", "Canal Nord", "canal nord", 2, []],
    ["Canal Nord FHD HEVC", "Canal Nord", "canal nord", 3, ["HEVC"]],
    ["Canal Nord 4K", "Canal Nord", "canal nord", 4, []],
    ["Canal Nord FULL HD", "Canal Nord", "canal nord", 3, []],
    ["Canal Nord Full-HD", "Canal Nord", "canal nord", 3, []],
    ["Canal Nord H.265", "Canal Nord", "canal nord", 0, ["HEVC"]],
    ["Canal Nord H 264 50 FPS", "Canal Nord", "canal nord", 0, ["H264", "50 FPS"]],
    ["Canal Nord HEVC x265", "Canal Nord", "canal nord", 0, ["HEVC"]],
    ["Canal Nord (HD)", "Canal Nord", "canal nord", 2, []],
    ["Canal Nord | HD |", "Canal Nord", "canal nord", 2, []],
    ["FR| Canal Nord UHD", "Canal Nord", "fr canal nord", 4, []],
    ["Canal Nord hd", "Canal Nord hd", "canal nord hd", 0, []],
    ["HD", "HD", "hd", 0, []],
    ["4K HDR", "4K HDR", "4k hdr", 0, []],
    ["Canal Nord", "Canal Nord", "canal nord", 0, []],
    ["", "", "", 0, []],
  ])("%s", (name, base, key, quality, extras) => {
    expect(parseChannelName(name)).toEqual({ base, key, quality, extras });
  });

  it("checks the text between compound words", () => {
    expect(parseChannelName("Canal Nord FULL  HD")).toEqual({
      base: "Canal Nord FULL",
      key: "canal nord full",
      quality: 2,
      extras: [],
    });
  });
});

describe("categoryGroupKey", () => {
  it.each([
    ["FRANCE HD", "france"],
    ["FRANCE FHD", "france"],
    ["FRANCE FULL  HD", "france"],
    ["FR | Sport 4K HEVC", "fr sport hevc"],
    ["HD", "=hd"],
    ["", "="],
  ])("%s → %s", (name, key) => {
    expect(categoryGroupKey(name)).toBe(key);
  });
});

describe("stripQualityWords", () => {
  it.each([
    ["FRANCE HD", "FRANCE"],
    ["FRANCE FHD", "FRANCE"],
    ["HD | FRANCE", "FRANCE"],
    ["FRANCE (HD)", "FRANCE"],
    ["FRANCE HD SPORT", "FRANCE SPORT"],
    ["FRANCE | HD | SPORT", "FRANCE | SPORT"],
    ["FRANCE - FHD - SPORT", "FRANCE - SPORT"],
    ["FRANCE [4K] SPORT", "FRANCE SPORT"],
    ["FRANCE [4K SPORT]", "FRANCE [SPORT]"],
    ["FRANCE FULL HD", "FRANCE"],
    ["FRANCE HEVC", "FRANCE HEVC"],
    ["  FRANCE  ", "FRANCE"],
    ["HD", "HD"],
  ])("%s → %s", (name, stripped) => {
    expect(stripQualityWords(name)).toBe(stripped);
  });
});
