// A certificate authority and a server certificate for 127.0.0.1, made by openssl for tests:
// the service serves the second, clients trust the first. Kept when already there.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const openssl = (args) => execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });

const paths = (dir) => ({
  ca: join(dir, "ca.pem"),
  cert: join(dir, "cert.pem"),
  key: join(dir, "key.pem"),
});

/** Files in `dir`: ca.pem (to trust), cert.pem and key.pem (to serve). */
export function makeTestCertificates(dir) {
  const files = paths(dir);
  if (existsSync(files.ca) && existsSync(files.cert) && existsSync(files.key)) return files;
  mkdirSync(dir, { recursive: true });
  const caKey = join(dir, "ca-key.pem");
  const request = join(dir, "server.csr");
  const extensions = join(dir, "server.ext");
  openssl([
    "req",
    "-x509",
    "-newkey",
    "ec",
    "-pkeyopt",
    "ec_paramgen_curve:P-256",
    "-nodes",
    "-keyout",
    caKey,
    "-out",
    files.ca,
    "-days",
    "3650",
    "-subj",
    "/CN=ZibTV loopback test authority",
    "-addext",
    "basicConstraints=critical,CA:TRUE",
    "-addext",
    "keyUsage=critical,keyCertSign,cRLSign",
  ]);
  openssl([
    "req",
    "-newkey",
    "ec",
    "-pkeyopt",
    "ec_paramgen_curve:P-256",
    "-nodes",
    "-keyout",
    files.key,
    "-out",
    request,
    "-subj",
    "/CN=127.0.0.1",
  ]);
  writeFileSync(
    extensions,
    "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n",
  );
  openssl([
    "x509",
    "-req",
    "-in",
    request,
    "-CA",
    files.ca,
    "-CAkey",
    caKey,
    "-CAcreateserial",
    "-out",
    files.cert,
    "-days",
    "3650",
    "-extfile",
    extensions,
  ]);
  return files;
}

makeTestCertificates.paths = paths;
