"""Food pictures: buns, the side-view layers that stack into the burger, sauces fitted to each bun, and the
top-view patties of the frying pan. Every layer is drawn by one function of its kind with the variant index;
the width can be narrowed so the same drawing makes the item's button icon."""

import math

from . import svg
from .svg import OUTLINE, Canvas, blob, darker, edge_shape, highlight_along, lighter, rng, wave

# Bun geometry per bread id: width, bottom height, top height. Sauces are drawn 1/SAUCE_SCALE wider because
# the assembly panel shows them at that scale.
BUNS = {
    "01": dict(w=440, down=110, up=190, crust="#f2b45a", shade="#d98c2b", crumb="#fbe3b0"),
    "02": dict(w=424, down=114, up=196, crust="#e89a38", shade="#c0691b", crumb="#fde7b8"),
    "03": dict(w=446, down=106, up=180, crust="#b97a45", shade="#8e5428", crumb="#ecd3a6"),
    "04": dict(w=432, down=104, up=176, crust="#8f4d22", shade="#6a3515", crumb="#f0c27a"),
}
SAUCE_SCALE = 1.0  # the sauce layer's scale in the catalogue; set by use_catalogue


def use_catalogue(catalogue):
    """Takes what the drawings share with the game from the catalogue: the scale of the sauce layer."""
    global SAUCE_SCALE
    sauce = next(t for t in catalogue["tables"] if t["kind"] == "sauce")
    SAUCE_SCALE = sauce["layer"].get("scale", 1.0)
PAD = 6


def bun_down(bread):
    b = BUNS[bread]
    w, h = b["w"], b["down"]
    cv = Canvas(w, h)
    x0, x1 = PAD, w - PAD
    top = wave(x0 + 18, x1 - 18, 22, 2.5, 5)
    bottom = [(x0 + 4, 40), (x0 + 22, h - 22), (w / 2, h - PAD - 1), (x1 - 22, h - 22), (x1 - 4, 40)]
    outline = svg.smooth([(x0, 30)] + top + [(x1, 30)] + bottom[::-1])
    crumb = (
        f'<path d="{svg.smooth([(x0, 32)] + top + [(x1, 32)] + [(x1 - 30, 44), (w / 2, 47), (x0 + 30, 44)])}" '
        f'fill="{b["crumb"]}"/>'
    )
    bumps = _crust_marks(bread, w, 62, h - 18, "down")
    blob(cv, outline, b["crust"], b["shade"], 16, svg.smooth([(x0 + 60, 58), (w / 2, 62), (x1 - 140, 58)], False),
         extra=crumb + bumps)
    svg.path(cv, svg.smooth([(x0 + 14, 40), (x0 + 60, 46), (w / 2, 48), (x1 - 60, 46), (x1 - 14, 40)], False),
             stroke=b["shade"], width=3, opacity=0.5)
    return cv


# The top bun fills the upper part of its picture and its cut edge lies just below the picture's centre,
# so a top bun centred at the end of its drop (10 above the next layer position) rests on the last layer.
UP_EDGE_BELOW_CENTRE = 14


def bun_up(bread):
    b = BUNS[bread]
    w, h = b["w"], b["up"]
    cv = Canvas(w, h)
    x0, x1 = PAD, w - PAD
    base_y = h / 2 + UP_EDGE_BELOW_CENTRE
    dome_top = PAD + (196 - h) / 3
    dh = base_y - dome_top
    # (x offset from the edge, height above the cut edge as a share of the dome); brioche is rounder,
    # pretzel flatter
    profile = {"02": [(0, 0.35), (10, 0.75), (60, 0.97)], "04": [(0, 0.3), (22, 0.68), (100, 0.95)]}.get(
        bread, [(0, 0.3), (14, 0.7), (75, 0.95)])
    left = [(x0 + dx, base_y - dh * f) for dx, f in profile]
    dome = left + [(w / 2, dome_top)] + [(w - x, y) for x, y in reversed(left)]
    bottom = [(x0 + 10, base_y - 4), (w / 2, base_y), (x1 - 10, base_y - 4)]
    outline = svg.smooth(dome + bottom[::-1])
    crumb_band = (
        f'<path d="{svg.smooth([(x0, base_y - 24), (x0 + 40, base_y - 16), (w / 2, base_y - 13), (x1 - 40, base_y - 16), (x1, base_y - 24), (x1, h), (x0, h)])}" '
        f'fill="{b["crumb"]}"/>'
    )
    deco = _crust_marks(bread, w, dome_top + 14, base_y - 34, "up")
    hl = svg.smooth([(x0 + 70, dome_top + 46), (x0 + 140, dome_top + 22), (w / 2 - 20, dome_top + 16)], False)
    blob(cv, outline, b["crust"], b["shade"], 26, hl, extra=deco + crumb_band)
    if bread == "02":  # extra gloss spot
        svg.ellipse(cv, w / 2 + 60, dome_top + 34, 46, 12, "#ffffff", sw=0, rot=-8, opacity=0.35)
    return cv


def _crust_marks(bread, w, y0, y1, half):
    r = rng(f"crust{bread}{half}")
    out = []
    if bread == "01":  # big sesame seeds, only on the dome
        if half == "up":
            for i in range(16):
                x = 60 + (w - 120) * (i + r.uniform(0.1, 0.9)) / 16
                y = r.uniform(y0 + 6, y1 - 10)
                if abs(x - w / 2) > w * 0.36:
                    y = max(y, y0 + 40)
                out.append(
                    f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="9" ry="5" fill="#fff6dc" stroke="{OUTLINE}" '
                    f'stroke-width="2.5" transform="rotate({r.uniform(-40, 40):.0f} {x:.1f} {y:.1f})"/>'
                )
    elif bread == "03":  # oat flakes and dark seeds
        for i in range(22 if half == "up" else 8):
            x = r.uniform(50, w - 50)
            y = r.uniform(y0, y1)
            if r.random() < 0.5:
                out.append(
                    f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="10" ry="6" fill="#f3e2bf" stroke="{OUTLINE}" '
                    f'stroke-width="2" transform="rotate({r.uniform(-60, 60):.0f} {x:.1f} {y:.1f})"/>'
                )
            else:
                out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="4" ry="3" fill="#4a2c1d"/>')
    elif bread == "04" and half == "up":  # pretzel slash and salt crystals
        cx = w / 2
        out.append(
            f'<path d="M{cx - 90},{y0 + 40} Q{cx},{y0 + 10} {cx + 90},{y0 + 40} Q{cx},{y0 + 26} {cx - 90},{y0 + 40} Z" '
            f'fill="#f0c27a" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
        )
        for i in range(18):
            x = r.uniform(60, w - 60)
            y = r.uniform(y0 + 4, y1 - 4)
            if abs(x - cx) < 100 and abs(y - (y0 + 30)) < 20:
                continue
            out.append(
                f'<rect x="{x:.1f}" y="{y:.1f}" width="8" height="8" rx="2" fill="#ffffff" stroke="{OUTLINE}" '
                f'stroke-width="1.5" transform="rotate({r.uniform(0, 45):.0f} {x + 4:.1f} {y + 4:.1f})"/>'
            )
    elif bread == "02" and half == "up":  # egg-wash sheen stripes
        out.append(
            f'<path d="M60,{y0 + 60} Q{w / 2},{y0 - 10} {w - 60},{y0 + 60}" fill="none" stroke="#ffd98a" '
            f'stroke-width="10" stroke-opacity="0.5" stroke-linecap="round"/>'
        )
    return "".join(out)


# ---------------------------------------------------------------- sauces

SAUCES = [
    # base colour, style
    ("#d7261e", "drips"),
    ("#f1c40f", "zigzag"),
    ("#fff4d6", "dollops"),
    ("#7b3f1d", "thick"),
    ("#5aa83a", "herb"),
    ("#f08a8a", "swirl"),
    ("#f5a623", "bubbles"),
    ("#f7f3e8", "lace"),
    ("#b3150f", "points"),
]


def sauce(bread, idx, width=None):
    base, style = SAUCES[idx]
    w = width or round(BUNS[bread]["w"] / SAUCE_SCALE)
    h = 84 if style != "thick" else 90
    cv = Canvas(w, h)
    r = rng(f"sauce{bread}{idx}{w}")
    x0, x1 = PAD + 4, w - PAD - 4
    top_y = h / 2 - 16  # the band crosses the middle, the drips hang below it
    if style == "zigzag":
        top = svg.zigzag(x0 + 10, x1 - 10, top_y + 4, 8, max(3, int(w / 60)))
        bottom = svg.zigzag(x0 + 10, x1 - 10, top_y + 30, 8, max(3, int(w / 60)))
        d = svg.polygon([(x0, top_y + 18)] + top + [(x1, top_y + 18)] + bottom[::-1])
        blob(cv, d, base, darker(base, 0.25), 6, None)
        return cv
    if style == "dollops":
        n = max(3, int(w / 90))
        top = []
        for i in range(n * 2 + 1):
            x = x0 + (x1 - x0) * i / (n * 2)
            top.append((x, top_y - 10 if i % 2 else top_y + 8))
    elif style == "lace":
        top = wave(x0, x1, top_y, 3, max(4, int(w / 40)))
    else:
        top = wave(x0, x1, top_y, 4, max(2, int(w / 140)), r, 1.5)
    band = 24 if style != "thick" else 32
    bottom = _drip_edge(r, x0, x1, top_y + band, style, h - PAD - 2, w)
    d = svg.smooth([(x0 - 2, top_y + band / 2)] + top + [(x1 + 2, top_y + band / 2)] + bottom[::-1])
    extra = ""
    if style == "herb":
        extra = _specks(r, w, top_y, top_y + band + 20, "#2f6b22", 18, 4)
    elif style == "swirl":
        extra = _specks(r, w, top_y, top_y + band, "#6cc04a", 8, 3) + _specks(r, w, top_y, top_y + band, "#e8483b", 8, 3)
    elif style == "bubbles":
        extra = "".join(
            f'<circle cx="{r.uniform(x0 + 20, x1 - 20):.1f}" cy="{r.uniform(top_y + 4, top_y + band):.1f}" '
            f'r="{r.uniform(4, 8):.1f}" fill="#ffd27a" stroke="#d9821a" stroke-width="2"/>'
            for _ in range(int(w / 40))
        )
    elif style == "lace":
        extra = _specks(r, w, top_y, top_y + band + 10, "#5aa83a", 22, 3)
    elif style == "points":
        extra = _specks(r, w, top_y + 4, top_y + band, "#ffd23f", 16, 3)
    hl = highlight_along(top, dy=7, start=0.1, end=0.45)
    blob(cv, d, base, darker(base, 0.22 if base != "#fff4d6" else 0.12), 7, hl, extra=extra)
    return cv


def _drip_edge(r, x0, x1, y, style, ymax, w):
    pts = [(x0, y - 6)]
    n = max(2, int(w / {"drips": 110, "thick": 150, "herb": 120, "swirl": 120, "bubbles": 100, "lace": 48,
                         "points": 90, "dollops": 130}[style]))
    for i in range(n):
        cx = x0 + (x1 - x0) * (i + 0.5 + r.uniform(-0.2, 0.2)) / n
        if style == "lace":
            pts += [(cx - 10, y), (cx, y + 10), (cx + 10, y)]
            continue
        dw = {"thick": 18, "points": 9, "dollops": 16, "bubbles": 14}.get(style, 11)
        length = max(dw * 2.2, r.uniform(0.4, 1.0) * (ymax - y))
        if style == "points":
            pts += [(cx - dw * 1.6, y), (cx, y + length), (cx + dw * 1.6, y)]
        elif style == "dollops":
            pts += [(cx - dw * 1.5, y), (cx - dw, y + length * 0.6), (cx, y + length * 0.7), (cx + dw, y + length * 0.6),
                    (cx + dw * 1.5, y)]
        else:
            pts += [(cx - dw * 1.8, y), (cx - dw * 0.8, y + length * 0.45), (cx - dw * 0.9, y + length - dw),
                    (cx, y + length), (cx + dw * 0.9, y + length - dw), (cx + dw * 0.8, y + length * 0.45),
                    (cx + dw * 1.8, y)]
        pts.append((cx + dw * 2.6, y + r.uniform(-2, 3)))
    pts.append((x1, y - 6))
    return pts


def _specks(r, w, y0, y1, color, count, size):
    return "".join(
        f'<circle cx="{r.uniform(20, w - 20):.1f}" cy="{r.uniform(y0 + 4, y1):.1f}" r="{r.uniform(size * 0.6, size):.1f}" '
        f'fill="{color}"/>'
        for _ in range(count)
    )


# ---------------------------------------------------------------- generic layer helpers


def _slab(cv, x0, x1, top, bottom, base, shade_depth=8, extra="", hl=True):
    d = edge_shape([(x0, (top[0][1] + bottom[0][1]) / 2)] + top + [(x1, (top[-1][1] + bottom[-1][1]) / 2)], bottom)
    blob(cv, d, base, darker(base, 0.22), shade_depth, highlight_along(top, 8) if hl else None, extra=extra)


def _row(x0, x1, n, r=None, jitter=0.0):
    step = (x1 - x0) / n
    return [x0 + step * (i + 0.5) + (r.uniform(-jitter, jitter) * step if r else 0) for i in range(n)]


def _count(w, per):
    return max(2, round((w - 20) / per))


def _ring(cv, cx, cy, rx, ry, base, hole=0.55, inner=None, sw=5, rot=0):
    d = svg.ellipse_path(cx, cy, rx, ry) + " " + svg.ellipse_path(cx, cy, rx * hole, ry * hole)
    tr = f' transform="rotate({rot:.1f} {cx:.1f} {cy:.1f})"' if rot else ""
    cv.add(f"<g{tr}>")
    cv.add(f'<path d="{d}" fill="{darker(base, 0.2)}" fill-rule="evenodd"/>')
    cv.add(
        f'<path d="{svg.ellipse_path(cx, cy - ry * 0.12, rx * 0.98, ry * 0.86)} {svg.ellipse_path(cx, cy, rx * hole, ry * hole)}" '
        f'fill="{base}" fill-rule="evenodd"/>'
    )
    if inner:
        cv.add(
            f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx * (hole + 1) / 2:.1f}" ry="{ry * (hole + 1) / 2:.1f}" '
            f'fill="none" stroke="{inner}" stroke-width="{sw * 0.8:.1f}"/>'
        )
    cv.add(f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{sw}" stroke-linejoin="round"/>')
    cv.add("</g>")


def _crescent(cv, cx, top, depth, half_w, thickness, base, shade, rim=None, rot=0.0):
    """A slice seen from the side: a curved boat whose outer curve hangs down."""
    outer = f"M{cx - half_w:.1f},{top:.1f} Q{cx:.1f},{top + 2 * depth:.1f} {cx + half_w:.1f},{top:.1f}"
    d = outer + f" Q{cx:.1f},{top + 2 * (depth - thickness):.1f} {cx - half_w:.1f},{top:.1f} Z"
    extra = f'<path d="{outer}" fill="none" stroke="{rim}" stroke-width="12"/>' if rim else ""
    cv.add(f'<g transform="rotate({rot:.1f} {cx:.1f} {top + depth / 2:.1f})">')
    blob(cv, d, base, shade, 4, None, sw=5, extra=extra)
    cv.add("</g>")


def _under_bar(cv, x0, x1, y, h, color):
    """A low body strip under rows of pieces, so a layer has no gap in its middle."""
    d = svg.rounded_rect(x0, y, x1 - x0, h, h / 2)
    blob(cv, d, color, darker(color, 0.2), h * 0.3, None, sw=5)


# ---------------------------------------------------------------- salad

SALAD_H = 66


def salad(idx, w=420):
    h = SALAD_H
    cv = Canvas(w, h)
    r = rng(f"salad{idx}{w}")
    x0, x1 = PAD, w - PAD
    green = "#6cc04a"
    if idx == 0:  # wavy leaf with veins
        top = wave(x0 + 8, x1 - 8, 18, 9, _count(w, 46), r, 2)
        bottom = wave(x0 + 8, x1 - 8, 50, 6, _count(w, 60), r, 2, phase=1)
        veins = "".join(
            f'<path d="M{x:.0f},48 Q{x + 6:.0f},34 {x + 16:.0f},20" fill="none" stroke="#b6e68f" stroke-width="4" stroke-linecap="round"/>'
            for x in _row(x0, x1, _count(w, 50))
        )
        _slab(cv, x0, x1, top, bottom, green, extra=veins)
    elif idx == 1:  # curly frisee: spiky
        n = _count(w, 14)
        top = [(x0 + 6 + (x1 - x0 - 12) * i / n, (6 if i % 2 else 26) + r.uniform(-3, 4)) for i in range(n + 1)]
        bottom = [(x0 + 6 + (x1 - x0 - 12) * i / n, (h - 8 if i % 2 else 44) + r.uniform(-3, 3)) for i in range(n + 1)]
        d = svg.polygon([(x0, 32)] + top + [(x1, 32)] + bottom[::-1])
        blob(cv, d, "#a6d64b", darker("#a6d64b", 0.25), 8, highlight_along(top, 14))
    elif idx == 2:  # iceberg slab, several leaf layers
        top = wave(x0 + 10, x1 - 10, 16, 4, _count(w, 120), r, 1)
        bottom = wave(x0 + 10, x1 - 10, h - 12, 3, _count(w, 140), r, 1)
        layers = "".join(
            f'<path d="{svg.smooth(wave(x0, x1, y, 3, _count(w, 100), r, 1), False)}" fill="none" stroke="#8cc25a" stroke-width="3"/>'
            for y in (30, 40)
        )
        _slab(cv, x0, x1, top, bottom, "#c4e68a", extra=layers)
    elif idx == 3:  # red-tipped: green body with a wine-red frill on top
        top = wave(x0 + 8, x1 - 8, 16, 8, _count(w, 34), r, 2)
        bottom = wave(x0 + 8, x1 - 8, 52, 5, _count(w, 60), r, 2)
        frill = f'<path d="{svg.smooth(top + [(x1, 30)] + [(x, y + 16) for x, y in top[::-1]] + [(x0, 30)])}" fill="#b23a5e"/>'
        _slab(cv, x0, x1, top, bottom, green, extra=frill)
    elif idx == 4:  # rocket: separate jagged leaves standing up
        _under_bar(cv, x0 + 6, x1 - 6, 26, 30, "#4f9a35")
        for i, cx in enumerate(_row(x0 + 10, x1 - 10, _count(w, 34), r, 0.2)):
            hgt = r.uniform(28, 40)
            lean = r.uniform(-8, 8)
            leaf = [(cx - 10, 54), (cx - 16, 54 - hgt * 0.4), (cx - 6, 54 - hgt * 0.55), (cx - 12, 54 - hgt * 0.8),
                    (cx + lean, 54 - hgt), (cx + 12, 54 - hgt * 0.75), (cx + 6, 54 - hgt * 0.5), (cx + 15, 54 - hgt * 0.3),
                    (cx + 10, 54)]
            blob(cv, svg.polygon(leaf), "#4f9a35", darker("#4f9a35", 0.2), 4, None, sw=4)
            svg.line(cv, (cx, 52), (cx + lean * 0.7, 58 - hgt), "#9ccf6a", 2.5)
    elif idx == 5:  # spinach: round leaves overlapping
        _under_bar(cv, x0 + 6, x1 - 6, 40, 18, "#3f8a3a")
        for cx in _row(x0 + 10, x1 - 10, _count(w, 44), r, 0.15):
            rot = r.uniform(-25, 25)
            svg.shaded_ellipse(cv, cx, 32, 30, 18, "#3f8a3a", rot=rot, sw=5)
            svg.line(cv, (cx - 22, 34), (cx + 20, 30), "#79bd5e", 3)
    elif idx == 6:  # romaine: long ribbed leaves
        top = wave(x0 + 8, x1 - 8, 12, 6, _count(w, 60), r, 1.5)
        bottom = wave(x0 + 8, x1 - 8, 54, 3, _count(w, 90), r, 1)
        ribs = "".join(
            f'<path d="M{x - 14:.0f},{h} Q{x:.0f},36 {x + 12:.0f},10" fill="none" stroke="#e6f5c8" stroke-width="7" stroke-linecap="round"/>'
            for x in _row(x0, x1, _count(w, 60))
        )
        _slab(cv, x0, x1, top, bottom, "#5fb043", extra=ribs)
    elif idx == 7:  # oak leaf: big round lobes
        n = _count(w, 40)
        top = []
        for i in range(n):
            xa = x0 + 8 + (x1 - x0 - 16) * i / n
            xb = x0 + 8 + (x1 - x0 - 16) * (i + 1) / n
            top += [(xa, 26), ((xa + xb) / 2, 6 + r.uniform(0, 4))]
        top.append((x1 - 8, 26))
        bottom = wave(x0 + 8, x1 - 8, 52, 4, _count(w, 60), r, 2)
        _slab(cv, x0, x1, top, bottom, "#93b23a")
    elif idx == 8:  # lamb's lettuce: rosettes of small leaves
        _under_bar(cv, x0 + 6, x1 - 6, 38, 20, "#4fb748")
        for cx in _row(x0 + 16, x1 - 16, _count(w, 42), r, 0.1):
            for a in (-60, -25, 25, 60, 0):
                rad = math.radians(a - 90)
                lx, ly = cx + math.cos(rad) * 14, 40 + math.sin(rad) * 16
                svg.shaded_ellipse(cv, lx, ly, 9, 15, "#4fb748", rot=a, sw=3.5)
    elif idx == 9:  # shredded: a heap of thin strands
        heap_top = [(x0 + 10, 44), (x0 + 60, 16), (w / 2, 10), (x1 - 60, 16), (x1 - 10, 44)]
        d = edge_shape([(x0 + 2, 50)] + heap_top + [(x1 - 2, 50)], [(x0 + 20, h - 8), (w / 2, h - 6), (x1 - 20, h - 8)])
        strands = "".join(
            f'<path d="M{sx:.0f},{sy:.0f} q{r.uniform(10, 20):.0f},{r.uniform(-12, 12):.0f} {r.uniform(26, 44):.0f},{r.uniform(-6, 6):.0f}" '
            f'fill="none" stroke="{c}" stroke-width="4" stroke-linecap="round"/>'
            for sx, sy, c in ((r.uniform(x0, x1 - 30), r.uniform(14, h - 10), r.choice(["#e4f6c4", "#3f9a30", "#a8dc70"]))
                              for _ in range(int(w / 5)))
        )
        blob(cv, d, "#7cc753", darker("#7cc753", 0.2), 8, None, extra=strands)
    else:  # curly kale: tight dark curls
        n = _count(w, 18)
        top = []
        for i in range(n):
            xa = x0 + 8 + (x1 - x0 - 16) * i / n
            top += [(xa, 22), (xa + (x1 - x0) / n * 0.25, 10), (xa + (x1 - x0) / n * 0.5, 16), (xa + (x1 - x0) / n * 0.75, 8)]
        top.append((x1 - 8, 22))
        bottom = wave(x0 + 8, x1 - 8, 54, 5, _count(w, 30), r, 2)
        curls = "".join(
            f'<circle cx="{r.uniform(x0 + 14, x1 - 14):.0f}" cy="{r.uniform(26, 48):.0f}" r="5" fill="none" stroke="#5fae6e" stroke-width="3"/>'
            for _ in range(int(w / 18))
        )
        _slab(cv, x0, x1, top, bottom, "#2f7a4a", extra=curls)
    return cv


# ---------------------------------------------------------------- meat layers

MEAT_H = 72


def meat(idx, w=420):
    h = MEAT_H
    cv = Canvas(w, h)
    r = rng(f"meat{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx == 0:  # grilled beef patty
        top = wave(x0 + 14, x1 - 14, 12, 3, _count(w, 30), r, 2)
        bottom = wave(x0 + 14, x1 - 14, h - 10, 2, _count(w, 50), r, 1)
        marks = "".join(
            f'<path d="M{x:.0f},{h - 8} L{x + 26:.0f},14" stroke="#4a2414" stroke-width="7" stroke-linecap="round"/>'
            for x in _row(x0 + 20, x1 - 40, _count(w, 60))
        ) + _specks(r, w, 18, h - 16, "#a35a34", int(w / 14), 3)
        _slab(cv, x0, x1, top, bottom, "#7a3f22", 12, marks)
    elif idx == 1:  # crispy chicken: bumpy crumb edge
        n = _count(w, 18)
        top = [(x0 + 10 + (x1 - x0 - 20) * i / n, 12 + (0 if i % 2 else 7) + r.uniform(-2, 2)) for i in range(n + 1)]
        bottom = [(x0 + 10 + (x1 - x0 - 20) * i / n, h - 10 + (0 if i % 2 else -5)) for i in range(n + 1)]
        crumbs = _specks(r, w, 18, h - 14, "#f6cf7a", int(w / 8), 4) + _specks(r, w, 18, h - 14, "#b9742a", int(w / 16), 3)
        _slab(cv, x0, x1, top, bottom, "#e0a040", 10, crumbs)
    elif idx == 2:  # bacon: two wavy strips
        for k, yy in enumerate((22, 46)):
            top = wave(x0 + 6, x1 - 6, yy - 10, 7, _count(w, 90), phase=k * 1.6)
            bottom = [(x, y + 22) for x, y in top]
            fat = f'<path d="{svg.smooth(top, False)}" transform="translate(0,11)" fill="none" stroke="#f6cdb4" stroke-width="6"/>'
            _slab(cv, x0, x1, top, bottom, "#c8443a", 5, fat)
    elif idx == 3:  # folded ham: ruffles
        n = _count(w, 52)
        top = []
        for i in range(n):
            xa = x0 + 8 + (x1 - x0 - 16) * i / n
            xb = x0 + 8 + (x1 - x0 - 16) * (i + 1) / n
            top += [(xa, 24), ((xa + xb) / 2, 8)]
        top.append((x1 - 8, 24))
        bottom = [(x, h - 14 + (10 if j % 2 else 0)) for j, (x, _) in enumerate(top)]
        folds = "".join(
            f'<path d="M{x:.0f},14 Q{x - 6:.0f},{h / 2:.0f} {x + 2:.0f},{h - 8:.0f}" fill="none" stroke="#d9707f" stroke-width="4"/>'
            for x, y in top[1::2]
        )
        _slab(cv, x0, x1, top, bottom, "#f29aa8", 8, folds)
    elif idx == 4:  # fish fillet: breaded rectangle with square corners
        d = svg.rounded_rect(x0 + 26, 6, x1 - x0 - 52, h - 12, 8)
        crumbs = _specks(r, w, 10, h - 10, "#ffd98a", int(w / 9), 3.5)
        blob(cv, d, "#f0a23a", darker("#f0a23a", 0.2), 10, svg.smooth([(x0 + 30, 22), (w / 2, 21), (x1 - 80, 22)], False), extra=crumbs)
        svg.path(cv, f"M{x0 + 20},{h - 20} H{x1 - 20}", stroke="#fff4e0", width=5, opacity=0.8)
    elif idx == 5:  # sausage slices
        _under_bar(cv, x0 + 6, x1 - 6, 44, 18, "#8a3b28")
        for cx in _row(x0 + 10, x1 - 10, _count(w, 56)):
            svg.ellipse(cv, cx, 36, 30, 26, "#8a3b28", sw=5)
            svg.ellipse(cv, cx, 34, 23, 19, "#e0806a", sw=0)
            for _ in range(4):
                svg.circle(cv, cx + r.uniform(-14, 14), 34 + r.uniform(-10, 10), 2.5, "#fbd3c4", sw=0)
    elif idx == 6:  # salami rounds, overlapping
        _under_bar(cv, x0 + 6, x1 - 6, 46, 16, "#9c2a22")
        for i, cx in enumerate(_row(x0 + 10, x1 - 10, _count(w, 48))):
            cy = 34 + (5 if i % 2 else -3)
            svg.ellipse(cv, cx, cy, 33, 25, "#c0392b", sw=5)
            for _ in range(6):
                svg.circle(cv, cx + r.uniform(-20, 20), cy + r.uniform(-14, 14), r.uniform(2.5, 4.5), "#fde3d6", sw=0)
    else:  # veggie patty with peas and corn
        top = wave(x0 + 12, x1 - 12, 14, 4, _count(w, 40), r, 3)
        bottom = wave(x0 + 12, x1 - 12, h - 10, 2, _count(w, 50), r, 1)
        dots = _specks(r, w, 18, h - 16, "#7ccf3c", int(w / 14), 5) + _specks(r, w, 18, h - 16, "#ffd23f", int(w / 20), 4)
        _slab(cv, x0, x1, top, bottom, "#8a7a3a", 10, dots)
    return cv


# ---------------------------------------------------------------- cheese

CHEESE_H = 60


def cheese(idx, w=420):
    h = CHEESE_H
    cv = Canvas(w, h)
    r = rng(f"cheese{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx == 0:  # square slice with corners drooping
        d = svg.polygon([(x0, 16), (x1, 16), (x1 - 2, 36), (x1 - 22, h - 5), (x1 - 44, 36), (w / 2 + 24, 36),
                         (w / 2, h - 6), (w / 2 - 24, 36), (x0 + 44, 36), (x0 + 22, h - 5), (x0 + 2, 36)])
        blob(cv, d, "#ffcc33", darker("#ffcc33", 0.2), 6, f"M{x0 + 20},23 H{w / 2 - 40}")
    elif idx == 1:  # orange cheddar with drips
        top = wave(x0 + 6, x1 - 6, 12, 1.5, 3)
        bottom = _drip_edge(r, x0 + 6, x1 - 6, 36, "drips", h - 4, w)
        d = svg.smooth([(x0, 22)] + top + [(x1, 22)] + bottom[::-1])
        blob(cv, d, "#f39c12", darker("#f39c12", 0.2), 6, f"M{x0 + 24},21 H{x1 - 120}")
    elif idx == 2:  # swiss block with holes
        d = svg.rounded_rect(x0 + 2, 10, x1 - x0 - 4, h - 20, 10)
        holes = "".join(
            f'<ellipse cx="{cx:.0f}" cy="{r.uniform(22, h - 22):.0f}" rx="{r.uniform(8, 13):.0f}" ry="{r.uniform(6, 9):.0f}" '
            f'fill="#e0b53a" stroke="{OUTLINE}" stroke-width="3"/>'
            for cx in _row(x0 + 12, x1 - 12, _count(w, 46), r, 0.25)
        )
        blob(cv, d, "#ffe066", darker("#ffe066", 0.15), 6, f"M{x0 + 20},17 H{x1 - 100}", extra=holes)
    elif idx == 3:  # melting wave with long drips
        top = wave(x0 + 6, x1 - 6, 14, 5, _count(w, 110))
        bottom = _drip_edge(r, x0 + 6, x1 - 6, 36, "thick", h - 3, w)
        d = svg.smooth([(x0, 22)] + top + [(x1, 22)] + bottom[::-1])
        blob(cv, d, "#ffd23f", darker("#ffd23f", 0.2), 6, highlight_along(top, 7))
    elif idx == 4:  # mozzarella rounds
        _under_bar(cv, x0 + 10, x1 - 10, 30, 16, "#efe6d0")
        for cx in _row(x0 + 10, x1 - 10, _count(w, 62), r, 0.1):
            svg.shaded_ellipse(cv, cx, 30, 34, 20, "#fbf6ea", shade="#e3d9bf", sw=5)
    elif idx == 5:  # blue cheese crumbles with veins
        _under_bar(cv, x0 + 14, x1 - 14, 22, 22, "#e4decb")
        for i, cx in enumerate(_row(x0 + 8, x1 - 8, _count(w, 34), r, 0.2)):
            rr = r.uniform(16, 22)
            pts_ = [(cx + math.cos(a) * rr * r.uniform(0.8, 1.15), 32 + math.sin(a) * rr * 0.8 * r.uniform(0.8, 1.1))
                    for a in [k * math.pi / 4 for k in range(8)]]
            vein = f'<path d="M{cx - 10:.0f},{28:.0f} q6,8 14,2 t10,6" fill="none" stroke="#5a7fb5" stroke-width="3"/>'
            blob(cv, svg.smooth(pts_), "#f4f1e6", "#d8d2bd", 4, None, sw=4, extra=vein)
    elif idx == 6:  # grated pile of strands
        heap = [(x0 + 6, 46), (x0 + 40, 20), (w / 2, 10), (x1 - 40, 20), (x1 - 6, 46)]
        d = edge_shape([(x0, 48)] + heap + [(x1, 48)], [(x0 + 10, h - 8), (x1 - 10, h - 8)])
        strands = "".join(
            f'<path d="M{sx:.0f},{sy:.0f} q{r.uniform(6, 12):.0f},{r.uniform(-8, 8):.0f} {r.uniform(14, 24):.0f},0" fill="none" '
            f'stroke="{c}" stroke-width="4" stroke-linecap="round"/>'
            for sx, sy, c in ((r.uniform(x0 + 10, x1 - 30), r.uniform(18, h - 12), r.choice(["#fff0a0", "#e8a820", "#ffe066"]))
                              for _ in range(int(w / 4)))
        )
        blob(cv, d, "#ffd23f", darker("#ffd23f", 0.2), 6, None, extra=strands)
    elif idx == 7:  # brie wedges
        _under_bar(cv, x0 + 14, x1 - 14, h / 2 - 6, 20, "#f7f2e4")
        for i, cx in enumerate(_row(x0 + 10, x1 - 10, _count(w, 70))):
            tri = [(cx - 38, h - 10), (cx + 38, h - 10), (cx + (10 if i % 2 else -10), 10)]
            rind = f'<path d="{svg.polygon(tri)}" fill="none" stroke="#f7f2e4" stroke-width="16"/>'
            blob(cv, svg.polygon(tri), "#fde8a8", "#eccd7a", 4, None, sw=5, extra=rind)
    else:  # pepper jack with specks and rounded drips
        top = wave(x0 + 6, x1 - 6, 12, 1.5, 3)
        bottom = _drip_edge(r, x0 + 6, x1 - 6, 38, "dollops", h - 4, w)
        d = svg.smooth([(x0, 22)] + top + [(x1, 22)] + bottom[::-1])
        specks = _specks(r, w, 14, 36, "#e8483b", int(w / 20), 3.5) + _specks(r, w, 14, 36, "#4c9a2a", int(w / 20), 3.5)
        blob(cv, d, "#fff0a0", darker("#fff0a0", 0.15), 6, None, extra=specks)
    return cv


# ---------------------------------------------------------------- onion

ONION_H = 58
ONION = "#e9d7f0"
ONION_DARK = "#b07cc6"


def onion(idx, w=420):
    h = ONION_H
    cv = Canvas(w, h)
    r = rng(f"onion{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx in (0, 2, 7, 6):  # rings of several kinds
        base, inner, hole, rx, ry, per = {
            0: (ONION, ONION_DARK, 0.62, 34, 22, 52),
            2: (ONION_DARK, "#f3e6f8", 0.5, 44, 25, 74),
            7: ("#f07ab0", "#ffd1e6", 0.7, 28, 18, 40),
            6: ("#e8a83c", None, 0.5, 36, 24, 58),
        }[idx]
        _under_bar(cv, x0 + 16, x1 - 16, h / 2 - 9, 20, darker(base, 0.1))
        for i, cx in enumerate(_row(x0 + 4, x1 - 4, _count(w, per), r, 0.1)):
            _ring(cv, cx, 30 + (4 if i % 2 else -2), rx, ry, base, hole, inner, rot=r.uniform(-12, 12))
        if idx == 6:  # batter crumbs
            for _ in range(int(w / 10)):
                svg.circle(cv, r.uniform(x0 + 10, x1 - 10), r.uniform(10, h - 10), 2.5, "#ffd98a", sw=0)
    elif idx == 1:  # half rings standing
        _under_bar(cv, x0 + 10, x1 - 10, h / 2 - 6, 18, ONION_DARK)
        for cx in _row(x0 + 8, x1 - 8, _count(w, 46), r, 0.1):
            d = (f"M{cx - 24:.0f},{h - 10} A24,34 0 0 1 {cx + 24:.0f},{h - 10} L{cx + 13:.0f},{h - 10} "
                 f"A13,22 0 0 0 {cx - 13:.0f},{h - 10} Z")
            blob(cv, d, ONION, ONION_DARK, 5, None, sw=5)
    elif idx == 3:  # crispy fried bits
        _under_bar(cv, x0 + 6, x1 - 6, 34, 18, "#c9893a")
        for _ in range(int(w / 9)):
            cx, cy = r.uniform(x0 + 14, x1 - 14), r.uniform(14, 38)
            svg.path(cv, f"M{cx - 10:.0f},{cy:.0f} q8,-12 16,-2 t10,4", stroke=OUTLINE, width=9)
            svg.path(cv, f"M{cx - 10:.0f},{cy:.0f} q8,-12 16,-2 t10,4", stroke="#d99a45", width=5)
    elif idx == 4:  # caramelised strands
        _under_bar(cv, x0 + 6, x1 - 6, 32, 20, "#9a5a22")
        for _ in range(int(w / 11)):
            cx, cy = r.uniform(x0 + 20, x1 - 40), r.uniform(14, 36)
            d = f"M{cx:.0f},{cy:.0f} c10,-14 24,14 34,0 s18,-10 24,2"
            svg.path(cv, d, stroke=OUTLINE, width=9)
            svg.path(cv, d, stroke=r.choice(["#c07a32", "#d9963f", "#a8602a"]), width=5)
    elif idx == 5:  # spring onion: little green rings
        _under_bar(cv, x0 + 6, x1 - 6, 34, 16, "#5aa83a")
        for row_y in (34, 20):
            for cx in _row(x0 + 10, x1 - 10, _count(w, 22), r, 0.2):
                _ring(cv, cx, row_y + r.uniform(-3, 3), 11, 9, "#8ed35a", 0.45, None, sw=3.5)
    elif idx == 8:  # diced onion pile
        _under_bar(cv, x0 + 6, x1 - 6, 34, 18, ONION_DARK)
        for row_y in (36, 24, 14):
            for cx in _row(x0 + 12, x1 - 12, _count(w, 20) - (row_y < 20) * 4, r, 0.25):
                if row_y < 20 and abs(cx - w / 2) > w * 0.36:
                    continue
                d = svg.rounded_rect(cx - 8, row_y - 8, 16, 16, 4)
                blob(cv, d, ONION, ONION_DARK, 3, None, sw=3.5)
    elif idx == 9:  # shallot slices: small concentric ellipses
        for i, cx in enumerate(_row(x0 + 6, x1 - 6, _count(w, 34), r, 0.1)):
            cy = 30 + (5 if i % 2 else -4)
            svg.ellipse(cv, cx, cy, 22, 18, "#c48ad6", sw=4.5)
            svg.ellipse(cv, cx, cy, 14, 11, "#f1e2f6", sw=0)
            svg.ellipse(cv, cx, cy, 7, 5, "#c48ad6", sw=0)
    else:  # petals: curved boat shapes
        _under_bar(cv, x0 + 20, x1 - 20, 34, 14, ONION_DARK)
        for i, cx in enumerate(_row(x0 + 10, x1 - 10, _count(w, 46), r, 0.1)):
            _crescent(cv, cx, 10 + (i % 2) * 4, 38, 30, 22, ONION, ONION_DARK, rot=r.uniform(-10, 10))
    return cv


# ---------------------------------------------------------------- vegetables

VEG_H = 62


def veg(idx, w=420):
    h = VEG_H
    cv = Canvas(w, h)
    r = rng(f"veg{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx == 0:  # tomato slices
        for i, cx in enumerate(_row(x0 + 6, x1 - 6, _count(w, 66))):
            cy = 31 + (3 if i % 2 else -2)
            svg.ellipse(cv, cx, cy + 4, 38, 24, "#b8261d", sw=0)
            svg.ellipse(cv, cx, cy, 38, 24, "#e8483b", sw=6)
            for a in (0, 120, 240):
                ax = cx + math.cos(math.radians(a + 30)) * 17
                ay = cy + math.sin(math.radians(a + 30)) * 10
                svg.ellipse(cv, ax, ay, 11, 7, "#ff8a70", sw=0, rot=a + 30)
                svg.circle(cv, ax, ay, 2.5, "#ffe07a", sw=0)
    elif idx == 1:  # yellow pepper rings, lobed
        _under_bar(cv, x0 + 16, x1 - 16, h / 2 - 10, 20, "#e0a820")
        for i, cx in enumerate(_row(x0 + 6, x1 - 6, _count(w, 58))):
            cy = 30 + (4 if i % 2 else -3)
            outer = [(cx + math.cos(a) * (33 + 4 * math.cos(4 * a)), cy + math.sin(a) * (22 + 3 * math.cos(4 * a)))
                     for a in [k * math.pi / 12 for k in range(24)]]
            inner = [(cx + (x - cx) * 0.62, cy + (y - cy) * 0.62) for x, y in outer]
            d = svg.smooth(outer) + " " + svg.smooth(inner[::-1])
            cv.add(f'<path d="{d}" fill="#f7c531" fill-rule="evenodd" stroke="{OUTLINE}" stroke-width="5"/>')
    elif idx == 2:  # mushroom slices
        for cx in _row(x0 + 8, x1 - 8, _count(w, 56)):
            d = (f"M{cx - 28:.0f},34 Q{cx - 30:.0f},8 {cx:.0f},8 Q{cx + 30:.0f},8 {cx + 28:.0f},34 L{cx + 10:.0f},34 "
                 f"L{cx + 12:.0f},{h - 8} L{cx - 12:.0f},{h - 8} L{cx - 10:.0f},34 Z")
            blob(cv, d, "#efd9b8", "#c9a47a", 5, None, sw=5,
                 extra=f'<path d="M{cx - 26:.0f},30 Q{cx:.0f},4 {cx + 26:.0f},30" fill="none" stroke="#9a6a3f" stroke-width="6"/>')
    elif idx == 3:  # avocado crescents with dark skin
        _under_bar(cv, x0 + 20, x1 - 20, 36, 14, "#8fb84a")
        for i, cx in enumerate(_row(x0 + 8, x1 - 8, _count(w, 50))):
            _crescent(cv, cx, 10 + (i % 2) * 4, 40, 32, 26, "#c3de72", "#8fb84a", rim="#3f6b2a")
    elif idx == 4:  # jalapeno rings with seeds
        for row_y in (36, 22):
            for cx in _row(x0 + 10, x1 - 10, _count(w, 30), r, 0.2):
                cy = row_y + r.uniform(-3, 3)
                svg.ellipse(cv, cx, cy, 17, 13, "#4c9a2a", sw=4)
                svg.ellipse(cv, cx, cy, 10, 7, "#d9efb0", sw=0)
                svg.circle(cv, cx - 3, cy, 2, "#fff7d6", sw=0)
                svg.circle(cv, cx + 3, cy + 1, 2, "#fff7d6", sw=0)
    elif idx == 5:  # fried egg
        top = wave(x0 + 8, x1 - 8, 30, 5, _count(w, 70), r, 2)
        bottom = wave(x0 + 8, x1 - 8, h - 10, 3, _count(w, 70), r, 1)
        _slab(cv, x0, x1, top, bottom, "#ffffff", 6)
        yolk = f"M{w / 2 - 60:.0f},34 Q{w / 2 - 58:.0f},4 {w / 2:.0f},4 Q{w / 2 + 58:.0f},4 {w / 2 + 60:.0f},34 Z"
        blob(cv, yolk, "#ffb627", "#e8901a", 5, f"M{w / 2 - 36:.0f},18 Q{w / 2 - 20:.0f},10 {w / 2:.0f},11", sw=5)
    elif idx == 6:  # sweet corn kernels
        _under_bar(cv, x0 + 6, x1 - 6, 36, 18, "#f2b62a")
        for row_y in (38, 26, 14):
            for cx in _row(x0 + 12, x1 - 12, _count(w, 18), r, 0.15):
                if row_y < 20 and abs(cx - w / 2) > w * 0.34:
                    continue
                d = svg.rounded_rect(cx - 8, row_y - 7, 16, 14, 6)
                blob(cv, d, "#ffd93b", "#e8a820", 3, None, sw=3)
    else:  # beetroot slices with rings
        for i, cx in enumerate(_row(x0 + 6, x1 - 6, _count(w, 60))):
            cy = 31 + (3 if i % 2 else -3)
            svg.ellipse(cv, cx, cy, 34, 23, "#a3234f", sw=5)
            svg.ellipse(cv, cx, cy, 23, 15, "none", sw=3, outline="#d9578a")
            svg.ellipse(cv, cx, cy, 11, 7, "none", sw=3, outline="#d9578a")
    return cv


# ---------------------------------------------------------------- cucumber

CUC_H = 58
CUC = "#7dbb45"
CUC_IN = "#d9f0b0"


def cucumber(idx, w=420):
    h = CUC_H
    cv = Canvas(w, h)
    r = rng(f"cuc{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx in (0, 1, 3):
        rim, inner = (CUC, CUC_IN) if idx != 1 else ("#6b8a2e", "#cfd98a")
        for i, cx in enumerate(_row(x0 + 4, x1 - 4, _count(w, 64 if idx == 1 else 52))):
            cy = 30 + (4 if i % 2 else -3)
            if idx == 3:  # crinkle cut
                outer = [(cx + math.cos(a) * (30 + (3 if k % 2 else -3)), cy + math.sin(a) * (21 + (2 if k % 2 else -2)))
                         for k, a in enumerate([k * math.pi / 14 for k in range(28)])]
                cv.add(f'<path d="{svg.polygon(outer)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>')
            elif idx == 1:  # bumpy pickle rim, chunkier slices standing at a tilt
                tilt = 0.35 if i % 2 else -0.35
                outer = [(cx + math.cos(a) * (30 + 4 * math.cos(9 * a)) + math.sin(a) * 24 * tilt,
                          cy + math.sin(a) * (25 + 3 * math.cos(9 * a)))
                         for a in [k * math.pi / 18 for k in range(36)]]
                cv.add(f'<path d="{svg.smooth(outer)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="5"/>')
            else:
                svg.ellipse(cv, cx, cy, 30, 21, rim, sw=5)
            svg.ellipse(cv, cx, cy, 23, 15, inner, sw=0)
            for a in range(0, 360, 60):
                svg.ellipse(cv, cx + math.cos(math.radians(a)) * 9, cy + math.sin(math.radians(a)) * 6, 3, 2,
                            "#a9cf72", sw=0)
    elif idx == 2:  # long strips
        for k, yy in enumerate((20, 36)):
            d = svg.rounded_rect(x0 + 4 + k * 14, yy - 12, x1 - x0 - 8 - k * 28, 24, 12)
            blob(cv, d, CUC_IN, "#b5dc80", 4, None, sw=5,
                 extra=f'<path d="{svg.rounded_rect(x0 + 4 + k * 14, yy - 12, x1 - x0 - 8 - k * 28, 24, 12)}" fill="none" stroke="{CUC}" stroke-width="9"/>'
                 + "".join(f'<ellipse cx="{x:.0f}" cy="{yy}" rx="4" ry="2.5" fill="#a9cf72"/>' for x in _row(x0 + 20, x1 - 20, _count(w, 20))))
    elif idx == 4:  # half moons
        for cx in _row(x0 + 8, x1 - 8, _count(w, 54)):
            d = f"M{cx - 28:.0f},{h - 10} A28,34 0 0 1 {cx + 28:.0f},{h - 10} Z"
            blob(cv, d, CUC_IN, "#b5dc80", 4, None, sw=5,
                 extra=f'<path d="M{cx - 28:.0f},{h - 10} A28,34 0 0 1 {cx + 28:.0f},{h - 10}" fill="none" stroke="{CUC}" stroke-width="9"/>')
    elif idx == 5:  # diced
        _under_bar(cv, x0 + 6, x1 - 6, 34, 18, "#5f9a32")
        for row_y in (36, 22):
            for cx in _row(x0 + 12, x1 - 12, _count(w, 22), r, 0.25):
                d = svg.rounded_rect(cx - 9, row_y - 9, 18, 18, 4)
                blob(cv, d, r.choice([CUC, CUC_IN]), "#5f9a32", 3, None, sw=3.5)
    elif idx == 6:  # baby gherkins
        for i, cx in enumerate(_row(x0 + 8, x1 - 8, _count(w, 62))):
            rot = r.uniform(-14, 14)
            cv.add(f'<g transform="rotate({rot:.0f} {cx:.0f} 30)">')
            d = svg.rounded_rect(cx - 32, 16, 64, 28, 14)
            bumps = "".join(f'<circle cx="{cx + dx}" cy="{22 + (dx % 3) * 4}" r="2.5" fill="#a7c85a"/>' for dx in range(-24, 26, 8))
            blob(cv, d, "#6b8a2e", "#4f6a1f", 5, None, sw=5, extra=bumps)
            cv.add("</g>")
    elif idx == 7:  # grilled zucchini slices
        for k, yy in enumerate((20, 38)):
            d = svg.rounded_rect(x0 + 6 + k * 20, yy - 13, x1 - x0 - 12 - k * 40, 26, 13)
            marks = "".join(f'<path d="M{x:.0f},{yy + 12} l18,-24" stroke="#3d5a1c" stroke-width="6" stroke-linecap="round"/>'
                            for x in _row(x0 + 20, x1 - 40, _count(w, 40)))
            blob(cv, d, "#cfe39a", "#a9c86a", 4, None, sw=5,
                 extra=f'<path d="{d}" fill="none" stroke="#3f7a2a" stroke-width="8"/>' + marks)
    else:  # ribbons
        for k in range(3):
            top = wave(x0 + 6, x1 - 6, 14 + k * 12, 8, _count(w, 110), phase=k * 2.1)
            bottom = [(x, y + 16) for x, y in top]
            _slab(cv, x0, x1, top, bottom, [CUC_IN, "#b9e08a", CUC_IN][k], 3,
                  f'<path d="{svg.smooth(top, False)}" fill="none" stroke="{CUC}" stroke-width="7"/>', hl=False)
    return cv


# ---------------------------------------------------------------- olives

OLIVE_H = 56
BLACK = "#3d3d2e"
GREEN = "#7a8a2e"


def olive(idx, w=420):
    h = OLIVE_H
    cv = Canvas(w, h)
    r = rng(f"olive{idx}{w}")
    x0, x1 = PAD, w - PAD
    if idx in (0, 1, 6):
        _under_bar(cv, x0 + 12, x1 - 12, h / 2 - 7, 16, "#55552f")
        for i, cx in enumerate(_row(x0 + 4, x1 - 4, _count(w, 36), r, 0.1)):
            cy = 30 + (5 if i % 2 else -3)
            green = idx == 1 or (idx == 6 and i % 2)
            base = GREEN if green else BLACK
            _ring(cv, cx, cy, 21, 16, base, 0.48, None, sw=4.5)
            if idx == 1:
                svg.ellipse(cv, cx, cy, 9, 7, "#e8483b", sw=0)
    elif idx in (2, 3, 4):
        base = {2: BLACK, 3: GREEN, 4: "#5b2d4a"}[idx]
        for i, cx in enumerate(_row(x0 + 6, x1 - 6, _count(w, 56 if idx == 3 else 44), r, 0.1)):
            cy = 30 + (4 if i % 2 else -2)
            if idx == 4:  # almond-shaped kalamata
                d = f"M{cx - 26:.0f},{cy:.0f} Q{cx:.0f},{cy - 26:.0f} {cx + 26:.0f},{cy:.0f} Q{cx:.0f},{cy + 24:.0f} {cx - 26:.0f},{cy:.0f} Z"
                blob(cv, d, base, darker(base, 0.3), 4, f"M{cx - 12:.0f},{cy - 6:.0f} Q{cx:.0f},{cy - 12:.0f} {cx + 10:.0f},{cy - 8:.0f}", sw=5)
            elif idx == 3:  # green olives: long ovals lying at alternate tilts
                svg.shaded_ellipse(cv, cx, cy, 30, 15, base, rot=(18 if i % 2 else -18), sw=5)
                svg.ellipse(cv, cx - 10, cy - 5, 7, 3, "#ffffff", sw=0, rot=-25, opacity=0.55)
            else:
                svg.shaded_ellipse(cv, cx, cy, 24, 19, base, rot=r.uniform(-15, 15), sw=5)
                svg.ellipse(cv, cx - 8, cy - 8, 6, 3.5, "#ffffff", sw=0, rot=-25, opacity=0.55)
    elif idx == 5:  # halves with pit hollow
        _under_bar(cv, x0 + 12, x1 - 12, h / 2 - 4, 22, darker(GREEN, 0.15))
        for cx in _row(x0 + 8, x1 - 8, _count(w, 48)):
            d = f"M{cx - 24:.0f},{h - 12} A24,28 0 0 1 {cx + 24:.0f},{h - 12} Z"
            blob(cv, d, GREEN, darker(GREEN, 0.25), 4, None, sw=5,
                 extra=f'<ellipse cx="{cx:.0f}" cy="{h - 12}" rx="11" ry="9" fill="#c9cf7a"/>')
    elif idx == 7:  # chopped mixed bits
        _under_bar(cv, x0 + 6, x1 - 6, 20, 26, "#55552f")
        for row_y in (36, 24, 14):
            for cx in _row(x0 + 12, x1 - 12, _count(w, 18), r, 0.3):
                if row_y < 20 and abs(cx - w / 2) > w * 0.3:
                    continue
                pts_ = [(cx + r.uniform(-9, 9), row_y + r.uniform(-7, 7)) for _ in range(4)]
                pts_.sort(key=lambda p: math.atan2(p[1] - row_y, p[0] - cx))
                blob(cv, svg.polygon(pts_), r.choice([BLACK, GREEN]), None, 0, None, sw=3.5)
    elif idx == 8:  # olives on sticks
        for i, cx in enumerate(_row(x0 + 14, x1 - 14, _count(w, 60))):
            svg.line(cv, (cx, h - 8), (cx + 4, 4), OUTLINE, 8)
            svg.line(cv, (cx, h - 8), (cx + 4, 4), "#e8c48a", 4)
            base = GREEN if i % 2 else BLACK
            svg.shaded_ellipse(cv, cx + 1, 36, 20, 15, base, sw=5)
        _under_bar(cv, x0 + 6, x1 - 6, 42, 10, "#55552f")
    elif idx == 9:  # olive spread
        top = wave(x0 + 8, x1 - 8, 18, 5, _count(w, 50), r, 3)
        bottom = _drip_edge(r, x0 + 8, x1 - 8, 36, "bubbles", h - 6, w)
        d = svg.smooth([(x0, 26)] + top + [(x1, 26)] + bottom[::-1])
        blob(cv, d, "#4a4a30", "#2e2e1c", 5, highlight_along(top, 6),
             extra=_specks(r, w, 16, 40, "#9aa84a", int(w / 12), 3))
    else:  # big green olives with leaves
        for i, cx in enumerate(_row(x0 + 10, x1 - 10, _count(w, 70))):
            leaf = f"M{cx:.0f},18 Q{cx + 22:.0f},0 {cx + 44:.0f},10 Q{cx + 22:.0f},24 {cx:.0f},18 Z"
            blob(cv, leaf, "#9fb07a", "#7a8c55", 3, None, sw=4)
            svg.shaded_ellipse(cv, cx - 6, 34, 28, 20, GREEN, sw=5)
            svg.ellipse(cv, cx - 14, 26, 7, 4, "#ffffff", sw=0, rot=-25, opacity=0.5)
    return cv


LAYERS = {"salad": salad, "meat": meat, "cheese": cheese, "onion": onion, "veg": veg, "cucumber": cucumber,
          "olive": olive}


# ---------------------------------------------------------------- patties (top view, frying pan)

PATTY = 260
RAW = "#e8737a"
FRIED = "#8a4b2a"


def patty_outline(shape, cx, cy, s):
    if shape == "01":
        return svg.ellipse_path(cx, cy, s, s * 0.92)
    if shape == "02":
        return svg.heart_path(cx, cy + s * 0.05, s * 1.0)
    if shape == "03":
        return svg.smooth(svg.star_points(cx, cy + s * 0.08, s * 1.08, s * 0.58), tension=0.55)
    return svg.rounded_rect(cx - s * 0.9, cy - s * 0.85, s * 1.8, s * 1.7, s * 0.3)


def patty(shape, baked, size=PATTY, sw=6):
    cv = Canvas(size, size)
    c = size / 2
    s = size * 0.4
    d = patty_outline(shape, c, c, s)
    r = rng(f"patty{shape}{baked}{size}")
    if baked:
        marks = "".join(
            f'<path d="M{c - s * 1.1 + k * s * 0.5:.0f},{c + s:.0f} l{s * 0.9:.0f},{-s * 1.9:.0f}" stroke="#4a2414" '
            f'stroke-width="{size * 0.035:.1f}" stroke-linecap="round"/>'
            for k in range(5)
        ) + _specks(r, size, size * 0.2, size * 0.8, "#b06a3a", 14, size * 0.015)
        blob(cv, d, FRIED, "#5e2f18", size * 0.05,
             f"M{c - s * 0.5:.0f},{c - s * 0.55:.0f} Q{c - s * 0.1:.0f},{c - s * 0.8:.0f} {c + s * 0.3:.0f},{c - s * 0.6:.0f}",
             sw=sw, extra=marks)
    else:
        fat = "".join(
            f'<path d="M{x:.0f},{y:.0f} q{size * 0.02:.0f},{-size * 0.02:.0f} {size * 0.045:.0f},0" fill="none" stroke="#fbd0d2" '
            f'stroke-width="{size * 0.018:.1f}" stroke-linecap="round"/>'
            for x, y in ((r.uniform(size * 0.2, size * 0.75), r.uniform(size * 0.22, size * 0.78)) for _ in range(22))
        )
        blob(cv, d, RAW, "#c9525b", size * 0.04,
             f"M{c - s * 0.5:.0f},{c - s * 0.55:.0f} Q{c - s * 0.1:.0f},{c - s * 0.8:.0f} {c + s * 0.3:.0f},{c - s * 0.6:.0f}",
             sw=sw, extra=fat)
    return cv
