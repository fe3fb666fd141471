import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

// Folders whose index.ts is the only way in from outside.
const doors = [
  {
    group: ["**/live/navigation/*"],
    message: "Import live/navigation through its index.",
  },
  {
    group: ["**/i18n/base/*", "**/i18n/main/*", "**/i18n/seriesControls/*"],
    message: "Import a text catalogue through its index.",
  },
];

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
    },
  },
  { files: ["**/*.{ts,tsx}"], rules: { "no-restricted-imports": ["error", { patterns: doors }] } },
  // Siblings inside live/ name the folder without its parent.
  {
    files: ["live/**/*.{ts,tsx}"],
    ignores: ["live/navigation/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            ...doors,
            { group: ["../navigation/*"], message: "Import live/navigation through its index." },
          ],
        },
      ],
    },
  },
  // Inside the catalogue only its pipeline, the guide's fetching and the catalogue's slices of
  // the store reach the central state: the rest stays plain functions of their arguments.
  {
    files: ["catalog/**/*.{ts,tsx}"],
    ignores: ["catalog/pipeline/**", "catalog/guide/**", "catalog/state/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/app/state", "**/app/state/**"],
              message: "Only catalog/pipeline may use the central state.",
            },
            ...doors,
          ],
        },
      ],
    },
  },
);
