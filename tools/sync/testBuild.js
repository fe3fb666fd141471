// What the test program is built with and its tests use: the fixed loopback address of this
// service, a certificate authority for it, and a minisign key pair for update packages. All
// made on this machine into the build's "test-build" folder, never committed.
//
//   node tools/sync/testBuild.js base         prints the household base of the test program
//   node tools/sync/testBuild.js files DIR    makes what is missing in DIR; prints the
//                                             public key as the verify key setting holds it
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { makeTestCertificates } from "./certificates.js";

// Fixed, because the test program's page is built with it; unusual, so that it is free.
export const TEST_SYNC_PORT = 47471;
export const TEST_SYNC_BASE = `https://127.0.0.1:${TEST_SYNC_PORT}`;

/** The files of a test build folder (made by makeTestBuildFiles). */
export function testBuildFiles(dir) {
  return {
    ...makeTestCertificates.paths(dir),
    publicKey: join(dir, "update-key.pub"),
    secretKey: join(dir, "update-key.sec"),
    web: join(dir, "web"),
  };
}

export function makeTestBuildFiles(dir) {
  mkdirSync(dir, { recursive: true });
  makeTestCertificates(dir);
  const files = testBuildFiles(dir);
  if (!existsSync(files.publicKey) || !existsSync(files.secretKey)) {
    execFileSync("minisign", ["-G", "-f", "-W", "-p", files.publicKey, "-s", files.secretKey], {
      stdio: "ignore",
    });
  }
  return files;
}

/** The public key file in base64: the form of the verify key build setting. */
export function verifyKeySetting(files) {
  return readFileSync(files.publicKey).toString("base64");
}

/**
 * Signs `file` with the test build's key as the release step does (scripts/sign-update), as
 * version `version`: the signature file in base64, as a manifest holds it.
 */
export function signPackage(files, file, version) {
  const script = fileURLToPath(new URL("../../scripts/sign-update", import.meta.url));
  return execFileSync(script, [file, version, files.secretKey], { encoding: "utf8" }).trim();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [command, dir] = process.argv.slice(2);
  if (command === "base") console.log(TEST_SYNC_BASE);
  else if (command === "files" && dir) console.log(verifyKeySetting(makeTestBuildFiles(dir)));
  else {
    console.error("usage: node tools/sync/testBuild.js base | files DIR");
    process.exit(2);
  }
}
