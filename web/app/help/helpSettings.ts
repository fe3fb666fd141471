// Where support is reached: build settings, with the maker's own address and page by default.
const env = import.meta.env;

function setting(value: unknown, fallback: string): string {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : fallback;
}

export const SUPPORT_EMAIL: string = setting(env.VITE_SUPPORT_EMAIL, "support@zibtv.app");
export const HELP_PAGE_URL: string = setting(env.VITE_HELP_PAGE_URL, "https://zibtv.app/support");
