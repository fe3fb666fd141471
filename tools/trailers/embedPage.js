// The embedded player's page: it speaks the player's message interface with the page that
// frames it, plays one video the way the test asked, and reports every command it receives.

/** The page of one video; `video` is its behaviour, `wander` the address it may go off to. */
export function embedPage(id, video, wander) {
  const config = JSON.stringify({ id, ...video, wander }).replace(/</g, "\\u003c");
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>trailer ${id}</title>
<style>html,body{margin:0;height:100%;background:#123;color:#fff;font:32px sans-serif}
body{display:flex;align-items:center;justify-content:center}</style></head>
<body><div id="shown">trailer ${id}</div>
<script>
const config = ${config};
const query = new URLSearchParams(location.search);
const replyTo = query.get("origin") || "*";
let state = -1;
let time = 0;
let clock = 0;
let began = false;
const show = document.getElementById("shown");
function log(entry) {
  fetch("/__log", { method: "POST", body: JSON.stringify({ ...entry, id: config.id, at: Date.now() }) });
}
function post(message) {
  parent.postMessage(JSON.stringify(message), replyTo);
}
function info() {
  post({ event: "infoDelivery", info: { playerState: state, currentTime: time, duration: config.duration } });
}
function setState(next) {
  state = next;
  show.textContent = "trailer " + config.id + " state " + state + " at " + time.toFixed(1);
  info();
}
function tick() {
  if (state !== 1) return;
  time = Math.min(config.duration, time + 0.25);
  if (time >= config.duration) {
    clearInterval(clock);
    setState(0);
    return;
  }
  info();
}
function play() {
  if (config.playback === "buffer" || config.playback === "never" || config.playback === "error") return;
  clearInterval(clock);
  setState(1);
  clock = setInterval(tick, 250);
}
function begin() {
  if (began) return;
  began = true;
  post({ event: "onReady", info: null });
  if (config.playback === "error") return post({ event: "onError", info: 150 });
  if (config.playback === "never") return;
  if (config.playback === "wander") return location.assign(config.wander);
  setState(3);
  if (config.playback !== "buffer") setTimeout(play, 300);
}
addEventListener("message", (event) => {
  if (event.source !== parent) return;
  let message;
  try { message = typeof event.data === "string" ? JSON.parse(event.data) : event.data; } catch { return; }
  if (!message || typeof message !== "object") return;
  log({ kind: message.event, func: message.func, args: message.args, origin: location.origin, from: event.origin });
  if (message.event === "listening") return begin();
  if (message.event !== "command") return;
  if (message.func === "playVideo") play();
  if (message.func === "pauseVideo" && state === 1) { clearInterval(clock); setState(2); }
  if (message.func === "seekTo" && Array.isArray(message.args) && Number.isFinite(message.args[0])) {
    time = Math.max(0, Math.min(config.duration, message.args[0]));
    info();
  }
});
</script></body></html>`;
}

/** Where a wandering frame goes: a page of the other host that only reports what reaches it. */
export function wanderPage() {
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>elsewhere</title></head><body>elsewhere
<script>
addEventListener("message", (event) => {
  fetch("/__log", { method: "POST", body: JSON.stringify({ kind: "elsewhere", data: String(event.data), origin: location.origin, from: event.origin, at: Date.now() }) });
});
</script></body></html>`;
}
