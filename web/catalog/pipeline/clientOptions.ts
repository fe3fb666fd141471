// The Xtream Codes client the pipeline builds for a subscription. The program's fetch
// bridge by default; tests and benchmarks give their own HTTP path.
import type { Subscription } from "../types";
import { XtreamClient, type XtreamClientOptions } from "../xtream/client";

let options: XtreamClientOptions = {};

export function setCatalogClientOptions(next: XtreamClientOptions): void {
  options = next;
}

export function catalogClient(subscription: Subscription): XtreamClient {
  return new XtreamClient(
    subscription.baseUrl,
    subscription.username,
    subscription.password,
    options,
  );
}
