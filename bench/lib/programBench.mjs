// One bench bundle run in the program's page, as a module of its own beside the interface.
// Null when the program is not built.
import { access, constants, rm } from "node:fs/promises";
import { bundle } from "./pageBench.mjs";
import { clientCores } from "./cores.mjs";

/** Whether the program is built; says so once when it is not, for a bench to skip its half. */
export async function programBuilt() {
  const { programPath } = await import("../../tests/e2e/lib/program.mjs");
  const built = await access(programPath, constants.X_OK).then(
    () => true,
    () => false,
  );
  if (!built) console.log(`\nThe program is not built (no ${programPath}): its half is skipped.`);
  return built;
}

/** Calls the bundle's export `run` with `args` (awaited), then `format` on its result when named. */
export async function runBundleInProgram(entry, run, format, args = []) {
  const { programPath } = await import("../../tests/e2e/lib/program.mjs");
  try {
    await access(programPath, constants.X_OK);
  } catch {
    return null;
  }
  const { isolatedRun, withProgram } = await import("../../tests/e2e/lib/programRuns.mjs");
  const code = await bundle(entry, "browser");
  const { dirs, env } = await isolatedRun();
  try {
    return await withProgram({ cores: clientCores(), env, timeoutMs: 600_000 }, (program) =>
      program.evaluate(
        async ([code, run, format, args]) => {
          const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
          const bench = await import(url);
          URL.revokeObjectURL(url);
          const result = await bench[run](...args);
          return format ? bench[format](result) : result;
        },
        [code, run, format, args],
      ),
    );
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}
