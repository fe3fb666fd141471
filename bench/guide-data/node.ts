import { runGuideDataBench } from "./bench";

console.log(await runGuideDataBench());
