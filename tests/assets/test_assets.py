#!/usr/bin/env python3
"""Checks the generated assets folder against assets/catalogue.json: every resource path the game can ask
for exists, pictures have the size and transparency their use needs, sounds are level and loop cleanly.

Environment: SC_ASSETS_DIR (the generated folder), SC_CATALOGUE (the catalogue file). Run one group with
`test_assets.py PictureTest`. NewItemTest needs only SC_CATALOGUE: it follows assets/README.md's steps for a
new item on a copy of the catalogue.
"""

import itertools
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import zlib

ASSETS = os.environ.get("SC_ASSETS_DIR", "")
CATALOGUE = os.environ.get("SC_CATALOGUE", "")

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GENERATOR = os.path.join(REPO, "tools", "art", "generate.py")
CATALOGUE_HEADER = os.path.join(REPO, "tools", "catalogue", "catalogue_header.py")

# The resource paths the panels load besides each stacking kind's layer and tab pictures, with {kind}
# standing for an item id of that table.
LOADED_BY_CODE = [
    "bread/{bread}/Down", "bread/{bread}/Up", "meatBtn/{shape}", "meat/{shape}", "meat/{shape}Baked",
    "QLResources/socialShareTexture", "ui/button_sound", "ui/button_mute",
]


def load_catalogue():
    with open(CATALOGUE, encoding="utf-8") as f:
        return json.load(f)


def layer_template(table):
    """The picture a stacking kind's layer loads: items/<kind>/<id>, for a per-bread kind also by bread."""
    kind = table["kind"]
    bread = "{bread}/" if table["layer"].get("per_bread") else ""
    return f"items/{kind}/{bread}{{{kind}}}"


def ids_of(catalogue):
    return {t["kind"]: [f"{n:02d}" for n in range(1, len(t["variants"]) + 1)] for t in catalogue["tables"]}


def expand(template, ids, count=None):
    keys = re.findall(r"{(\w+)}", template)
    pools = [[f"{n:02d}" for n in range(1, count + 1)] if k == "n" else ids[k] for k in keys]
    return [template.format(**dict(zip(keys, combo))) for combo in itertools.product(*pools)]


def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG into (width, height, rows of RGBA tuples' flat bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG layout (depth {depth}, colour {colour})")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if bpp == 3:
            line = bytearray(b for i in range(width) for b in (*line[i * 3 : i * 3 + 3], 255))
        rows.append(bytes(line))
        prev = line if bpp == 4 else bytearray(raw[start + 1 : start + 1 + stride])
    return width, height, rows


def alpha(rows, x, y):
    return rows[y][x * 4 + 3]


def silhouette(picture):
    """The picture's opaque pixels, one integer bit mask per row."""
    _, _, rows = picture
    return [int("".join("1" if a > 127 else "0" for a in row[3::4]), 2) for row in rows]


def overlap(a, b):
    """Intersection over union of two silhouettes, aligned at their top-left corners."""
    inter = sum((x & y).bit_count() for x, y in zip(a, b))
    union = sum((x | y).bit_count() for x, y in zip(a, b))
    return inter / max(1, union)


def mean_colour(rows):
    total, n = [0, 0, 0], 0
    for row in rows:
        for i in range(0, len(row), 4):
            if row[i + 3] == 255:
                total[0] += row[i]
                total[1] += row[i + 1]
                total[2] += row[i + 2]
                n += 1
    return [t / max(1, n) for t in total]


@unittest.skipUnless(ASSETS and CATALOGUE, "SC_ASSETS_DIR and SC_CATALOGUE must be set")
class CatalogueTest(unittest.TestCase):
    """The catalogue file matches the game: the same tables and every resource path the panels load."""

    def test_tables_are_well_formed(self):
        tables = load_catalogue()["tables"]
        self.assertEqual(len({t["kind"] for t in tables}), len(tables), "a kind word is used twice")
        for t in tables:
            with self.subTest(kind=t["kind"]):
                self.assertRegex(t["kind"], r"^[a-z]+$")
                self.assertEqual(len(set(t["variants"])), len(t["variants"]), "two variants share a name")
                self.assertLessEqual(len(t["variants"]), 99, "ids are two digits")
                self.assertTrue(0 <= t.get("unlocked", 0) <= len(t["variants"]))
                self.assertEqual("tab" in t, "layer" in t, "a stacking kind has both a tab and a layer")

    def test_every_path_the_code_loads_is_catalogued(self):
        catalogue = load_catalogue()
        templates = {p["path"] for p in catalogue["pictures"]}
        stacking = [t for t in catalogue["tables"] if "layer" in t]
        loaded = LOADED_BY_CODE + [layer_template(t) for t in stacking] + [t["tab"] for t in stacking]
        for path in loaded:
            with self.subTest(path=path):
                self.assertIn(path, templates)

    def test_every_item_has_a_button_icon(self):
        catalogue = load_catalogue()
        templates = {p["path"] for p in catalogue["pictures"]}
        for kind in (t["kind"] for t in catalogue["tables"]):
            with self.subTest(kind=kind):
                self.assertIn(f"icons/{kind}/{{{kind}}}", templates)


@unittest.skipUnless(CATALOGUE, "SC_CATALOGUE must be set")
class NewItemTest(unittest.TestCase):
    """Step 1 of a new item, one variant appended to its table, reaches both the game's tables and the art."""

    def run_tool(self, *args):
        return subprocess.run([sys.executable, *args], check=True, capture_output=True, text=True).stdout

    def test_an_appended_variant_gets_its_pictures_and_a_longer_table(self):
        catalogue = load_catalogue()
        sauce = next(t for t in catalogue["tables"] if t["kind"] == "sauce")
        new_id = f"{len(sauce['variants']) + 1:02d}"
        breads = ids_of(catalogue)["bread"]
        with tempfile.TemporaryDirectory() as work:
            before_list = set(self.run_tool(GENERATOR, "--catalogue", CATALOGUE, "--list").split())
            sauce["variants"].append("smoky chipotle")
            changed = os.path.join(work, "catalogue.json")
            with open(changed, "w", encoding="utf-8") as f:
                json.dump(catalogue, f)
            after_list = set(self.run_tool(GENERATOR, "--catalogue", changed, "--list").split())
            header = os.path.join(work, "CatalogueData.inc")
            self.run_tool(CATALOGUE_HEADER, "--catalogue", changed, "--out", header)
            with open(header, encoding="utf-8") as f:
                tables = f.read()
        expected = {f"items/sauce/{b}/{new_id}.png" for b in breads} | {f"icons/sauce/{new_id}.png"}
        self.assertEqual(after_list - before_list, expected)
        self.assertEqual(before_list - after_list, set())
        self.assertIn(f'{{"sauce", {int(new_id)}, ', tables)


@unittest.skipUnless(ASSETS and CATALOGUE, "SC_ASSETS_DIR and SC_CATALOGUE must be set")
class PictureTest(unittest.TestCase):
    """Every catalogued picture exists with its size and transparency; nothing else is in the folder."""

    @classmethod
    def setUpClass(cls):
        cat = load_catalogue()
        ids = ids_of(cat)
        cls.entries = [(path, e) for e in cat["pictures"] for path in expand(e["path"], ids, e.get("count"))]
        cls.decoded = {}

    def picture(self, path):
        if path not in self.decoded:
            self.decoded[path] = read_png(os.path.join(ASSETS, path + ".png"))
        return self.decoded[path]

    def test_every_picture_exists_with_its_size(self):
        for path, entry in self.entries:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(ASSETS, path + ".png")), "missing")
                w, h, _ = self.picture(path)
                if "size" in entry:
                    self.assertEqual([w, h], entry["size"])
                else:
                    self.assertTrue(entry["width"][0] <= w <= entry["width"][1], f"width {w}")
                    self.assertTrue(entry["height"][0] <= h <= entry["height"][1], f"height {h}")

    def test_transparency_fits_the_use(self):
        for path, entry in self.entries:
            with self.subTest(path=path, alpha=entry["alpha"]):
                w, h, rows = self.picture(path)
                corners = [alpha(rows, x, y) for x in (0, 1, w - 2, w - 1) for y in (0, 1, h - 2, h - 1)]
                if entry["alpha"] == "opaque":
                    self.assertTrue(all(min(r[3::4]) == 255 for r in rows), "has transparent pixels")
                    continue
                self.assertEqual(max(corners), 0, "corners are not transparent: an opaque box")
                if entry["alpha"] in ("layer", "cutout"):
                    self.assertEqual(alpha(rows, w // 2, h // 2), 255, "the centre is see-through")
                    band = [alpha(rows, x, y) for y in range(h // 2 - 3, h // 2 + 4) for x in range(w // 3, 2 * w // 3)]
                    opaque = sum(1 for a in band if a == 255) / len(band)
                    self.assertGreater(opaque, 0.6, "the middle of the picture is mostly see-through")

    def test_variants_of_a_kind_are_distinct(self):
        by_template = {}
        for path, entry in self.entries:
            with open(os.path.join(ASSETS, path + ".png"), "rb") as f:
                by_template.setdefault(entry["path"], {})[path] = f.read()
        for template, files in by_template.items():
            with self.subTest(template=template):
                self.assertEqual(len(set(files.values())), len(files), "two variants are the same picture")

    def test_layer_variants_differ_in_shape_not_only_colour(self):
        # A recolour of one drawing has the same silhouette; different drawings overlap much less.
        for template in sorted({e["path"] for _, e in self.entries if e["path"].startswith(("items/", "bread/"))}):
            paths = [p for p, e in self.entries if e["path"] == template]
            masks = {p: silhouette(self.picture(p)) for p in paths}
            for a, b in itertools.combinations(paths, 2):
                with self.subTest(a=a, b=b):
                    self.assertLess(overlap(masks[a], masks[b]), 0.95)

    def test_fried_patty_matches_the_raw_one_in_size_but_not_colour(self):
        for shape in ids_of(load_catalogue())["shape"]:
            with self.subTest(shape=shape):
                rw, rh, raw = self.picture(f"meat/{shape}")
                fw, fh, fried = self.picture(f"meat/{shape}Baked")
                self.assertEqual((rw, rh), (fw, fh))
                distance = sum((a - b) ** 2 for a, b in zip(mean_colour(raw), mean_colour(fried))) ** 0.5
                self.assertGreater(distance, 60)

    def test_folder_holds_only_catalogued_files(self):
        cat = load_catalogue()
        expected = {p + ".png" for p, _ in self.entries}
        expected |= {s["path"] + ".wav" for s in cat["sounds"]} | {v["path"] for v in cat["videos"]} | {"manifest.txt"}
        # Beside the generated files the build copies in the labels' font with its licence.
        font = {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans.copyright"}
        expected |= font
        found = set()
        for base, dirs, names in os.walk(ASSETS):
            # The folder doubles as CMake's binary folder of assets/; its bookkeeping is not ours.
            dirs[:] = [d for d in dirs if d != "CMakeFiles"]
            found |= {os.path.relpath(os.path.join(base, n), ASSETS) for n in names if not n.endswith(".cmake")}
        self.assertEqual(sorted(found - expected), [])
        self.assertEqual(sorted(font - found), [])


@unittest.skipUnless(ASSETS and CATALOGUE, "SC_ASSETS_DIR and SC_CATALOGUE must be set")
class BiteBrushTest(unittest.TestCase):
    """The eating brush erases a round bite: solid inside, tooth marks at the rim, nothing outside."""

    def test_solid_inside_transparent_outside_toothed_rim(self):
        w, h, rows = read_png(os.path.join(ASSETS, "brush/bite.png"))
        c, r = w / 2, w / 2
        inside = [alpha(rows, int(c + dx), int(c + dy)) for dx in range(-int(r * 0.6), int(r * 0.6), 4)
                  for dy in range(-int(r * 0.6), int(r * 0.6), 4) if dx * dx + dy * dy < (r * 0.6) ** 2]
        self.assertEqual(min(inside), 255)
        outside = [alpha(rows, x, y) for y in range(h) for x in range(w) if (x - c) ** 2 + (y - c) ** 2 > (r * 0.97) ** 2]
        self.assertEqual(max(outside), 0)
        # Walking round the rim between the tooth tips and the gaps crosses in and out many times.
        rim = [alpha(rows, int(c + math.cos(a) * r * 0.84), int(c + math.sin(a) * r * 0.84)) > 127
               for a in (2 * math.pi * k / 720 for k in range(720))]
        crossings = sum(1 for a, b in zip(rim, rim[1:] + rim[:1]) if a != b)
        self.assertGreaterEqual(crossings, 16)


def read_wav(path):
    with wave.open(path, "rb") as w:
        layout = (w.getnchannels(), w.getsampwidth())
        n = w.getnframes()
        samples = struct.unpack(f"<{n}h", w.readframes(n))
        return layout, w.getframerate(), [s / 32767 for s in samples]


@unittest.skipUnless(ASSETS and CATALOGUE, "SC_ASSETS_DIR and SC_CATALOGUE must be set")
class SoundTest(unittest.TestCase):
    """Sounds are mono 16-bit, last as long as their use, peak near -3 dBFS; loops have no seam, effects
    start and end in silence."""

    def test_every_sound(self):
        for entry in load_catalogue()["sounds"]:
            with self.subTest(sound=entry["path"]):
                layout, rate, s = read_wav(os.path.join(ASSETS, entry["path"] + ".wav"))
                self.assertEqual(layout, (1, 2))
                ms = 1000 * len(s) / rate
                self.assertLessEqual(ms, entry["max_ms"])
                self.assertGreaterEqual(ms, entry.get("min_ms", 10))
                peak_db = 20 * math.log10(max(abs(v) for v in s))
                self.assertAlmostEqual(peak_db, -3.0, delta=0.5)
                steps = sorted(abs(b - a) for a, b in zip(s, s[1:]))
                if entry["loop"]:
                    typical = steps[int(len(steps) * 0.999)]
                    self.assertLessEqual(abs(s[0] - s[-1]), typical, "a click where the loop wraps")
                else:
                    self.assertLess(abs(s[0]), 0.02)
                    self.assertLess(abs(s[-1]), 0.02)


@unittest.skipUnless(ASSETS and CATALOGUE, "SC_ASSETS_DIR and SC_CATALOGUE must be set")
class VideoTest(unittest.TestCase):
    def test_promo_video_plays_everywhere(self):
        for entry in load_catalogue()["videos"]:
            with self.subTest(video=entry["path"]):
                out = subprocess.run(
                    ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                     "stream=width,height,pix_fmt:format=duration", "-of", "json", os.path.join(ASSETS, entry["path"])],
                    capture_output=True, text=True, check=True).stdout
                info = json.loads(out)
                stream = info["streams"][0]
                self.assertEqual([stream["width"], stream["height"]], entry["size"])
                self.assertEqual(stream["pix_fmt"], "yuv420p")
                self.assertTrue(entry["min_s"] <= float(info["format"]["duration"]) <= entry["max_s"])


if __name__ == "__main__":
    unittest.main()
