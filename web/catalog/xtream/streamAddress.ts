// The playable address of a catalogue item: an imported entry's own address,
// else the account's film or live address.
import type { LiveStream, Subscription } from "../types";
import { streamUrl } from "./addresses";
import { normalizeBaseUrl } from "./baseUrl";

type Item = Pick<LiveStream, "stream_id" | "stream_type" | "direct_source"> & {
  container_extension?: unknown;
};

export function streamAddress(
  item: Item,
  subscription: Pick<Subscription, "baseUrl" | "username" | "password"> | null | undefined,
): string | null {
  if (typeof item.direct_source === "string" && item.direct_source !== "")
    return item.direct_source;
  if (!subscription) return null;
  const account = { ...subscription, baseUrl: normalizeBaseUrl(subscription.baseUrl) };
  if (item.stream_type === "movie") {
    const ext = item.container_extension;
    return streamUrl(
      account,
      "movie",
      item.stream_id,
      ext == null || ext === "" ? "mp4" : String(ext),
    );
  }
  return streamUrl(account, "live", item.stream_id, "ts");
}
