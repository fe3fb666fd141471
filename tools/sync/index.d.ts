// Types of the loopback household service for the TypeScript tests that start it.
import type { FaultRecord } from "../provider/index.js";

export interface SyncServiceOptions {
  port?: number;
  /** The folder served under "/app/". */
  updates?: string;
  /** Certificate and key files: HTTPS instead of HTTP. */
  tls?: { cert: string; key: string };
  faults?: FaultRecord | string;
}

export interface SyncService {
  url: string;
  port: number;
  requests: { method: string; url: string }[];
  setFaults(faults: FaultRecord | string | null): void;
  close(): Promise<void>;
}

export function startSyncService(options?: SyncServiceOptions): Promise<SyncService>;
export function makeTestCertificates(dir: string): { ca: string; cert: string; key: string };
