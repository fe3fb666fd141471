import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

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
  // Inside the catalogue only its pipeline reaches the central state: the rest stays plain
  // functions of their arguments.
  {
    files: ["catalog/**/*.{ts,tsx}"],
    ignores: ["catalog/pipeline/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/app/state", "**/app/state/**"],
              message: "Only catalog/pipeline may use the central state.",
            },
          ],
        },
      ],
    },
  },
);
