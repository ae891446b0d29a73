// The web build played in Debian's Chromium (headless, off the network but for 127.0.0.1), served with
// the local mediation server by web/serve.js. Run by scripts/test:
//   SC_WEB_SITE=build/web/site SC_DESKTOP_BUILD=build/x node --test tests/web/
// SC_DESKTOP_BUILD is a native build folder holding app/stackchomp, the mediation server and the assets.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test, before, after} = require("node:test");

const {desktop, startServer, launch} = require("./site");
const roadTimeout = 300000;

let server, origin, browser, context, page;
const problems = [];  // page errors and the game's error lines, from every test

before(async () => {
  server = await startServer();
  origin = server.origin;
  browser = await launch();
  context = await browser.newContext({viewport: {width: 1280, height: 720}, hasTouch: true});
  page = await context.newPage();
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("console", (m) => {
    if (/^\[error\]/.test(m.text())) problems.push(m.text());
  });
});

after(async () => {
  await browser?.close();
  server?.child.kill();
});

// Opens the page with `query` and waits until the game has ended; its exit status and screenshots.
async function play(query) {
  await page.goto(origin + "/" + query);
  await page.waitForFunction(() => window.Module && Module.scStatus !== null, null, {timeout: roadTimeout});
  await page.waitForFunction(() => !Module.scSaving);
  return page.evaluate(() => {
    const shots = {};
    for (const name of Module.FS.readdir("/shots").filter((n) => n.endsWith(".png"))) {
      shots[name] = btoa(Array.from(Module.FS.readFile("/shots/" + name), (b) => String.fromCharCode(b)).join(""));
    }
    return {status: Module.scStatus, shots};
  });
}

// Two renderings of a screen may differ by this much in a channel: SDL's blits have no SIMD paths on
// WebAssembly and round a few levels apart.
const kBlendTolerance = 16;
// Pixels beyond it may make up this share of a screen, all in the text labels: SDL2_ttf is built without
// HarfBuzz for the web, so some glyphs sit a pixel away from where the desktop's shaping puts them.
const kLabelShare = 0.015;

// How many pixels of two PNGs (base64) differ at all, how many by more than kBlendTolerance in a channel,
// and the largest difference.
function comparePictures(a, b) {
  return page.evaluate(async ([a, b, tolerance]) => {
    const pixels = async (data) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return {sameSize: false};
    let differing = 0, beyond = 0, largest = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let pixel = 0;
      for (let c = 0; c < 4; ++c) pixel = Math.max(pixel, Math.abs(x.data[i + c] - y.data[i + c]));
      if (pixel > 0) ++differing;
      if (pixel > tolerance) ++beyond;
      largest = Math.max(largest, pixel);
    }
    return {sameSize: true, differing, beyond, largest, total: x.width * x.height};
  }, [a, b, kBlendTolerance]);
}

function desktopShots() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "sc-web-desktop-"));
  const settings = path.join(data, "local.toml");
  fs.writeFileSync(settings, '[mediation]\nbase_url = "http://' + server.mediation + '/"\n');
  execFileSync(path.join(desktop, "app/stackchomp"), ["--headless", "--fixed-step", "--autoplay", "--settings",
    settings, "--screenshots", path.join(data, "shots"), "--data-dir", path.join(data, "store")],
  {env: {...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy"}, stdio: "ignore"});
  const shots = {};
  for (const name of fs.readdirSync(path.join(data, "shots"))) {
    shots[name] = fs.readFileSync(path.join(data, "shots", name)).toString("base64");
  }
  fs.rmSync(data, {recursive: true, force: true});
  return shots;
}

let firstRoad;
// The road's shots are numbered in road order; the rewarded video shows only while the shape is locked.
const watchedAd = (names) => names.some((n) => n.endsWith("-rewarded-video.png"));

test("the autoplay road plays to its end with the local mediation server's reply", async () => {
  firstRoad = await play("?autoplay");
  assert.equal(firstRoad.status, 0);
  assert.ok(watchedAd(Object.keys(firstRoad.shots)), "a fresh store starts locked");
  const asked = await (await fetch(origin + "/mediation/control/last-request")).text();
  assert.match(asked, /field bundle com\.stackchomp\.burger/, "the game asked the mediation server through the page's origin");
  assert.deepEqual(problems, []);
});

test("every screen of the road is the desktop build's screen, within the stated tolerance", async (t) => {
  const reference = desktopShots();
  assert.deepEqual(Object.keys(firstRoad.shots).sort(), Object.keys(reference).sort());
  for (const name of Object.keys(reference).sort()) {
    const result = await comparePictures(firstRoad.shots[name], reference[name]);
    if (process.env.SC_WEB_SHOTS) {
      fs.mkdirSync(process.env.SC_WEB_SHOTS, {recursive: true});
      fs.writeFileSync(path.join(process.env.SC_WEB_SHOTS, "web-" + name), Buffer.from(firstRoad.shots[name], "base64"));
      fs.writeFileSync(path.join(process.env.SC_WEB_SHOTS, "desktop-" + name), Buffer.from(reference[name], "base64"));
    }
    t.diagnostic(name + " " + JSON.stringify(result));
    assert.ok(result.sameSize, name + ": not the same size");
    assert.ok(result.beyond <= kLabelShare * result.total, name + ": " + JSON.stringify(result));
  }
});

test("after a reload the shape unlocked by the ad is still unlocked", async () => {
  const again = await play("?autoplay");
  assert.equal(again.status, 0);
  const names = Object.keys(again.shots);
  assert.ok(!watchedAd(names), "no ad is needed again: " + names.join(" "));
  assert.ok(names.some((n) => n.endsWith("-home.png")));
  assert.deepEqual(problems, []);
});

// The road to the eating screen with a free shape, as timed input; then it waits for the fingers.
const toEating = [
  [1.0, "click PlayBtn"], [2.0, "click 01"], [3.0, "click PanBtn"], [3.6, "click OilBtn"], [4.2, "click OffBtn"],
  [4.8, "click MeatBtn"], [11.0, "click NextBtn"], [12.0, "click 01"], [12.5, "click SauceTab"], [12.9, "click 02"],
  [13.5, "click DoneBtn"], [14.5, "click NextBtn"], [15.5, "click DrinkBtn"], [16.0, "click AdonBtn"],
  [16.5, "click NextBtn"], [19.0, "shot eating"],
].map(([t, command]) => t.toFixed(2) + " " + command).join("\n") + "\n";

// The shares of pixels that changed inside each box ([x, y, w, h] in page pixels) between two PNGs.
function changedShares(before, after, boxes) {
  return page.evaluate(async ([before, after, boxes]) => {
    const pixels = async (data) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))]));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(before), await pixels(after)];
    return boxes.map(([left, top, w, h]) => {
      let changed = 0;
      for (let row = top; row < top + h; ++row) {
        for (let column = left; column < left + w; ++column) {
          const i = (row * x.width + column) * 4;
          if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) ++changed;
        }
      }
      return changed / (w * h);
    });
  }, [before, after, boxes]);
}

// Every finger that lands on the burger takes its own bite, as on a desktop's touch screen.
test("a two-finger touch on the burger bites under each finger, and the page stays put", async () => {
  await page.goto(origin + "/?script=" + encodeURIComponent(toEating));
  await page.waitForFunction(() => window.Module && Module.FS && Module.FS.analyzePath("/shots/eating.png").exists,
                             null, {timeout: roadTimeout});
  // Two points on the burger, 120 pixels apart, in the child-directed layout above the ad strip.
  const fingers = [{x: 640, y: 347, id: 1}, {x: 747, y: 347, id: 2}];
  const boxes = fingers.map((f) => [f.x - 12, f.y - 12, 24, 24]);
  const before = (await page.screenshot()).toString("base64");
  const cdp = await context.newCDPSession(page);
  // The game sees the fingers at its next frames; counted in frames, not time, so a busy machine waits.
  const frames = (n) => page.evaluate((n) => new Promise((resolve) => {
    const until = Module.scFrames + n;
    const poll = () => (Module.scFrames >= until ? resolve() : requestAnimationFrame(poll));
    poll();
  }), n);
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: fingers});
  await frames(10);
  await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  await frames(20);
  const after = (await page.screenshot()).toString("base64");
  if (process.env.SC_WEB_SHOTS) {
    fs.writeFileSync(path.join(process.env.SC_WEB_SHOTS, "touch-before.png"), Buffer.from(before, "base64"));
    fs.writeFileSync(path.join(process.env.SC_WEB_SHOTS, "touch-after.png"), Buffer.from(after, "base64"));
  }
  const shares = await changedShares(before, after, boxes);
  shares.forEach((share, i) =>
    assert.ok(share > 0.5, "finger " + (i + 1) + " bit " + (share * 100).toFixed(0) + "% of its box"));
  const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  assert.deepEqual(scrolled, [0, 0, 1], "the page neither scrolled nor zoomed");
  assert.deepEqual(problems, []);
});

test("offline, the game starts again from the service worker and plays its road", async () => {
  await page.goto(origin + "/");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  try {
    const offline = await play("?autoplay");
    assert.equal(offline.status, 0);
    assert.ok(Object.keys(offline.shots).some((n) => n.endsWith("-home.png")));
    const served = await page.evaluate(() => performance.getEntriesByType("navigation")[0].workerStart > 0);
    assert.ok(served, "the page came through the service worker");
  } finally {
    await context.setOffline(false);
  }
  assert.deepEqual(problems.filter((p) => !/mediation|fetch/i.test(p)), []);
});
