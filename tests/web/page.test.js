// What the page adds to the game in a browser: sound after the first tap, the store written back when the
// page goes away, links in a new tab, the browser's HTTP under the desktop's redirect rules, and
// cross-promotion videos on the browser's own video element. Run with web.test.js (see there).
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test, before, after} = require("node:test");

const {root, site, desktop, startServer, launch} = require("./site");

const viewport = {width: 1280, height: 720};
const waitLong = {timeout: 120000};
let server, browser, playerBrowser;

before(async () => {
  server = await startServer();
  [browser, playerBrowser] = await Promise.all([launch(), launch({gestures: true})]);
});

after(async () => {
  await Promise.all([browser?.close(), playerBrowser?.close()]);
  server?.child.kill();
});

// A page of a fresh profile (empty storage), its console lines collected in `lines`.
async function freshPage(from = browser, init) {
  const context = await from.newContext({viewport, hasTouch: true});
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("[error] page error: " + e.message));
  return {context, page};
}

// Resolves once the game has run `n` more frames: counted in frames, so a busy machine only waits longer.
function frames(page, n) {
  return page.waitForFunction((n) => {
    if (!window.Module || !Module.scFrames) return false;
    window.scUntil = window.scUntil || Module.scFrames + n;
    if (Module.scFrames < window.scUntil) return false;
    window.scUntil = 0;
    return true;
  }, n, waitLong);
}

const errors = (page) => page.lines.filter((l) => /^\[error\]/.test(l));

// Headless, Chromium counts every page as one the user has touched, so sound starts unasked. This puts a
// tablet's rule back: a context made before the first real gesture starts suspended, and resume() works
// only shortly after one (as the browser's transient activation). And it taps an analyser onto
// everything the page sends to its speakers, so the test hears what plays.
function listenToSpeakers() {
  let touched = false, activeUntil = -1;
  for (const type of ["pointerdown", "touchend", "keydown", "mousedown"]) {
    window.addEventListener(type, (e) => {
      if (e.isTrusted) [touched, activeUntil] = [true, performance.now() + 5000];
    }, {capture: true});
  }
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      if (!touched) Native.prototype.suspend.call(this);
    }
    resume() { return performance.now() < activeUntil ? super.resume() : Promise.resolve(); }
  };
  const connect = AudioNode.prototype.connect;
  const analysers = [];
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      connect.call(this, analyser);
      analysers.push(analyser);
    }
    return connect.call(this, target, ...rest);
  };
  window.scLoudest = () => {
    let loudest = 0;
    for (const analyser of analysers) {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) loudest = Math.max(loudest, Math.abs(s));
    }
    return loudest;
  };
}

test("sound waits for the first tap, and then the game's sound reaches the speakers", async () => {
  const {context, page} = await freshPage(playerBrowser, listenToSpeakers);
  try {
    await page.goto(server.origin + "/?no-offline");
    await frames(page, 90);
    const state = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "not made");
    assert.notEqual(await state(), "running", "the browser let sound start before any gesture");
    assert.equal(await page.evaluate(() => scLoudest()), 0);
    // A corner of the menu with nothing to press: the tap only wakes the sound.
    await page.touchscreen.tap(8, 8);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running" && scLoudest() > 1e-3,
                               null, waitLong);
    const clock = await page.evaluate(() => Module.SDL2.audioContext.currentTime);
    await frames(page, 30);
    assert.ok(await page.evaluate((t) => Module.SDL2.audioContext.currentTime > t, clock), "the sound clock stands");
    assert.deepEqual(errors(page), []);
  } finally {
    await context.close();
  }
});

// The store's file as the page's IndexedDB holds it, base64; read from a page that runs no game.
function storedFile(context) {
  return context.newPage().then(async (reader) => {
    await reader.goto(server.origin + "/manifest.webmanifest");
    const data = await reader.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(null);
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/prefs.sqlite");
        get.onsuccess = () => resolve(get.result ? btoa(Array.from(get.result.contents, (b) => String.fromCharCode(b)).join("")) : null);
        get.onerror = () => reject(get.error);
      };
    }));
    await reader.close();
    return data;
  });
}

test("the store reaches the browser's storage when the page is hidden and when it is closed", async (t) => {
  // Each leaves the page and resolves with the store's file as the game held it then.
  const ways = {
    hidden: (page) => page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", {value: "hidden", configurable: true});
      document.dispatchEvent(new Event("visibilitychange"));
      return btoa(Array.from(Module.FS.readFile("/data/prefs.sqlite"), (b) => String.fromCharCode(b)).join(""));
    }),
    closed: async (page) => {
      const held = await page.evaluate(() => btoa(Array.from(Module.FS.readFile("/data/prefs.sqlite"), (b) => String.fromCharCode(b)).join("")));
      await page.close({runBeforeUnload: true});
      return held;
    },
  };
  for (const [way, leave] of Object.entries(ways)) {
    await t.test(way, async () => {
      const {context, page} = await freshPage();
      try {
        // A first run: the player's start (coins, first-run marks) is what the store holds.
        await page.goto(server.origin + "/?no-offline");
        await frames(page, 60);
        const writes = way === "hidden" ? await page.evaluate(() => Module.scStoreWrites) : 0;
        const held = await leave(page);
        if (way === "hidden") {
          // The page wrote the store once more for going away, and has finished writing.
          await page.waitForFunction((writes) => Module.scStoreWrites > writes && !Module.scSaving, writes, waitLong);
        }
        assert.equal(await storedFile(context), held, "the browser's storage holds the store as the game left it");
        if (way === "hidden") assert.deepEqual(errors(page), []);
      } finally {
        await context.close();
      }
    });
  }
});

// The sample's video reply, naming `video` as the cross-promotion video.
function videoConfig(folder, video) {
  const reply = fs.readFileSync(path.join(root, "tools/mediation-server/sample/replies/video/Android/default.xml"), "utf8");
  fs.mkdirSync(path.join(folder, "config/replies"), {recursive: true});
  fs.writeFileSync(path.join(folder, "config/replies/default.xml"),
                   reply.replace(/<promoVideoName>[^<]*</, "<promoVideoName>" + video + "<"));
  return path.join(folder, "config");
}

test("a cross-promotion video plays on the video element; a hostile one is refused and the game goes on", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sc-web-video-"));
  const media = path.join(folder, "media");
  fs.mkdirSync(media);
  fs.copyFileSync(path.join(desktop, "assets/server/promo-video.mp4"), path.join(media, "promo.mp4"));
  fs.writeFileSync(path.join(media, "noise.mp4"), Buffer.alloc(64 * 1024, "not a video at all "));
  // Small to send, but each frame wider than any picture the player takes.
  execFileSync("ffmpeg", ["-v", "error", "-f", "lavfi", "-i", "color=c=red:s=4608x16:r=10:d=2", "-c:v", "libx264",
    "-pix_fmt", "yuv420p", path.join(media, "too-wide.mp4")]);
  const cases = [
    {video: "promo.mp4", plays: true},
    {video: "noise.mp4", plays: false},
    {video: "too-wide.mp4", plays: false},
  ];
  try {
    for (const {video, plays} of cases) {
      await t.test(video, async () => {
        const own = await startServer({config: videoConfig(folder, video), media});
        const {context, page} = await freshPage();
        try {
          await page.goto(own.origin + "/?no-offline");
          if (plays) {
            // The element has shown frames, and the game took them into its picture.
            await page.waitForFunction(() => Object.values(Module.scVideo?.players ?? {})
              .some((p) => p.ready && p.frames > 10 && p.shown !== -1), null, waitLong);
            assert.deepEqual(page.lines.filter((l) => /VideoPlayer/.test(l)), []);
          } else {
            await waitForLine(page, new RegExp("VideoPlayer: refused: .*" + video));
            // Refused, not stuck on: nothing of it stays open, and the frames go on.
            assert.equal(await page.evaluate(() => Object.keys(Module.scVideo?.players ?? {}).length), 0);
            await frames(page, 60);
          }
          assert.deepEqual(errors(page), []);
        } finally {
          await context.close();
          own.child.kill();
        }
      });
    }
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});

// Resolves when a console line of `page` matches `pattern`, however long the game takes to get there.
async function waitForLine(page, pattern) {
  while (!page.lines.some((l) => pattern.test(l))) {
    await page.waitForEvent("console", waitLong);
  }
}

// A self-signed certificate for 127.0.0.1, made for the run.
function certificate(folder) {
  const [key, cert] = [path.join(folder, "key.pem"), path.join(folder, "cert.pem")];
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert], {stdio: "ignore"});
  return {key: fs.readFileSync(key), cert: fs.readFileSync(cert)};
}

// A test server: `routes` maps a path to (request, body, reply); every reply may be read by any origin.
// Resolves with the server, its origin and the paths asked for.
function listen(module, options, routes) {
  const asked = [];
  const server = module.createServer(options, (request, response) => {
    let body = "";
    request.on("data", (chunk) => { body += chunk; });
    request.on("end", () => {
      const url = new URL(request.url, "http://x");
      asked.push(request.method + " " + url.pathname);
      response.setHeader("Access-Control-Allow-Origin", "*");
      const route = routes[url.pathname] || Object.entries(routes).find(([p]) => p.endsWith("*") &&
        url.pathname.startsWith(p.slice(0, -1)))?.[1];
      if (!route) { response.writeHead(404); response.end(); return; }
      route(request, body, response, url);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    server, asked, origin: (module === require("node:https") ? "https" : "http") + "://127.0.0.1:" + server.address().port,
  })));
}

const redirect = (response, status, to) => { response.writeHead(status, {Location: to}); response.end(); };
const echo = (request, body, response) => { response.writeHead(200); response.end(request.method + " " + body); };

test("the browser's HTTP follows the desktop's redirect rules", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sc-web-http-"));
  const probeFolder = path.join(site, "../http-probe");
  const elsewhere = await listen(require("node:http"), {}, {"/echo": echo});
  let home;
  const secure = await listen(require("node:https"), certificate(folder), {
    "/echo": echo,
    "/down": (q, b, response) => redirect(response, 302, home.origin + "/echo"),
    "/form-307": (q, b, response) => redirect(response, 307, "/echo"),
  });
  home = await listen(require("node:http"), {}, {
    "/probe.html": (q, b, response, url) => {
      response.writeHead(200, {"Content-Type": "text/html"});
      response.end("<script>var Module = {arguments: " + url.searchParams.get("args") + "};</script>" +
                   "<script src='http_probe.js'></script>");
    },
    "/http_probe.js": (q, b, response) => {
      response.writeHead(200, {"Content-Type": "text/javascript"});
      response.end(fs.readFileSync(path.join(probeFolder, "http_probe.js")));
    },
    "/http_probe.wasm": (q, b, response) => {
      response.writeHead(200, {"Content-Type": "application/wasm"});
      response.end(fs.readFileSync(path.join(probeFolder, "http_probe.wasm")));
    },
    "/echo": echo,
    "/hop/*": (q, b, response, url) => {
      const left = Number(url.pathname.split("/")[2]);
      redirect(response, 302, left > 0 ? "/hop/" + (left - 1) : "/echo");
    },
    "/loop": (q, b, response) => redirect(response, 302, "/loop"),
    "/to-https": (q, b, response) => redirect(response, 302, secure.origin + "/echo"),
    "/form-307": (q, b, response) => redirect(response, 307, "/echo"),
    "/form-303": (q, b, response) => redirect(response, 303, "/echo"),
    "/form-away": (q, b, response) => redirect(response, 307, elsewhere.origin + "/echo"),
  });
  // [what is asked, how it ends: the reply's body or the error's pattern]
  const cases = [
    ["GET /hop/4", {body: "GET "}],  // five redirects: as many as a desktop follows
    ["GET /loop", {error: /./}],
    ["GET /to-https", {body: "GET "}],
    ["GET " + secure.origin + "/down", {error: /redirect from https to another scheme refused/}],
    ["POST /form-307", {body: "POST probe=1"}],  // sent again, to the same origin
    ["POST /form-303", {body: "GET "}],
    ["POST /form-away", {error: /./}],
    // A form to another origin than the page's follows no redirect at all.
    ["POST " + secure.origin + "/form-307", {error: /redirect refused/}],
  ].map(([ask, end]) => [ask.replace(/ \//, " " + home.origin + "/"), end]);
  const context = await browser.newContext({ignoreHTTPSErrors: true});
  try {
    const page = await context.newPage();
    await page.goto(home.origin + "/probe.html?args=" + encodeURIComponent(JSON.stringify(cases.map(([a]) => a))));
    await page.waitForFunction(() => Module.scProbed, null, waitLong);
    const outcomes = await page.evaluate(() => Module.scOutcomes);
    cases.forEach(([ask, end], i) => {
      const got = outcomes[i];
      if (end.body !== undefined) {
        assert.deepEqual([got.error, got.body], ["", end.body], ask);
      } else {
        assert.match(got.error, end.error, ask);
      }
    });
    assert.deepEqual(elsewhere.asked, [], "a form was sent on to another origin");
  } finally {
    await context.close();
    for (const s of [home, secure, elsewhere]) s.server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
});

// The parental gate's "Type four thousand two hundred and seven", read as a grown-up does.
function answerTo(question) {
  const units = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
    "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"];
  const tens = {twenty: 20, thirty: 30, forty: 40, fifty: 50, sixty: 60, seventy: 70, eighty: 80, ninety: 90};
  let total = 0, group = 0;
  for (const word of question.split(" ").slice(1)) {
    if (word === "thousand") [total, group] = [total + group * 1000, 0];
    else if (word === "hundred") group *= 100;
    else if (word !== "and") {
      for (const part of word.split("-")) group += units.includes(part) ? units.indexOf(part) : tens[part];
    }
  }
  return total + group;
}

// A player's tap at the centre of the control `name`, where the game's latest list of its controls
// ("NAME x y w h", frame pixels from the bottom left; the page shows the frame 1:1) puts it.
async function tap(page, name) {
  const place = () => {
    const start = page.lines.findLastIndex((l) => /^\[info\] script line \d+: buttons$/.test(l));
    const line = start < 0 ? undefined : page.lines.slice(start + 1).find((l) => l.startsWith("[info] " + name + " "));
    return line && line.split(" ").slice(2, 6).map(Number);
  };
  while (!place()) await page.waitForEvent("console", waitLong);
  const [x, y, w, h] = place();
  await page.mouse.click(x + w / 2, viewport.height - (y + h / 2));
  await frames(page, 10);
}

// Answers the gate that the last tap opened.
async function answerGate(page) {
  const asked = /^\[info\] Parental gate: asks "(Type [^"]*)"/;
  const questions = () => page.lines.filter((l) => asked.test(l));
  while (questions().length <= (page.answered ?? 0)) await page.waitForEvent("console", waitLong);
  page.answered = questions().length;
  const question = asked.exec(questions().at(-1))[1];
  // The gate's reading time, in which the game lists its controls again, the gate's keys among them.
  await frames(page, 70);
  for (const digit of String(answerTo(question))) await tap(page, "GateKey" + digit);
  await tap(page, "GateOk");
}

test("links open in a new tab after the parental gate, and the game's tab stays on the game", async (t) => {
  const own = await startServer({config: path.join(root, "tests/app/consistent-promo")});
  // The game lists its controls twice a second for the taps to find them.
  const listing = Array.from({length: 240}, (_, i) => ((i + 1) / 2).toFixed(2) + " buttons").join("\n") + "\n";
  const cases = [
    {link: "store", taps: ["RateBtn"], opens: /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/},
    // The promotion stays on every screen once the frying is done.
    {link: "cross-promotion", taps: ["BannerBottom"], opens: /^https:\/\/play\.google\.com\/.*id=com\.brackel\.tacotumble$/,
     road: "1.0 click PlayBtn\n2.0 click 01\n3.0 click PanBtn\n3.6 click OilBtn\n4.2 click OffBtn\n4.8 click MeatBtn\n"},
    {link: "more games", taps: ["MoreGamesBtn"], opens: /^https:\/\/play\.google\.com\/store\/search\?q=pub:Brackel$/},
    {link: "privacy", taps: ["ParentsBtn", "PrivacyPolicyBtn"], opens: /^https:\/\/brackel\.example\/privacy$/},
  ];
  try {
    for (const {link, taps, opens, road = ""} of cases) {
      await t.test(link, async () => {
        const {context, page} = await freshPage(playerBrowser);
        // Off the machine nothing answers: a stand-in page for every address but the game's.
        await context.route((url) => url.hostname !== "127.0.0.1",
                            (route) => route.fulfill({contentType: "text/html", body: "opened"}));
        try {
          const address = own.origin + "/?no-offline&script=" + encodeURIComponent(road + listing);
          await page.goto(address);
          const tabs = [];
          context.on("page", (tab) => tabs.push(tab));
          for (const name of taps) {
            await tap(page, name);
            assert.deepEqual(tabs, [], "a tab opened before the gate was answered");
            await answerGate(page);
          }
          // The tab opens on one of the game's next frames.
          for (let waited = 0; tabs.length === 0 && waited < 600; waited += 10) await frames(page, 10);
          assert.equal(tabs.length, 1, "no tab opened");
          await tabs[0].waitForURL(opens, waitLong);
          assert.equal(page.url(), address, "the game's tab went elsewhere");
          // Back on the game's tab (the new one went in front of it), the game plays on.
          await page.bringToFront();
          await frames(page, 30);
          assert.deepEqual(errors(page), []);
        } finally {
          await context.close();
        }
      });
    }
  } finally {
    own.child.kill();
  }
});
