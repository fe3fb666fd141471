// Loopback household service for tests, benchmarks and trying the program.
export { startSyncService } from "./server.js";
export { makeTestCertificates } from "./certificates.js";
