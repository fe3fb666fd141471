// Starts the loopback household service for the Chromium run, which cannot start it itself.
import type { TestProject } from "vitest/node";
import { startSyncService } from "../../../../tools/sync/index.js";

declare module "vitest" {
  export interface ProvidedContext {
    syncServiceBase: string;
  }
}

export default async function setup(project: TestProject) {
  const service = await startSyncService({ control: true });
  project.provide("syncServiceBase", service.url);
  return () => service.close();
}
