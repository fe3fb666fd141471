// The film page bench as the program's page runs it, beside the interface: a bundle of its
// own, so it assembles its own copy of the central store first.
import "../../web/app/state/store";
export { runFilmBench } from "../../web/library/film/testing/filmBench";
