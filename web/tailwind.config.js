// The utility layer of the dark television theme. Colours read the theme variables of
// the style sheet, so a utility and a hand-written rule always show the same colour.
const themeColour = (name) => `rgb(var(--g-${name}) / <alpha-value>)`;

const COLOURS = [
  "deep",
  "stage",
  "panel",
  "surface-1",
  "surface-2",
  "surface-3",
  "lift",
  "ink",
  "ink-soft",
  "ink-faint",
  "ink-disabled",
  "on-focus",
  "brand",
  "brand-soft",
  "danger",
  "danger-text",
];

/** @type {import('tailwindcss').Config} */
export default {
  // Paths are read from this file's folder, so a build started elsewhere scans the same files.
  content: {
    relative: true,
    files: [
      "./index.html",
      "./app/**/*.{ts,tsx}",
      "./foundation/**/*.{ts,tsx}",
      "./catalog/**/*.{ts,tsx}",
      "./household/**/*.{ts,tsx}",
      "./library/**/*.{ts,tsx}",
      "./live/**/*.{ts,tsx}",
      "./player/**/*.{ts,tsx}",
      "./update/**/*.{ts,tsx}",
      "./i18n/**/*.{ts,tsx}",
      "./assets/**/*.{ts,tsx}",
    ],
  },
  theme: {
    screens: { sm: "640px", xl: "1280px" },
    extend: {
      colors: {
        ...Object.fromEntries(COLOURS.map((name) => [name, themeColour(name)])),
        line: "rgb(var(--g-ink) / 0.07)",
        "line-strong": "rgb(var(--g-ink) / 0.14)",
      },
      borderColor: { DEFAULT: "hsl(var(--border))" },
      fontFamily: {
        // Japanese, Chinese and Korean glyphs come from the system's Noto CJK (scripts/setup).
        sans: ["Inter", "Noto Sans CJK JP", "system-ui", "sans-serif"],
        display: ["Space Grotesk", "Noto Sans CJK JP", "system-ui", "sans-serif"],
      },
      borderRadius: { lg: ".5rem", md: ".375rem", sm: ".2rem" },
    },
  },
  plugins: [],
};
