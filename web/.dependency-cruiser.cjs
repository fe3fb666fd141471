// The web interface's layers: a folder imports only from its own layer and those below, and no
// import cycle exists, type-only imports included. The layers are the table of
// docs/architecture.md, read from there so the rule and the document cannot drift apart.
const { readFileSync } = require("node:fs");
const { join } = require("node:path");

function layerTable() {
  const doc = readFileSync(join(__dirname, "..", "docs", "architecture.md"), "utf8");
  const table = /<!-- layers:[^>]*-->([\s\S]*?)<!-- \/layers -->/.exec(doc);
  if (!table) throw new Error("docs/architecture.md has no layer table");
  const layers = [];
  for (const line of table[1].split("\n")) {
    const cells = line.split("|").map((c) => c.trim());
    if (cells.length < 4 || cells[1] === "layer" || /^-+$/.test(cells[1])) continue;
    layers.push({ name: cells[1], folders: [...cells[2].matchAll(/`([^`]+)`/g)].map((m) => m[1]) });
  }
  if (layers.length < 2) throw new Error("docs/architecture.md: the layer table is empty");
  return layers;
}

const LAYERS = layerTable();
const under = (folders) => `^(${folders.join("|")})/`;

module.exports = {
  forbidden: [
    ...LAYERS.slice(0, -1).map((layer, i) => ({
      name: `${layer.name}-looks-down`,
      severity: "error",
      comment: `${layer.name} may use only ${LAYERS.slice(0, i + 1)
        .map((l) => l.name)
        .join(", ")}`,
      from: { path: under(layer.folders) },
      to: { path: under(LAYERS.slice(i + 1).flatMap((l) => l.folders)) },
    })),
    {
      name: "no-cycle",
      severity: "error",
      comment: "A cycle, through types too, ties its modules into one.",
      from: {},
      to: { circular: true },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "(^|/)(node_modules|dist)/" },
    // Type-only imports count: they tie modules together as much as any.
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    enhancedResolveOptions: {
      exportsFields: ["exports"],
      conditionNames: ["import", "require", "node", "default", "types"],
      extensions: [".ts", ".tsx", ".js", ".mjs", ".json"],
    },
    cache: { folder: "node_modules/.cache/lint/depcruise", strategy: "content" },
  },
};
