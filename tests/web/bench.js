#!/usr/bin/env node
// Runs the web build's benchmark page (bench.html) in a fresh headless Chromium profile on loopback and
// prints its figures against their targets. Exit status 1 when the page failed or the road did not end
// cleanly; missed targets are reported, not failed, since they depend on the machine.
//   node tests/web/bench.js [SITE_DIR]
"use strict";

const path = require("node:path");
const {spawn} = require("node:child_process");
const {chromium} = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = path.resolve(root, process.argv[2] || "build/web/site");

(async () => {
  const server = spawn("node", [path.join(root, "web/serve.js"), "--site", site], {stdio: ["ignore", "pipe", "inherit"]});
  const origin = await new Promise((resolve) => {
    let text = "";
    server.stdout.on("data", (c) => {
      text += c;
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+)\//.exec(text);
      if (found) resolve(found[1]);
    });
  });
  const browser = await chromium.launch({executablePath: "/usr/bin/chromium", headless: true, args: [
    ...(process.getuid() === 0 ? ["--no-sandbox"] : []),
    "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=no-user-gesture-required"]});
  try {
    const page = await (await browser.newContext({viewport: {width: 1280, height: 720}})).newPage();
    await page.goto(origin + "/bench.html");
    await page.waitForFunction(() => window.benchResult, null, {timeout: 600000});
    const result = await page.evaluate(() => window.benchResult);
    console.log(JSON.stringify(result, null, 2));
    process.exitCode = result.error || result.roadStatus !== 0 ? 1 : 0;
  } finally {
    await browser.close();
    server.kill();
  }
})();
