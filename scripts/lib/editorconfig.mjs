// Checks every file git knows against the root .editorconfig: charset, line ends, final newline,
// trailing whitespace and indent style. No installed tool reads .editorconfig to check files, so
// this small reader covers the properties we set. With --fix it mends line ends, trailing
// whitespace and final newlines in place.
import { execFileSync } from "node:child_process";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, posix } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const fix = process.argv.includes("--fix");
const kMaxReported = 40;

// An editorconfig glob as a regular expression over a path relative to the root.
function globToRegExp(glob) {
  let pattern = glob.startsWith("/") ? glob.slice(1) : glob;
  if (!glob.includes("/")) pattern = "**/" + pattern;
  let out = "";
  let braces = 0;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === "*") {
      if (pattern[i + 1] === "*") {
        // "**/" also matches no folder at all.
        if (pattern[i + 2] === "/") {
          out += "(?:.*/)?";
          i += 2;
        } else {
          out += ".*";
          i += 1;
        }
      } else {
        out += "[^/]*";
      }
    } else if (c === "?") out += "[^/]";
    else if (c === "{") {
      braces++;
      out += "(?:";
    } else if (c === "}" && braces > 0) {
      braces--;
      out += ")";
    } else if (c === "," && braces > 0) out += "|";
    else if (c === "[") {
      const end = pattern.indexOf("]", i + 1);
      if (end < 0) out += "\\[";
      else {
        out += "[" + pattern.slice(i + 1, end).replace(/^!/, "^") + "]";
        i = end;
      }
    } else out += c.replace(/[.+^$()|\\]/g, "\\$&");
  }
  return new RegExp("^" + out + "$");
}

// The sections of an .editorconfig, in order: [{ match, props }].
function parseEditorconfig(text) {
  const sections = [];
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (line === "" || line.startsWith("#") || line.startsWith(";")) continue;
    const header = /^\[(.*)\]$/.exec(line);
    if (header) {
      sections.push({ match: globToRegExp(header[1]), props: {} });
      continue;
    }
    const pair = /^([^=]+?)\s*=\s*(.*)$/.exec(line);
    if (pair && sections.length > 0) {
      sections.at(-1).props[pair[1].toLowerCase()] = pair[2].toLowerCase();
    }
  }
  return sections;
}

function propertiesFor(sections, path) {
  const props = {};
  for (const s of sections) if (s.match.test(path)) Object.assign(props, s.props);
  for (const [k, v] of Object.entries(props)) if (v === "unset") delete props[k];
  return props;
}

// The problems of one file's bytes ("line 3: trailing whitespace"), and the mended text.
function checkText(bytes, props) {
  const problems = [];
  let text;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    if (props.charset === "utf-8") problems.push("not UTF-8");
    return { problems, fixed: null };
  }
  if (props.charset === "utf-8" && text.startsWith("\uFEFF"))
    problems.push("starts with a byte order mark");
  let fixed = text;
  if (props.end_of_line === "lf" && text.includes("\r")) {
    problems.push("has CR line ends");
    fixed = fixed.replace(/\r\n?/g, "\n");
  }
  const lines = fixed.split("\n");
  lines.forEach((line, i) => {
    if (props.trim_trailing_whitespace === "true" && /[ \t]$/.test(line)) {
      problems.push(`line ${i + 1}: trailing whitespace`);
    }
    if (props.indent_style === "space" && /^ *\t/.test(line))
      problems.push(`line ${i + 1}: tab indent`);
  });
  if (props.trim_trailing_whitespace === "true") fixed = fixed.replace(/[ \t]+$/gm, "");
  if (props.insert_final_newline === "true" && fixed.length > 0 && !fixed.endsWith("\n")) {
    problems.push("no newline at the end");
    fixed += "\n";
  }
  return { problems, fixed: fixed === text ? null : fixed };
}

function knownFiles() {
  const out = execFileSync(
    "git",
    ["ls-files", "-z", "--cached", "--others", "--exclude-standard"],
    {
      cwd: root,
      encoding: "utf8",
      maxBuffer: 64 << 20,
    },
  );
  return out.split("\0").filter((p) => {
    if (p === "") return false;
    try {
      return statSync(join(root, p)).isFile();
    } catch {
      return false; // deleted but not yet staged
    }
  });
}

function main() {
  const sections = parseEditorconfig(readFileSync(join(root, ".editorconfig"), "utf8"));
  const reports = [];
  for (const path of knownFiles()) {
    const bytes = readFileSync(join(root, path));
    if (bytes.subarray(0, 8000).includes(0)) continue; // binary
    const props = propertiesFor(sections, posix.normalize(path));
    let { problems, fixed } = checkText(bytes, props);
    if (fix && fixed !== null) {
      writeFileSync(join(root, path), fixed);
      problems = checkText(Buffer.from(fixed), props).problems;
    }
    for (const p of problems) reports.push(`${path}: ${p}`);
  }
  for (const r of reports.slice(0, kMaxReported)) console.log(r);
  if (reports.length > kMaxReported) console.log(`... and ${reports.length - kMaxReported} more`);
  process.exitCode = reports.length > 0 ? 1 : 0;
}

main();
