#!/usr/bin/env node
// Serves the web build and the local mediation server on one origin on 127.0.0.1: the site's files at /,
// the server's replies under /mediation/ (passed through to it), so the page needs no CORS. Files go out
// gzip-compressed when the browser takes it. Prints "serving on http://127.0.0.1:PORT/" once ready.
//   node web/serve.js --site DIR [--port N] [--server PROGRAM --config DIR --media DIR]
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const {spawn} = require("child_process");

function options(argv) {
  const o = {port: 0};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, "");
    if (!["site", "port", "server", "config", "media"].includes(name) || i + 1 >= argv.length) {
      console.error("serve: unknown option or missing value: " + argv[i]);
      process.exit(2);
    }
    o[name] = argv[i + 1];
  }
  if (!o.site) {
    console.error("serve: --site DIR is needed");
    process.exit(2);
  }
  return o;
}

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml",
};

// Starts the mediation server on a free port; resolves with its address ("127.0.0.1:PORT").
function startMediationServer(o) {
  return new Promise((resolve, reject) => {
    const child = spawn(o.server, ["--config", o.config, "--media", o.media, "--port", "0"],
                        {stdio: ["ignore", "pipe", "inherit"]});
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const found = /listening on (\S+)/.exec(text);
      if (found) resolve({child, address: found[1]});
    });
    child.on("exit", (code) => reject(new Error("the mediation server ended with status " + code)));
    for (const signal of ["SIGINT", "SIGTERM"]) {
      process.on(signal, () => { child.kill(); process.exit(0); });
    }
    process.on("exit", () => child.kill());
  });
}

function passOn(request, response, address) {
  const [host, port] = address.split(":");
  const upstream = http.request({host, port: Number(port), method: request.method,
                                 path: request.url.slice("/mediation".length), headers: request.headers},
                                (reply) => {
                                  response.writeHead(reply.statusCode, reply.headers);
                                  reply.pipe(response);
                                });
  upstream.on("error", () => { response.writeHead(502); response.end(); });
  request.pipe(upstream);
}

const compressed = new Map();  // file -> {mtime, gzip}

function serveFile(request, response, site) {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const file = path.join(site, path.normalize(name === "/" ? "/index.html" : name));
  if (!file.startsWith(path.resolve(site) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404, {"Content-Type": "text/plain"});
    response.end("not found\n");
    return;
  }
  const headers = {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                   // The service worker keeps the game for offline play; the network copy is always checked.
                   "Cache-Control": "no-cache"};
  let body = fs.readFileSync(file);
  if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
    const mtime = fs.statSync(file).mtimeMs;
    let entry = compressed.get(file);
    if (!entry || entry.mtime !== mtime) {
      entry = {mtime, gzip: zlib.gzipSync(body, {level: 9})};
      compressed.set(file, entry);
    }
    body = entry.gzip;
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : body);
}

async function main() {
  const o = options(process.argv.slice(2));
  const mediation = o.server ? await startMediationServer(o) : null;
  const server = http.createServer((request, response) => {
    if (request.url.startsWith("/mediation/")) {
      if (!mediation) { response.writeHead(503); response.end(); return; }
      passOn(request, response, mediation.address);
    } else {
      serveFile(request, response, path.resolve(o.site));
    }
  });
  server.listen(Number(o.port), "127.0.0.1", () => {
    console.log("serving on http://127.0.0.1:" + server.address().port + "/" +
                (mediation ? " (mediation server " + mediation.address + " under /mediation/)" : ""));
  });
}

main().catch((e) => { console.error("serve: " + e.message); process.exit(1); });
