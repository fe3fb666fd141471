// Logos from the provider are drawn only from web addresses.
const HTTP = /^https?:\/\//i;

export function webLogo(src: unknown): string | undefined {
  return typeof src === "string" && HTTP.test(src.trim()) ? src.trim() : undefined;
}
