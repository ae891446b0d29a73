#!/usr/bin/env python3
"""Generates every picture, sound and video of the game from assets/catalogue.json.

Pictures are drawn as SVG by the artgen modules and rasterised with rsvg-convert; sounds are synthesised to
WAV; the promoted game's video is encoded with ffmpeg from rendered frames. Each output remembers a hash of
its source in the work folder, so a rebuild only redoes what changed. Work runs in parallel.

  generate.py --catalogue assets/catalogue.json --out build/x/assets --work build/x/assets-work
  generate.py --catalogue assets/catalogue.json --list      # relative output files, one a line
"""

import argparse
import concurrent.futures as cf
import hashlib
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artgen import adult, food, fx, scenes, sound, ui  # noqa: E402

VIDEO_FRAMES = 96
VIDEO_FPS = 24


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def table_ids(catalogue):
    return {t["kind"]: [f"{n:02d}" for n in range(1, len(t["variants"]) + 1)] for t in catalogue["tables"]}


def expand(template, ids, count=None):
    """All (path, binding) pairs of a template: {kind} runs over that table's ids, {n} over 01..count."""
    keys = re.findall(r"{(\w+)}", template)
    pools = [[f"{n:02d}" for n in range(1, count + 1)] if k == "n" else ids[k] for k in keys]
    out = []
    for combo in itertools.product(*pools):
        binding = dict(zip(keys, combo))
        out.append((template.format(**binding), binding))
    return out


def pictures(catalogue):
    ids = table_ids(catalogue)
    for entry in catalogue["pictures"]:
        for path, binding in expand(entry["path"], ids, entry.get("count")):
            yield path, entry["path"], binding


def index(binding, key):
    return int(binding[key]) - 1


def draw(template, b):
    """The drawing for one picture of the catalogue."""
    kind_of = {"items/" + k + "/{" + k + "}": k for k in food.LAYERS}
    if template in kind_of:
        k = kind_of[template]
        return food.LAYERS[k](index(b, k))
    if template.startswith("icons/"):
        k = template.split("/")[1]
        if k == "bread":
            return ui.bread_icon(b["bread"])
        if k == "shape":
            return ui.shape_icon(b["shape"])
        return ui.item_icon(k, index(b, k))
    fixed = {
        "bread/{bread}/Down": lambda: food.bun_down(b["bread"]),
        "bread/{bread}/Up": lambda: food.bun_up(b["bread"]),
        "items/sauce/{bread}/{sauce}": lambda: food.sauce(b["bread"], index(b, "sauce")),
        "meatBtn/{shape}": lambda: ui.meat_button(b["shape"]),
        "meat/{shape}": lambda: food.patty(b["shape"], False),
        "meat/{shape}Baked": lambda: food.patty(b["shape"], True),
        "ui/arrow_left": lambda: ui.arrow("left"),
        "ui/arrow_right": lambda: ui.arrow("right"),
        "ui/lock": ui.lock,
        "ui/item_tray": lambda: ui.tray(1210, 150),
        "ui/tab_panel": lambda: ui.tray(680, 152),
        "menu/title": scenes.title,
        "menu/mascot": scenes.mascot,
        "frying/pan": scenes.pan,
        "frying/oil": scenes.oil,
        "frying/oil_bottle": scenes.oil_bottle,
        "frying/switch_off": lambda: scenes.switch(False),
        "frying/switch_on": lambda: scenes.switch(True),
        "fx/smoke": fx.smoke,
        "fx/pointer": fx.pointer,
        "fx/particle_star": fx.particle_star,
        "fx/particle_dot": fx.particle_dot,
        "fx/sparkle": fx.sparkle,
        "fx/confetti_{n}": lambda: fx.confetti(index(b, "n")),
        "anim/smoke/{n}": lambda: fx.smoke(index(b, "n")),
        "anim/sparkle/{n}": lambda: fx.sparkle(index(b, "n")),
        "anim/flame/{n}": lambda: scenes.flame(index(b, "n")),
        "anim/mascot/{n}": lambda: scenes.mascot(index(b, "n")),
        "toppings/plate": scenes.table_plate,
        "toppings/drink/{n}": lambda: scenes.drink(index(b, "n")),
        "toppings/drink_empty/{n}": lambda: scenes.drink(index(b, "n"), full=False),
        "toppings/adon/{n}": lambda: scenes.adon(index(b, "n")),
        "brush/bite": fx.bite,
        "ql/consent_landscape": lambda: ui.consent("landscape"),
        "ql/consent_portrait": lambda: ui.consent("portrait"),
        "ql/button_accept": lambda: ui.pill(ui.BUTTONS["done"], "done"),
        "ql/button_decline": lambda: ui.pill("#8c9aa6", "close"),
        "ql/message_panel": lambda: ui.panel(720, 420),
        "ql/button_ok": lambda: ui.pill(ui.BUTTONS["done"], "done", 200, 90),
        "ql/button_close": lambda: ui.round_button(ui.BUTTONS["delete"], "close"),
        "ql/button_log": lambda: ui.round_button("#5b6670", "log"),
        "ql/preloader": ui.preloader,
        "QLResources/socialShareTexture": scenes.share_texture,
        "server/promo-banner": scenes.promo_banner,
        "adult/panel": adult.panel,
        "adult/key": adult.key,
        "adult/close": adult.close,
        "adult/switch_on": lambda: adult.switch(True),
        "adult/switch_off": lambda: adult.switch(False),
        "adult/button_wide": adult.wide_button,
        "adult/parents_icon": adult.parents_icon,
        "ui/prompt_play": lambda: ui.button("play", 160),
        "ui/prompt_close": lambda: ui.round_button(ui.BUTTONS["delete"], "close", 120),
        "adult/lock": adult.lock,
        "adult/ring": adult.ring,
        "ads/ad_tag": adult.ad_tag,
    }
    if template in fixed:
        return fixed[template]()
    if template.startswith("ui/tab_"):
        return ui.tab(template[len("ui/tab_"):])
    if template.startswith("ui/button_"):
        return ui.button(template[len("ui/button_"):], 200 if template == "ui/button_play" else 120)
    if template.startswith("backgrounds/"):
        return scenes.background(template.split("/")[1])
    raise KeyError(f"no drawing for {template}")


def outputs(catalogue):
    files = [p + ".png" for p, _, _ in pictures(catalogue)]
    files += [s["path"] + ".wav" for s in catalogue["sounds"]]
    files += [v["path"] for v in catalogue["videos"]]
    return files + ["manifest.txt"]


class Stamps:
    """Source hashes of the outputs made by the last run."""

    def __init__(self, work):
        self.path = os.path.join(work, "stamps.json")
        try:
            self.known = load(self.path)
        except (OSError, ValueError):
            self.known = {}
        self.now = {}

    def fresh(self, out, digest):
        self.now[out] = digest
        return self.known.get(out) == digest and os.path.exists(out)

    def save(self):
        """Records this run and removes what an earlier run made that the catalogue no longer lists."""
        for stale in set(self.known) - set(self.now):
            if os.path.isfile(stale):
                os.remove(stale)
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump(self.now, f, indent=0, sort_keys=True)


def digest(*parts):
    h = hashlib.sha1()
    for p in parts:
        h.update(p.encode() if isinstance(p, str) else p)
    return h.hexdigest()


def source_digest(*modules):
    return digest(*(open(m.__file__, "rb").read() for m in modules))


def rasterise(svg_text, svg_path, png_path):
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)


def make_sound(name, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sound.render(name, path)


def make_video(entry, out, work):
    frames = os.path.join(work, "video-frames")
    shutil.rmtree(frames, ignore_errors=True)
    os.makedirs(frames)
    with cf.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        jobs = [pool.submit(rasterise, scenes.promo_frame(i, VIDEO_FRAMES).document(),
                            os.path.join(frames, f"{i:03d}.svg"), os.path.join(frames, f"{i:03d}.png"))
                for i in range(VIDEO_FRAMES)]
        for j in jobs:
            j.result()
    os.makedirs(os.path.dirname(out), exist_ok=True)
    w, h = entry["size"]
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-framerate", str(VIDEO_FPS), "-i",
                    os.path.join(frames, "%03d.png"), "-vf", f"scale={w}:{h}", "-c:v", "libx264", "-pix_fmt",
                    "yuv420p", "-movflags", "+faststart", out], check=True)


def generate(catalogue, out, work, jobs):
    os.makedirs(work, exist_ok=True)
    stamps = Stamps(work)
    picture_code = source_digest(adult, food, fx, scenes, ui, sys.modules["artgen.svg"])
    redone = 0
    with cf.ThreadPoolExecutor(jobs) as threads, cf.ProcessPoolExecutor(jobs) as procs:
        pending = []
        for entry in catalogue["sounds"]:
            target = os.path.join(out, entry["path"] + ".wav")
            if not stamps.fresh(target, source_digest(sound) + entry["path"]):
                pending.append(procs.submit(make_sound, os.path.basename(entry["path"]), target))
        for entry in catalogue["videos"]:
            target = os.path.join(out, entry["path"])
            if not stamps.fresh(target, digest(picture_code, json.dumps(entry), str(VIDEO_FRAMES))):
                pending.append(threads.submit(make_video, entry, target, work))
        for path, template, binding in pictures(catalogue):
            text = draw(template, binding).document()
            target = os.path.join(out, path + ".png")
            if not stamps.fresh(target, digest(text)):
                pending.append(threads.submit(rasterise, text, os.path.join(work, "svg", path + ".svg"), target))
        for job in pending:
            job.result()
        redone = len(pending)
    with open(os.path.join(out, "manifest.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(outputs(catalogue)[:-1]) + "\n")
    stamps.save()
    return redone


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--catalogue", required=True)
    ap.add_argument("--out")
    ap.add_argument("--work")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 4))
    args = ap.parse_args()
    catalogue = load(args.catalogue)
    food.use_catalogue(catalogue)
    if args.list:
        print("\n".join(outputs(catalogue)))
        return
    if not args.out:
        ap.error("--out is needed unless --list is given")
    started = time.monotonic()
    redone = generate(catalogue, args.out, args.work or args.out + "-work", args.jobs)
    print(f"game assets: {redone} of {len(outputs(catalogue)) - 1} files made in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
