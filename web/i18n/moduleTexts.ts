// Four-language text tables of single modules: one getter with a fallback and filled texts.
import { fillText } from "./fill";
import { DEFAULT_LOCALE, isLocale, type Locale } from "./locale";
import type { PlaceholderValues, TextShape } from "./types";

/** The four tables of a module; the French one fixes the keys the others must have. */
type ModuleTextTables<T> = { readonly fr: T } & {
  readonly [L in Exclude<Locale, "fr">]: NoInfer<TextShape<T>>;
};

type TextKey<T> = { [K in keyof T]: T[K] extends string ? K : never }[keyof T];

interface ModuleTexts<T> {
  /** The table of the language; the fallback language's table for any value outside the four. */
  (locale: string): TextShape<T>;
  /** One text of the language's table with its placeholders filled. */
  text(locale: string, key: TextKey<T>, values?: PlaceholderValues): string;
}

/** Builds a module's getter; the fallback is French unless the module's table says otherwise. */
export function moduleTexts<T extends object>(
  tables: ModuleTextTables<T>,
  fallback: Locale = DEFAULT_LOCALE,
): ModuleTexts<T> {
  const table = (locale: string): TextShape<T> =>
    (isLocale(locale) ? tables[locale] : tables[fallback]) as TextShape<T>;
  const text = (locale: string, key: TextKey<T>, values?: PlaceholderValues): string => {
    const value = table(locale)[key] as unknown as string;
    return values ? fillText(value, values) : value;
  };
  return Object.assign(table, { text });
}
