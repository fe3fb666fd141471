// Every test runs against the assembled store, as the page does, whatever layer it tests.
// A test that loads its modules afresh (vi.resetModules) assembles the store afresh with them.
import "../store";
import { ASSEMBLE_STORE } from "../../../foundation/state/testing/freshStore";

Object.assign(globalThis, { [ASSEMBLE_STORE]: () => import("../store") });
