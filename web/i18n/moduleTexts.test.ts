import { describe, expect, it } from "vitest";
import { moduleTexts } from "./moduleTexts";

const FR = { title: "Encore là ?", countdown: "Arrêt dans {n} s", group: { yes: "Oui" } };

const texts = moduleTexts({
  fr: FR,
  de: { title: "Noch da?", countdown: "Stopp in {n} s", group: { yes: "Ja" } },
  en: { title: "Still there?", countdown: "Stopping in {n} s", group: { yes: "Yes" } },
  it: { title: "Ci sei ancora?", countdown: "Stop tra {n} s", group: { yes: "Sì" } },
});

describe("moduleTexts", () => {
  it("gives each language its table and French for any other value", () => {
    expect(texts("en").title).toBe("Still there?");
    expect(texts("it").group.yes).toBe("Sì");
    for (const other of ["es", "", "EN", "toString"]) expect(texts(other)).toBe(FR);
  });

  it("fills placeholders through the same filling as the shared catalogues", () => {
    expect(texts.text("de", "countdown", { n: 5 })).toBe("Stopp in 5 s");
    expect(texts.text("pt", "countdown", { n: "$&" })).toBe("Arrêt dans $& s");
    expect(texts.text("en", "title")).toBe("Still there?");
  });

  it("takes another fallback where a module asks for one", () => {
    const regions = moduleTexts(
      {
        fr: { yu: "Ex-Yougoslavie" },
        de: { yu: "Ex-Jugoslawien" },
        en: { yu: "Ex-Yugoslavia" },
        it: { yu: "Ex Jugoslavia" },
      },
      "en",
    );
    expect(regions("es").yu).toBe("Ex-Yugoslavia");
    expect(regions("fr").yu).toBe("Ex-Yougoslavie");
  });

  it("refuses at compile time a language that lacks a key of the French table", () => {
    moduleTexts({
      fr: { a: "a", b: "b" },
      // @ts-expect-error the German table misses "b"
      de: { a: "a" },
      en: { a: "a", b: "b" },
      it: { a: "a", b: "b" },
    });
  });
});
