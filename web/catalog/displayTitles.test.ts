import { describe, expect, it } from "vitest";
import {
  cleanEpisodeTitle,
  DISPLAY_TITLE_CACHE_MAX,
  displayTitle,
  episodeDisplayTitle,
  playerTitle,
} from "./displayTitles";

describe("displayTitle", () => {
  it("strips by kind; films and series alike", () => {
    expect(displayTitle("FR - Le Voyage (1972) [4K HDR]")).toBe("Le Voyage");
    expect(displayTitle("FR - Le Voyage (1972) [4K HDR]", "series")).toBe("Le Voyage");
    expect(displayTitle("FR - Le Voyage (1972) [4K HDR]", "live")).toBe(
      "Le Voyage (1972) [4K HDR]",
    );
    expect(displayTitle(undefined)).toBe("");
    expect(displayTitle(42)).toBe("42");
  });

  it("stays right after its cache has been emptied", () => {
    for (let i = 0; i <= DISPLAY_TITLE_CACHE_MAX + 1; i++) displayTitle(`Titre ${i} HD`);
    expect(displayTitle("Titre 1 HD")).toBe("Titre 1");
  });
});

describe("episode titles", () => {
  it.each([
    ["Ma Série · S1 E2 · Ma Série - S01E02 - Le Retour", "Ma Série · S1 E2 · Le Retour"],
    ["Ma Série · S1 E5 · Episode 5", "Ma Série · S1 E5"],
    ["Ma Série · S1 E5 · Épisode 05", "Ma Série · S1 E5"],
    ["Ma Série · S1 E2", "Ma Série · S1 E2"],
    ["FR - Ma Série (2019) · S1 E2 · Le Retour", "Ma Série · S1 E2 · Le Retour"],
    ["Ma Série · Ma Série 1x02 : Le Retour", "Ma Série · 1x02 · Le Retour"],
    ["Ma Série · s01e02 - Le Retour", "Ma Série · s01e02 · Le Retour"],
    ["Ma Série · Le Retour", "Ma Série · Le Retour"],
    ["Ma Série HD", "Ma Série"],
  ])("%s", (title, shown) => {
    expect(episodeDisplayTitle(title)).toBe(shown);
  });

  it("cleans an episode title against its series", () => {
    expect(cleanEpisodeTitle("Ma série: Le Retour", "Ma Série")).toBe("Le Retour");
    expect(cleanEpisodeTitle("Folge 12", "X")).toBe("");
    expect(cleanEpisodeTitle("Ep. 3", "X")).toBe("");
    expect(cleanEpisodeTitle("Episode 1234", "X")).toBe("Episode 1234");
    expect(cleanEpisodeTitle("Le Retour", "")).toBe("Le Retour");
  });
});

describe("playerTitle", () => {
  it.each([
    [{ title: "4K | Canal Nord HD", channelId: 5 }, "Canal Nord HD"],
    [{ title: "Ma Série · S1 E2 · Le Retour", seriesId: 9 }, "Ma Série · S1 E2 · Le Retour"],
    [{ title: "Ma Série · S1 E2 · Episode 2", episodeId: 3 }, "Ma Série · S1 E2"],
    [{ title: "Le Voyage (2019) 4K", channelId: null }, "Le Voyage"],
    [{}, ""],
  ])("%j", (player, title) => {
    expect(playerTitle(player)).toBe(title);
  });
});
