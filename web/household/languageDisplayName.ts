// A language's name in the interface language, first letter in capitals.

function capitalised(text: string, locale: string): string {
  return text.charAt(0).toLocaleUpperCase(locale) + text.slice(1);
}

export function languageDisplayName(code: string, locale: string): string {
  try {
    const name = new Intl.DisplayNames([locale], { type: "language" }).of(code);
    return capitalised(name || code, locale);
  } catch {
    return code.toUpperCase();
  }
}
