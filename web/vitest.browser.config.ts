import { defineConfig } from "vitest/config";
import { playwright } from "@vitest/browser-playwright";
import base from "./vite.config";

// The catalogue logic and the time formats lean on Intl (collation, language names, case mapping, dates),
// whose data differs between engines: the same suite runs again in Debian's
// Chromium, where the page tests run, and so does the household crypto on its WebCrypto.
// `npm run test:chromium`.
export default defineConfig({
  test: {
    include: [
      "catalog/*.test.ts",
      "foundation/time/*.intl.test.ts",
      "household/sync/crypto.test.ts",
      "household/sync/syncApi.chromium.test.ts",
    ],
    globalSetup: ["household/sync/testing/syncServiceSetup.ts"],
    setupFiles: base.test?.setupFiles,
    // Subscriptions are checked against a real local provider server, which needs Node.
    exclude: ["node_modules", "dist", "catalog/subscriptions.test.ts"],
    testTimeout: base.test?.testTimeout,
    hookTimeout: base.test?.hookTimeout,
    browser: {
      enabled: true,
      headless: true,
      screenshotFailures: false,
      provider: playwright({
        launchOptions: {
          executablePath: "/usr/bin/chromium",
          args: [
            "--no-sandbox",
            "--disable-gpu",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--no-first-run",
          ],
        },
        // Node's default here is en-US; the same locale keeps the two runs comparable.
        contextOptions: { locale: "en-US" },
      }),
      instances: [{ browser: "chromium" }],
    },
  },
});
