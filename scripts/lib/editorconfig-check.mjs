// Checks every file git knows against the root .editorconfig with lintspaces, which reads the
// file's sections itself: line ends, final newline, trailing whitespace, indent style. The
// indent size is left to the formatters, which align continuations off the grid. lintspaces
// has no charset check, so UTF-8 without a byte order mark is checked here.
import { execFileSync } from "node:child_process";
import { readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const Validator = createRequire(join(root, "web", "package.json"))("lintspaces");
const kMaxReported = 40;
const kLeftToFormatters = new Set(["INDENTATION_SPACES_AMOUNT"]);

function knownFiles() {
  const out = execFileSync("git", ["ls-files", "-z", "--cached", "--others", "--exclude-standard"], {
    cwd: root,
    encoding: "utf8",
    maxBuffer: 64 << 20,
  });
  return out.split("\0").filter((p) => {
    if (p === "") return false;
    try {
      return statSync(join(root, p)).isFile();
    } catch {
      return false; // deleted but not yet staged
    }
  });
}

function charsetProblem(bytes) {
  try {
    const text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes);
    return text.startsWith("\uFEFF") ? "starts with a byte order mark" : null;
  } catch {
    return "not UTF-8";
  }
}

function main() {
  process.chdir(root);
  const validator = new Validator({ editorconfig: ".editorconfig" });
  const reports = [];
  for (const path of knownFiles()) {
    const bytes = readFileSync(path);
    if (bytes.subarray(0, 8000).includes(0)) continue; // binary
    const charset = charsetProblem(bytes);
    if (charset) reports.push(`${path}: ${charset}`);
    else validator.validate(path);
  }
  for (const [path, lines] of Object.entries(validator.getInvalidFiles())) {
    for (const [line, errors] of Object.entries(lines)) {
      for (const e of errors) {
        if (!kLeftToFormatters.has(e.code)) reports.push(`${path}:${line}: ${e.message}`);
      }
    }
  }
  for (const r of reports.slice(0, kMaxReported)) console.log(r);
  if (reports.length > kMaxReported) console.log(`... and ${reports.length - kMaxReported} more`);
  process.exitCode = reports.length > 0 ? 1 : 0;
}

main();
