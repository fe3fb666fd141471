// Test media made by ffmpeg into a cache folder, once per machine and version of this
// list: 320x240, 25 frames a second, a keyframe every second, H.264/AAC unless named.
// The HEVC film has no sound: Chromium plays the sound of an HEVC file it cannot show,
// without an error, so only a picture-only file shows its refusal.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, rename, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

/** Bump when the list below changes, so old caches are not reused. */
const VERSION = 2;
export const CLIP_SECONDS = 60;
export const SEGMENT_SECONDS = 2;
/** Copies of the clip with running timestamps, for a paced feed that does not jump back. */
export const FEED_COPIES = 5;

const KEYFRAMES = ["-g", "25", "-keyint_min", "25", "-sc_threshold", "0", "-r", "25"];
const H264 = [
  "-c:v",
  "libx264",
  "-preset",
  "ultrafast",
  "-pix_fmt",
  "yuv420p",
  "-b:v",
  "400k",
  ...KEYFRAMES,
];
const AAC = ["-c:a", "aac", "-b:a", "64k", "-ac", "2", "-ar", "48000"];

function source(seconds, size = "320x240") {
  return [
    "-f",
    "lavfi",
    "-i",
    `testsrc2=size=${size}:rate=25:duration=${seconds}`,
    "-f",
    "lavfi",
    "-i",
    `sine=frequency=440:sample_rate=48000:duration=${seconds}`,
  ];
}

function hlsVod(input, folder, extra = []) {
  return [
    "-i",
    input,
    ...extra,
    "-f",
    "hls",
    "-hls_time",
    String(SEGMENT_SECONDS),
    "-hls_playlist_type",
    "vod",
    "-hls_segment_filename",
    join(folder, "%d.ts"),
    join(folder, "index.m3u8"),
  ];
}

const SUBTITLES = [
  "WEBVTT",
  "X-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000",
  "",
  "00:00:00.000 --> 00:00:30.000",
  "Hello from the test stream",
  "",
  "00:00:30.000 --> 00:01:00.000",
  "Second half",
  "",
].join("\n");

const MASTER = [
  "#EXTM3U",
  "#EXT-X-VERSION:4",
  '#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",NAME="English",LANGUAGE="en",DEFAULT=YES,AUTOSELECT=YES,URI="audio/index.m3u8"',
  '#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",NAME="Français",LANGUAGE="fr",DEFAULT=NO,AUTOSELECT=YES,URI="audio/index.m3u8"',
  '#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID="sub",NAME="English",LANGUAGE="en",DEFAULT=NO,AUTOSELECT=YES,URI="subs.m3u8"',
  '#EXT-X-STREAM-INF:BANDWIDTH=600000,RESOLUTION=320x240,CODECS="avc1.42c00d,mp4a.40.2",AUDIO="aud",SUBTITLES="sub"',
  "vod/index.m3u8",
  '#EXT-X-STREAM-INF:BANDWIDTH=250000,RESOLUTION=160x120,CODECS="avc1.42c00b,mp4a.40.2",AUDIO="aud",SUBTITLES="sub"',
  "low/index.m3u8",
  "",
].join("\n");

const SUBTITLE_PLAYLIST = [
  "#EXTM3U",
  "#EXT-X-VERSION:3",
  `#EXT-X-TARGETDURATION:${CLIP_SECONDS}`,
  "#EXT-X-PLAYLIST-TYPE:VOD",
  `#EXTINF:${CLIP_SECONDS}.0,`,
  "subs.vtt",
  "#EXT-X-ENDLIST",
  "",
].join("\n");

async function make(dir) {
  const at = (name) => join(dir, name);
  for (const folder of ["vod", "low", "audio"]) await mkdir(at(folder), { recursive: true });
  await ffmpeg([...source(CLIP_SECONDS), ...H264, ...AAC, "-f", "mpegts", at("clip.ts")]);
  await Promise.all([
    ffmpeg(hlsVod(at("clip.ts"), at("vod"), ["-c", "copy"])),
    ffmpeg([
      ...source(CLIP_SECONDS, "160x120"),
      ...H264,
      "-b:v",
      "150k",
      ...AAC,
      "-f",
      "mpegts",
      at("low.ts"),
    ]).then(() => ffmpeg(hlsVod(at("low.ts"), at("low"), ["-c", "copy"]))),
    ffmpeg(hlsVod(at("clip.ts"), at("audio"), ["-vn", "-c:a", "copy"])),
    ffmpeg([
      "-i",
      at("clip.ts"),
      "-c",
      "copy",
      "-bsf:a",
      "aac_adtstoasc",
      "-movflags",
      "+faststart",
      at("film.mp4"),
    ]),
    ffmpeg([
      "-i",
      at("clip.ts"),
      "-c:v",
      "copy",
      "-c:a",
      "ac3",
      "-b:a",
      "192k",
      "-movflags",
      "+faststart",
      at("ac3.mp4"),
    ]),
    ffmpeg([
      "-i",
      at("clip.ts"),
      "-c:v",
      "copy",
      "-c:a",
      "ac3",
      "-b:a",
      "192k",
      "-f",
      "mpegts",
      at("ac3.ts"),
    ]),
    ffmpeg([
      ...source(10),
      "-c:v",
      "libx265",
      "-preset",
      "ultrafast",
      "-tag:v",
      "hvc1",
      "-pix_fmt",
      "yuv420p",
      ...KEYFRAMES,
      "-x265-params",
      "log-level=error",
      "-an",
      "-movflags",
      "+faststart",
      at("hevc.mp4"),
    ]),
    ...Array.from({ length: FEED_COPIES }, (_, k) =>
      ffmpeg([
        "-i",
        at("clip.ts"),
        "-c",
        "copy",
        "-output_ts_offset",
        String(k * CLIP_SECONDS),
        "-f",
        "mpegts",
        at(`feed-${k}.ts`),
      ]),
    ),
  ]);
  await writeFile(at("subs.vtt"), SUBTITLES);
  await writeFile(at("subs.m3u8"), SUBTITLE_PLAYLIST);
  await writeFile(at("master.m3u8"), MASTER);
}

/** The heavy feed's length and rate: 1280x720 at 5 Mbit/s, for the benchmarks. */
export const HEAVY_SECONDS = 40;
export const HEAVY_FILE = "heavy.ts";

function ffmpeg(args) {
  return run("ffmpeg", ["-hide_banner", "-loglevel", "error", "-y", ...args], {
    maxBuffer: 1 << 20,
  });
}

/** Makes `name` in a fixtures folder once, built under a name of its own and renamed into place. */
async function fixtureOnce(dir, name, argsFor) {
  const file = join(dir, name);
  if (existsSync(file)) return file;
  const building = `${file}.building-${process.pid}${extname(name)}`;
  await ffmpeg(argsFor(building));
  await rename(building, file);
  return file;
}

/**
 * Adds the heavy feed to a fixtures folder, once: only the benchmarks ask for it, so test
 * runs do not pay for its making.
 */
export function heavyFixture(dir) {
  return fixtureOnce(dir, HEAVY_FILE, (building) => [
    ...source(HEAVY_SECONDS, "1280x720"),
    ...H264,
    "-b:v",
    "5M",
    "-minrate",
    "5M",
    "-maxrate",
    "5M",
    "-bufsize",
    "5M",
    ...AAC,
    "-f",
    "mpegts",
    building,
  ]);
}

/** A four-minute MP4 film from the running-timestamp copies, for positions past the clip. */
export const LONG_FILM_SECONDS = 4 * CLIP_SECONDS;
export const LONG_FILM_FILE = "long.mp4";

/** Adds the long film to a fixtures folder, once: only the tests that resume late ask for it. */
export function longFilmFixture(dir) {
  const copies = Array.from({ length: LONG_FILM_SECONDS / CLIP_SECONDS }, (_, k) =>
    join(dir, `feed-${k}.ts`),
  );
  return fixtureOnce(dir, LONG_FILM_FILE, (building) => [
    "-i",
    `concat:${copies.join("|")}`,
    "-c",
    "copy",
    "-bsf:a",
    "aac_adtstoasc",
    "-movflags",
    "+faststart",
    building,
  ]);
}

export function hasFfmpeg() {
  return run("ffmpeg", ["-hide_banner", "-version"]).then(
    () => true,
    () => false,
  );
}

/**
 * The cache folder with every fixture, made on first use. `ZIB_MEDIA_CACHE` names the
 * parent folder (default: the system's temporary folder). Parallel callers race safely:
 * each builds in a folder of its own and the first rename wins.
 */
export async function mediaFixtures(parent = process.env.ZIB_MEDIA_CACHE || tmpdir()) {
  const dir = join(parent, `zibtv-media-v${VERSION}`);
  if (existsSync(join(dir, "master.m3u8"))) return dir;
  const building = `${dir}.building-${process.pid}-${Date.now()}`;
  await mkdir(building, { recursive: true });
  try {
    await make(building);
    await rename(building, dir).catch(() => {});
  } finally {
    await rm(building, { recursive: true, force: true });
  }
  if (!existsSync(join(dir, "master.m3u8"))) throw new Error("media fixtures could not be made");
  return dir;
}
