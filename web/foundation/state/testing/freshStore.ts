// The store's assembly lives at the top; the test setup leaves a way to run it again here.
export const ASSEMBLE_STORE = Symbol.for("test.assembleCentralStore");

/** After vi.resetModules(): the central store assembled anew in the fresh modules, as at a start. */
export async function assembleStoreAfresh(): Promise<void> {
  const assemble = (globalThis as { [ASSEMBLE_STORE]?: () => Promise<unknown> })[ASSEMBLE_STORE];
  if (!assemble) throw new Error("The test setup did not leave the store's assembly");
  await assemble();
}
