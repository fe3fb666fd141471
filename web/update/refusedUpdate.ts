// Android: the package the device refused, remembered across runs so that the same file is
// not offered again ("zibtv-update.bin" inside the program, web storage outside it).
import { isInsideShell } from "../foundation/native/environment";
import { StoreClient } from "../foundation/native/storeClient";
import { isRememberedError } from "./updateErrors";
import { updateStore, type AvailableUpdate, type RefusedUpdate } from "./updateStore";

const STORE_FILE = "zibtv-update.bin";
const STORE_KEY = "refused";
const WEB_STORAGE_KEY = "zibtv-update";

let loading: Promise<void> | null = null;
let client: StoreClient | null = null;

function asRefused(value: unknown): RefusedUpdate | null {
  if (typeof value !== "object" || value === null) return null;
  const { sha256, error } = value as Record<string, unknown>;
  return typeof sha256 === "string" && isRememberedError(error) ? { sha256, error } : null;
}

async function readRefused(): Promise<unknown> {
  if (isInsideShell()) {
    client = await StoreClient.load(STORE_FILE);
    return client.get(STORE_KEY);
  }
  const text = globalThis.localStorage?.getItem(WEB_STORAGE_KEY);
  return text == null ? null : JSON.parse(text);
}

/** Reads the remembered refusal once per page life; later calls share the same promise. */
export function loadRefusedUpdate(): Promise<void> {
  loading ??= readRefused().then(
    (value) => {
      const refused = asRefused(value);
      if (refused && updateStore.getState().refused === null) updateStore.setState({ refused });
    },
    () => undefined,
  );
  return loading;
}

/** Remembers a refusal at once, and on disk once the stored one has been read. */
export function rememberRefusedUpdate(refused: RefusedUpdate): void {
  updateStore.setState({ refused });
  void loadRefusedUpdate()
    .then(async () => {
      if (isInsideShell()) {
        if (!client) return;
        await client.set(STORE_KEY, refused);
        await client.save();
      } else {
        globalThis.localStorage?.setItem(WEB_STORAGE_KEY, JSON.stringify(refused));
      }
    })
    .catch(() => undefined);
}

/** The remembered kind when the offered Android package is the refused one; else null. */
export function refusedError(available: AvailableUpdate): RefusedUpdate["error"] | null {
  const { refused } = updateStore.getState();
  if (available.desktop || !refused || !("sha256" in available.file)) return null;
  return refused.sha256 === available.file.sha256 ? refused.error : null;
}

/** Test hook: read the remembered refusal again. */
export function forgetRefusedUpdateLoad(): void {
  loading = null;
  client = null;
}
