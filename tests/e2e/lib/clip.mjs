// A small MPEG-TS clip with picture and sound, for the program checks that hand a stream to mpv.
import { execFileSync } from "node:child_process";

export function makeTsClip(path, seconds) {
  execFileSync("ffmpeg", [
    "-loglevel",
    "error",
    "-f",
    "lavfi",
    "-i",
    `testsrc=duration=${seconds}:size=160x120:rate=10`,
    "-f",
    "lavfi",
    "-i",
    `sine=duration=${seconds}`,
    "-c:v",
    "libx264",
    "-preset",
    "ultrafast",
    "-g",
    "10",
    "-c:a",
    "aac",
    "-shortest",
    "-f",
    "mpegts",
    path,
  ]);
}
