// A local server for jobs that read a body from an address.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";

/**
 * Runs `body` with a server that sends `text` at "/text" in pieces of `piece` characters, so
 * that slices and texts are cut across them, never ends what it sends at "/stall", and has
 * nothing else.
 */
export async function withTextServer(
  text: string,
  piece: number,
  body: (base: string) => Promise<void>,
) {
  const server = createServer(async (req, res) => {
    if (req.url === "/stall") return res.writeHead(200).write("[");
    if (req.url !== "/text") return res.writeHead(410).end("Gone");
    res.writeHead(200);
    for (let at = 0; at < text.length; at += piece) {
      res.write(text.slice(at, at + piece));
      await new Promise((ok) => setImmediate(ok));
    }
    res.end();
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  try {
    await body(`http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  } finally {
    server.closeAllConnections();
    await new Promise((ok) => server.close(ok));
  }
}
