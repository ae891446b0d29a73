// The page around the game's program: the command line from the address, the persistent store folder,
// writing it back, audio on the first touch, the service worker.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const settingsFile = "/page-settings.toml";
  const args = ["--settings", settingsFile, "--data-dir", "/data"];
  // ?autoplay plays the built-in road on the fixed step with a shot of every screen into /shots.
  if (params.has("autoplay")) args.push("--autoplay", "--fixed-step", "--screenshots", "/shots");
  // ?script=TEXT plays timed input (the desktop's --script format) on the fixed step instead.
  const script = params.get("script");
  if (script !== null) args.push("--script", "/page-script.txt", "--fixed-step", "--screenshots", "/shots");
  if (params.has("debug")) args.push("--debug");

  let again = false;
  const status = document.getElementById("status");

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    scFrames: 0,
    scStoreWrites: 0,
    scSaving: false,
    scStatus: null,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      const FS = Module.FS;
      // The mediation server answers on the page's own origin (scripts/web serves both).
      FS.writeFile(settingsFile, '[mediation]\nbase_url = "' + location.origin + '/mediation/"\n');
      if (script !== null) FS.writeFile("/page-script.txt", script);
      FS.mkdir("/data");
      FS.mount(FS.filesystems.IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (error) => {
        if (error) console.warn("The store could not be read from the browser's storage: " + error);
        Module.removeRunDependency("store");
      });
    }],
    onRuntimeInitialized: () => { status.remove(); },
    // Writes /data back to the browser's storage; a request while a write is under way runs after it.
    scSaveStore: () => {
      if (Module.scSaving) { again = true; return; }
      Module.scSaving = true;
      Module.FS.syncfs(false, (error) => {
        Module.scSaving = false;
        if (error) console.warn("The store could not be written to the browser's storage: " + error);
        else Module.scStoreWrites++;
        if (again) { again = false; Module.scSaveStore(); }
      });
    },
    scEnded: (code) => { Module.scStatus = code; },
  };

  // A closing or hidden tab may never run again: the store is written now.
  const hidden = () => { if (Module._sc_page_hidden && Module.scStatus === null) Module._sc_page_hidden(); };
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") hidden(); });
  window.addEventListener("pagehide", hidden);

  // Browsers start sound only from a user's gesture: the first touch, click or key resumes it.
  const resumeAudio = () => {
    const contexts = (Module.SDL2 && Module.SDL2.audioContext) ? [Module.SDL2.audioContext] : [];
    for (const context of contexts) if (context.state !== "running") context.resume();
  };
  for (const type of ["pointerdown", "touchend", "keydown"]) {
    window.addEventListener(type, resumeAudio, {capture: true, passive: true});
  }
  // No pinch zoom, double-tap zoom or scrolling through the game.
  for (const type of ["gesturestart", "dblclick"]) document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), {passive: false});

  if ("serviceWorker" in navigator && !params.has("no-offline")) {
    navigator.serviceWorker.register("service-worker.js").catch((e) => console.warn("No offline copy: " + e));
  }
})();
