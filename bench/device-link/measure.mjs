// The pinned half of the link bench: two devices in this process link through the service at
// argv[2], `rounds` times, the receiver's user saying yes as soon as asked. Prints JSON.
import { pathToFileURL } from "node:url";

const [, , base, bundle, roundsText] = process.argv;
const rounds = Number(roundsText);
const PERIOD = 2_500;

async function device(name) {
  const d = await import(`${pathToFileURL(bundle).href}?${name}`);
  d.syncTransport.base = () => base;
  d.syncTransport.fetch = (url, init) => fetch(url, init);
  return d;
}

/** Resolves with the time of the first state `done` accepts; rejects on an error step. */
function until(d, done) {
  return new Promise((resolve, reject) => {
    const check = (state) => {
      if (state.link.step === "error") reject(new Error(JSON.stringify(state.link)));
      else if (done(state)) resolve(performance.now());
      else return;
      stop();
    };
    const stop = d.syncStore.subscribe(check);
    check(d.syncStore.getState());
  });
}

const results = [];
for (let round = 0; round < rounds; round++) {
  const receiver = await device(`r${round}`);
  const sender = await device(`s${round}`);
  sender.appStore.getState().addProfile({
    id: "tv",
    name: "TV",
    baseUrl: "http://tv.invalid",
    username: "u",
    password: "p",
    createdAt: 1,
  });
  sender.appStore.getState().setActiveProfile("tv");
  void receiver.link.showLinkCode();
  const shown = await until(receiver, (s) => s.link.step === "showing");
  const { code } = receiver.syncStore.getState().link;
  // Typed at a different moment of the receiver's poll each round.
  const offset = (round * PERIOD) / rounds;
  await new Promise((resolve) => setTimeout(resolve, offset - (performance.now() - shown)));
  const asked = until(receiver, (s) => s.link.step === "confirm").then((at) => {
    receiver.link.answerLinkQuestion?.(true);
    return at;
  });
  const joined = until(receiver, (s) => s.link.step === "joined");
  const start = performance.now();
  const sent = until(sender, (s) => s.link.step === "sent");
  void sender.link.answerLinkCode(code, true);
  const [sentAt, joinedAt] = await Promise.all([sent, joined]);
  const askedAt = await Promise.race([asked, Promise.resolve(null)]);
  results.push({
    offset: Math.round(offset),
    askedMs: askedAt === null ? null : askedAt - start,
    sentMs: sentAt - start,
    joinedMs: joinedAt - start,
  });
}
console.log(JSON.stringify(results));
process.exit(0);
