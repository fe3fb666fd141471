// Types of the loopback household service for the TypeScript tests that start it.
import type { FaultRecord } from "../provider/index.js";

export interface SyncServiceOptions {
  port?: number;
  /** The folder served under "/app/". */
  updates?: string;
  /** Certificate and key files: HTTPS instead of HTTP. */
  tls?: { cert: string; key: string };
  /** Spec texts or records; "action=<operation>", "nth=N" and "drop" as in faults.js. */
  faults?: SyncFaults;
  pageSize?: number;
  /** Clock of the link slots, ms. */
  now?: () => number;
  /** Answers the "/_control/" routes (faults, page size, log) for tests in a browser page. */
  control?: boolean;
  /** Called with each request's log entry once answered. */
  log?: (entry: SyncRequestEntry) => void;
}

export type SyncFaults = FaultRecord | string | (FaultRecord | string)[];

export interface SyncRequestEntry {
  method: string;
  url: string;
  /** Whether an Authorization header came; the token itself is never kept. */
  bearer: boolean;
  /** Whether the body was declared as JSON. */
  json: boolean;
  op?: string;
  status?: number;
}

export interface SyncStoredItem {
  k: string;
  v: string;
  t: number;
  rev: number;
}

export interface SyncService {
  url: string;
  port: number;
  requests: SyncRequestEntry[];
  setFaults(faults: SyncFaults | null): void;
  setPageSize(size: number): void;
  setClock(now: () => number): void;
  items(gid: string): SyncStoredItem[];
  close(): Promise<void>;
}

export function startSyncService(options?: SyncServiceOptions): Promise<SyncService>;
export function makeTestCertificates(dir: string): { ca: string; cert: string; key: string };
