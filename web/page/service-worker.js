// Keeps the game on the device: every file of the page is cached when the worker installs and served from
// the cache from then on, so the game starts with no network. The build writes VERSION (a digest of the
// files), so that a new build installs a new cache and drops the old one. The mediation server's replies
// are never cached: offline, its requests fail as they do on a desktop without a network.
"use strict";

const VERSION = "@SC_WEB_VERSION@";
const FILES = [@SC_WEB_FILES@];
const CACHE = "stackchomp-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("stackchomp-") && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin ||
      url.pathname.includes("/mediation/")) {
    return;
  }
  // The page's address may carry options (?autoplay): the cached page is the same page.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
