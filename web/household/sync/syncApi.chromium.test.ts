// The client in Chromium, through the page's own fetch (vitest.browser.config.ts).
import { inject } from "vitest";
import { syncApiCases } from "./testing/syncApiCases";

syncApiCases(() => inject("syncServiceBase"));
