// What the browser tests share: the site served by web/serve.js with a mediation server, and Debian's
// Chromium launched headless with no network but 127.0.0.1.
"use strict";

const {spawn} = require("node:child_process");
const path = require("node:path");
const {chromium} = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = path.resolve(root, process.env.SC_WEB_SITE || "build/web/site");
const desktop = path.resolve(root, process.env.SC_DESKTOP_BUILD || "build/dev");

// Serves the site with a mediation server of `config` and `media`; resolves with the child, the page's
// origin and the mediation server's own address.
function startServer({config = path.join(root, "tools/mediation-server/sample"),
                      media = path.join(desktop, "assets/server")} = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn("node", [path.join(root, "web/serve.js"), "--site", site,
      "--server", path.join(desktop, "tools/mediation-server/mediation-server"), "--config", config, "--media", media],
    {stdio: ["ignore", "pipe", "inherit"]});
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+)\/ \(mediation server (\S+)/.exec(text);
      if (found) resolve({child, origin: found[1], mediation: found[2]});
    });
    child.on("exit", (code) => reject(new Error("serve.js ended with status " + code)));
  });
}

// `gestures`: the browser as a player's, where new tabs wait for a real tap; otherwise sound and video
// play unasked.
function launch({gestures = false} = {}) {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    ignoreDefaultArgs: gestures ? ["--disable-popup-blocking"] : [],
    args: [
      ...(process.getuid() === 0 ? ["--no-sandbox"] : []),
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
      "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
      "--disable-sync", "--no-first-run", "--metrics-recording-only", "--disable-domain-reliability",
      ...(gestures ? [] : ["--autoplay-policy=no-user-gesture-required"]),
    ],
  });
}

module.exports = {root, site, desktop, startServer, launch};
