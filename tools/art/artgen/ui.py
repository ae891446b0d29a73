"""Buttons, tabs, item plates, the lock overlay and the pop-ups of the ad library: coloured discs and panels
with white pictograms and a soft drop shadow."""

import math

from . import food, svg
from .svg import OUTLINE, Canvas, blob, darker, lighter

BUTTONS = {
    "play": "#4cc25a",
    "rate": "#ffb400",
    "more": "#f06ba8",
    "next": "#4cc25a",
    "back": "#ff8a3d",
    "home": "#3aa0e8",
    "replay": "#9b6ddb",
    "sound": "#22b8b0",
    "mute": "#8c9aa6",
    "menu": "#ffb400",
    "done": "#4cc25a",
    "delete": "#f0504a",
    "drink": "#3aa0e8",
    "adon": "#ff8a3d",
}


def disc(cv, cx, cy, r, color, sw=5):
    svg.circle(cv, cx, cy + r * 0.09, r, "#000000", sw=0, opacity=0.22)
    d = svg.ellipse_path(cx, cy, r, r)
    hl = f"M{cx - r * 0.62:.1f},{cy - r * 0.38:.1f} A{r * 0.75:.1f},{r * 0.75:.1f} 0 0 1 {cx + r * 0.1:.1f},{cy - r * 0.74:.1f}"
    blob(cv, d, color, darker(color, 0.22), r * 0.12, hl, sw=sw)


def pictogram(name, s):
    """White pictogram paths for a button, centred on the origin, about 2*s across."""
    W = f'fill="#ffffff" stroke="{OUTLINE}" stroke-width="{s * 0.07:.1f}" stroke-linejoin="round" stroke-linecap="round"'
    L = f'fill="none" stroke="#ffffff" stroke-width="{s * 0.2:.1f}" stroke-linecap="round" stroke-linejoin="round"'
    if name == "play":
        return f'<path d="M{-s * 0.45:.1f},{-s * 0.7:.1f} L{s * 0.75:.1f},0 L{-s * 0.45:.1f},{s * 0.7:.1f} Z" {W}/>'
    if name == "rate":
        return f'<path d="{svg.polygon(svg.star_points(0, s * 0.05, s * 0.85, s * 0.38))}" {W}/>'
    if name == "more":
        return "".join(f'<rect x="{x:.1f}" y="{y:.1f}" width="{s * 0.62:.1f}" height="{s * 0.62:.1f}" rx="{s * 0.15:.1f}" {W}/>'
                       for x in (-s * 0.7, s * 0.08) for y in (-s * 0.7, s * 0.08))
    if name in ("next", "back"):
        k = 1 if name == "next" else -1
        pts = [(-0.65, -0.22), (0.05, -0.22), (0.05, -0.6), (0.7, 0), (0.05, 0.6), (0.05, 0.22), (-0.65, 0.22)]
        return f'<path d="{svg.polygon([(k * x * s, y * s) for x, y in pts])}" {W}/>'
    if name == "home":
        pts = [(0, -0.75), (0.78, -0.02), (0.5, -0.02), (0.5, 0.65), (-0.5, 0.65), (-0.5, -0.02), (-0.78, -0.02)]
        return (f'<path d="{svg.polygon([(x * s, y * s) for x, y in pts])}" {W}/>'
                f'<rect x="{-s * 0.16:.1f}" y="{s * 0.2:.1f}" width="{s * 0.32:.1f}" height="{s * 0.45:.1f}" rx="3" fill="{BUTTONS["home"]}"/>')
    if name == "replay":
        return (f'<path d="M{s * 0.55:.1f},{-s * 0.35:.1f} A{s * 0.62:.1f},{s * 0.62:.1f} 0 1 0 {s * 0.62:.1f},{s * 0.15:.1f}" '
                f'fill="none" stroke="{OUTLINE}" stroke-width="{s * 0.34:.1f}" stroke-linecap="round"/>'
                f'<path d="M{s * 0.55:.1f},{-s * 0.35:.1f} A{s * 0.62:.1f},{s * 0.62:.1f} 0 1 0 {s * 0.62:.1f},{s * 0.15:.1f}" {L}/>'
                f'<path d="M{s * 0.25:.1f},{-s * 0.5:.1f} L{s * 0.75:.1f},{-s * 0.72:.1f} L{s * 0.72:.1f},{-s * 0.12:.1f} Z" {W}/>')
    if name in ("sound", "mute"):
        spk = [(-0.75, -0.25), (-0.35, -0.25), (0.1, -0.65), (0.1, 0.65), (-0.35, 0.25), (-0.75, 0.25)]
        out = f'<path d="{svg.polygon([(x * s, y * s) for x, y in spk])}" {W}/>'
        if name == "sound":
            for rr in (0.3, 0.62):
                out += (f'<path d="M{s * (0.25 + rr * 0.3):.1f},{-s * rr:.1f} Q{s * (0.35 + rr * 0.9):.1f},0 {s * (0.25 + rr * 0.3):.1f},{s * rr:.1f}" '
                        f'fill="none" stroke="#ffffff" stroke-width="{s * 0.14:.1f}" stroke-linecap="round"/>')
        else:
            out += (f'<path d="M{s * 0.3:.1f},{-s * 0.3:.1f} L{s * 0.85:.1f},{s * 0.3:.1f} M{s * 0.85:.1f},{-s * 0.3:.1f} '
                    f'L{s * 0.3:.1f},{s * 0.3:.1f}" fill="none" stroke="#f0504a" stroke-width="{s * 0.2:.1f}" stroke-linecap="round"/>')
        return out
    if name == "menu":
        return "".join(f'<rect x="{-s * 0.7:.1f}" y="{y * s - s * 0.12:.1f}" width="{s * 1.4:.1f}" height="{s * 0.26:.1f}" '
                       f'rx="{s * 0.13:.1f}" {W}/>' for y in (-0.5, 0, 0.5))
    if name == "done":
        return (f'<path d="M{-s * 0.6:.1f},0 L{-s * 0.15:.1f},{s * 0.45:.1f} L{s * 0.65:.1f},{-s * 0.45:.1f}" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="{s * 0.36:.1f}" stroke-linecap="round" stroke-linejoin="round"/>'
                f'<path d="M{-s * 0.6:.1f},0 L{-s * 0.15:.1f},{s * 0.45:.1f} L{s * 0.65:.1f},{-s * 0.45:.1f}" {L}/>')
    if name == "delete":
        return (f'<rect x="{-s * 0.5:.1f}" y="{-s * 0.38:.1f}" width="{s:.1f}" height="{s * 1.05:.1f}" rx="{s * 0.12:.1f}" {W}/>'
                f'<rect x="{-s * 0.7:.1f}" y="{-s * 0.62:.1f}" width="{s * 1.4:.1f}" height="{s * 0.22:.1f}" rx="{s * 0.1:.1f}" {W}/>'
                f'<rect x="{-s * 0.2:.1f}" y="{-s * 0.8:.1f}" width="{s * 0.4:.1f}" height="{s * 0.2:.1f}" rx="{s * 0.08:.1f}" {W}/>'
                + "".join(f'<line x1="{x * s:.1f}" y1="{-s * 0.2:.1f}" x2="{x * s:.1f}" y2="{s * 0.5:.1f}" stroke="{BUTTONS["delete"]}" '
                          f'stroke-width="{s * 0.1:.1f}" stroke-linecap="round"/>' for x in (-0.22, 0, 0.22)))
    if name == "drink":
        return (f'<path d="M{-s * 0.5:.1f},{-s * 0.4:.1f} L{s * 0.5:.1f},{-s * 0.4:.1f} L{s * 0.36:.1f},{s * 0.75:.1f} '
                f'L{-s * 0.36:.1f},{s * 0.75:.1f} Z" {W}/>'
                f'<path d="M{s * 0.05:.1f},{-s * 0.4:.1f} L{s * 0.25:.1f},{-s * 0.85:.1f} L{s * 0.55:.1f},{-s * 0.85:.1f}" fill="none" '
                f'stroke="#ffffff" stroke-width="{s * 0.13:.1f}" stroke-linecap="round"/>'
                f'<rect x="{-s * 0.42:.1f}" y="{-s * 0.1:.1f}" width="{s * 0.84:.1f}" height="{s * 0.14:.1f}" fill="#f0504a"/>')
    if name == "adon":
        fries = "".join(f'<rect x="{x * s:.1f}" y="{-s * 0.8:.1f}" width="{s * 0.16:.1f}" height="{s * 0.9:.1f}" rx="3" '
                        f'fill="#ffd23f" stroke="{OUTLINE}" stroke-width="{s * 0.06:.1f}"/>' for x in (-0.42, -0.2, 0.02, 0.24))
        return fries + (f'<path d="M{-s * 0.6:.1f},{-s * 0.2:.1f} L{s * 0.6:.1f},{-s * 0.2:.1f} L{s * 0.45:.1f},{s * 0.75:.1f} '
                        f'L{-s * 0.45:.1f},{s * 0.75:.1f} Z" {W}/>')
    if name == "close":
        return (f'<path d="M{-s * 0.5:.1f},{-s * 0.5:.1f} L{s * 0.5:.1f},{s * 0.5:.1f} M{s * 0.5:.1f},{-s * 0.5:.1f} L{-s * 0.5:.1f},{s * 0.5:.1f}" '
                f'fill="none" stroke="{OUTLINE}" stroke-width="{s * 0.36:.1f}" stroke-linecap="round"/>'
                f'<path d="M{-s * 0.5:.1f},{-s * 0.5:.1f} L{s * 0.5:.1f},{s * 0.5:.1f} M{s * 0.5:.1f},{-s * 0.5:.1f} L{-s * 0.5:.1f},{s * 0.5:.1f}" {L}/>')
    if name == "log":
        return "".join(f'<rect x="{-s * 0.65:.1f}" y="{y * s - s * 0.08:.1f}" width="{s * (1.3 if y != 0.5 else 0.8):.1f}" '
                       f'height="{s * 0.16:.1f}" rx="{s * 0.08:.1f}" fill="#ffffff"/>' for y in (-0.5, 0, 0.5))
    raise KeyError(name)


def button(name, size=120):
    cv = Canvas(size, size)
    r = size * 0.43
    c = size / 2
    disc(cv, c, c - size * 0.03, r, BUTTONS[name], sw=max(4, size * 0.042))
    cv.add(f'<g transform="translate({c:.1f},{c - size * 0.03:.1f})">{pictogram(name, r * 0.58)}</g>')
    return cv


def arrow(direction):
    cv = Canvas(80, 80)
    disc(cv, 40, 38, 32, "#ff8a3d", sw=4)
    k = 1 if direction == "right" else -1
    cv.add(f'<path d="M{40 - 7 * k},{24} L{40 + 9 * k},{38} L{40 - 7 * k},{52}" fill="none" stroke="#ffffff" '
           f'stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    return cv


def lock():
    cv = Canvas(60, 60)
    svg.path(cv, "M17,28 V19 A13,13 0 0 1 43,19 V28", stroke=OUTLINE, width=11)
    svg.path(cv, "M17,28 V19 A13,13 0 0 1 43,19 V28", stroke="#c9ced6", width=5)
    d = svg.rounded_rect(9, 25, 42, 30, 7)
    blob(cv, d, "#ffc928", "#e09a12", 5, "M15,31 H34", sw=4)
    svg.circle(cv, 41, 45, 12, "#f0504a", sw=3.5)
    cv.add('<path d="M37.5,39 L47,45 L37.5,51 Z" fill="#ffffff"/>')
    return cv


def plate(cv, c, r):
    svg.circle(cv, c, c + r * 0.07, r, "#000000", sw=0, opacity=0.18)
    svg.circle(cv, c, c, r, "#fffaf0", sw=max(3.5, r * 0.07))
    svg.circle(cv, c, c, r * 0.78, "none", sw=max(2, r * 0.04), outline="#eadfcc")


def item_icon(kind, idx, size=110):
    """The item's button: its layer on a round light plate, the interesting top edge upwards."""
    cv = Canvas(size, size)
    c = size / 2
    plate(cv, c, size * 0.46)
    if kind == "sauce":
        sauce_bottle(cv, idx, c, c, size)
        return cv
    layer = food.LAYERS[kind](idx, 150)
    scale = (size * 0.8) / layer.width
    svg.merge(cv, layer, c - layer.width * scale / 2, c - layer.height * scale / 2, scale)
    return cv


def sauce_bottle(cv, idx, cx, cy, size):
    base, style = food.SAUCES[idx]
    s = size / 110
    sample = food.sauce("01", idx, 170)
    sc = 0.42 * s
    svg.merge(cv, sample, cx - sample.width * sc / 2, cy + 14 * s, sc)
    body = svg.rounded_rect(cx - 17 * s, cy - 26 * s, 34 * s, 44 * s, 10 * s)
    blob(cv, body, base, darker(base, 0.2), 4 * s, f"M{cx - 10 * s:.1f},{cy - 18 * s:.1f} V{cy + 6 * s:.1f}", sw=3.5 * s)
    cap = f"M{cx - 9 * s:.1f},{cy - 26 * s:.1f} L{cx - 4 * s:.1f},{cy - 42 * s:.1f} L{cx + 4 * s:.1f},{cy - 42 * s:.1f} L{cx + 9 * s:.1f},{cy - 26 * s:.1f} Z"
    blob(cv, cap, "#ffffff", "#dcdcdc", 2, None, sw=3.5 * s)
    svg.circle(cv, cx, cy - 4 * s, 8 * s, "#ffffff", sw=2.5 * s)


def bread_icon(bread, size=220):
    cv = Canvas(size, size)
    c = size / 2
    plate(cv, c, size * 0.46)
    up, down = food.bun_up(bread), food.bun_down(bread)
    scale = size * 0.78 / up.width
    cut_edge = up.height / 2 + food.UP_EDGE_BELOW_CENTRE
    svg.merge(cv, down, c - down.width * scale / 2, c + 4 - 22 * scale, scale)
    svg.merge(cv, up, c - up.width * scale / 2, c - 2 - cut_edge * scale, scale)
    return cv


def shape_icon(shape, size=220):
    cv = Canvas(size, size)
    c = size / 2
    plate(cv, c, size * 0.46)
    p = food.patty(shape, True, 200)
    svg.merge(cv, p, c - 80, c - 80, 0.8)
    return cv


def meat_button(shape):
    """The raw patty waiting on the counter, on its plate."""
    size = food.PATTY
    cv = Canvas(size, size)
    c = size / 2
    plate(cv, c, size * 0.47)
    p = food.patty(shape, False, size)
    svg.merge(cv, p, c - size * 0.42, c - size * 0.42, 0.84)
    return cv


TAB_COLORS = {"salad": "#6cc04a", "sauce": "#d7261e", "meat": "#8a4b2a", "cheese": "#ffcc33", "onion": "#b07cc6",
              "veg": "#e8483b", "cucumber": "#7dbb45", "olive": "#7a8a2e"}


def tab(kind):
    cv = Canvas(100, 100)
    col = TAB_COLORS[kind]
    svg.path(cv, svg.rounded_rect(8, 10, 84, 84, 20), fill="#000000", opacity=0.2)
    blob(cv, svg.rounded_rect(6, 4, 88, 86, 20), lighter(col, 0.75), lighter(col, 0.55), 7, "M22,14 H62", sw=5)
    c, y = 50, 47
    if kind == "salad":
        leaf = svg.smooth([(22, 60), (26, 36), (42, 24), (56, 28), (72, 22), (80, 40), (74, 62), (50, 70)])
        blob(cv, leaf, col, darker(col, 0.2), 5, None, sw=4)
        svg.path(cv, "M30,62 Q50,48 72,30", stroke="#c6ecaa", width=4)
    elif kind == "sauce":
        sauce_bottle(cv, 0, c, y, 100)
    elif kind == "meat":
        svg.merge(cv, food.patty("01", True, 90), 5, 2, 1.0)
    elif kind == "cheese":
        d = svg.polygon([(18, 66), (82, 66), (82, 44), (24, 30)])
        holes = '<circle cx="44" cy="52" r="6" fill="#e0a91f"/><circle cx="66" cy="56" r="4" fill="#e0a91f"/>'
        blob(cv, d, col, darker(col, 0.2), 5, None, sw=4, extra=holes)
    elif kind == "onion":
        svg.ellipse(cv, c, y, 30, 26, "#e9d7f0", sw=5)
        svg.ellipse(cv, c, y, 20, 17, "none", sw=4, outline=col)
        svg.ellipse(cv, c, y, 10, 8, "none", sw=4, outline=col)
    elif kind == "veg":
        svg.circle(cv, c, y, 28, col, sw=5)
        for a in (30, 150, 270):
            svg.ellipse(cv, c + math.cos(math.radians(a)) * 12, y + math.sin(math.radians(a)) * 12, 8, 5, "#ff8a70", sw=0, rot=a)
        cv.add(f'<path d="M{c - 8},{y - 30} L{c},{y - 22} L{c + 8},{y - 30}" fill="none" stroke="#3f8a3a" stroke-width="5" stroke-linecap="round"/>')
    elif kind == "cucumber":
        svg.circle(cv, c, y, 28, col, sw=5)
        svg.circle(cv, c, y, 21, "#d9f0b0", sw=0)
        for a in range(0, 360, 60):
            svg.ellipse(cv, c + math.cos(math.radians(a)) * 9, y + math.sin(math.radians(a)) * 9, 3, 2, "#a9cf72", sw=0)
    elif kind == "olive":
        svg.shaded_ellipse(cv, c - 10, y + 6, 20, 16, col, sw=4.5)
        svg.ellipse(cv, c - 10, y + 6, 7, 5, "#e8483b", sw=0)
        svg.shaded_ellipse(cv, c + 14, y - 8, 18, 14, "#3d3d2e", sw=4.5)
    return cv


def panel(w, h, header="#ffb400", body="#fff6e6"):
    cv = Canvas(w, h)
    svg.path(cv, svg.rounded_rect(10, 16, w - 20, h - 22, 36), fill="#000000", opacity=0.22)
    blob(cv, svg.rounded_rect(6, 6, w - 12, h - 20, 36), body, "#f0dfc0", 10, None, sw=6)
    cv.add(f'<path d="{svg.rounded_rect(6, 6, w - 12, 70, 36)}" fill="{header}" stroke="{OUTLINE}" stroke-width="6"/>')
    cv.add(f'<rect x="9" y="50" width="{w - 18}" height="26" fill="{header}"/>')
    svg.line(cv, (6, 76), (w - 6, 76), OUTLINE, 6)
    return cv


def shield(cv, cx, cy, s):
    d = (f"M{cx:.0f},{cy - s:.0f} L{cx + s * 0.85:.0f},{cy - s * 0.65:.0f} Q{cx + s * 0.85:.0f},{cy + s * 0.55:.0f} "
         f"{cx:.0f},{cy + s:.0f} Q{cx - s * 0.85:.0f},{cy + s * 0.55:.0f} {cx - s * 0.85:.0f},{cy - s * 0.65:.0f} Z")
    blob(cv, d, "#3aa0e8", darker("#3aa0e8", 0.2), s * 0.1, None, sw=6)
    cv.add(f'<g transform="translate({cx:.0f},{cy:.0f})">{pictogram("done", s * 0.6)}</g>')


def consent(orientation):
    w, h = (900, 520) if orientation == "landscape" else (520, 860)
    cv = panel(w, h, "#3aa0e8")
    shield(cv, w / 2, 170 if orientation == "landscape" else 200, 60)
    return cv


def pill(color, picto, w=240, h=96):
    cv = Canvas(w, h)
    svg.path(cv, svg.rounded_rect(6, 14, w - 12, h - 20, (h - 20) / 2), fill="#000000", opacity=0.22)
    d = svg.rounded_rect(6, 6, w - 12, h - 20, (h - 20) / 2)
    blob(cv, d, color, darker(color, 0.22), 8, f"M{h / 2:.0f},18 H{w - h:.0f}", sw=5)
    cv.add(f'<g transform="translate({w / 2:.0f},{(h - 14) / 2:.0f})">{pictogram(picto, (h - 20) * 0.3)}</g>')
    return cv


def round_button(color, picto, size=80):
    cv = Canvas(size, size)
    disc(cv, size / 2, size / 2 - 2, size * 0.4, color, sw=4)
    cv.add(f'<g transform="translate({size / 2:.0f},{size / 2 - 2:.0f})">{pictogram(picto, size * 0.22)}</g>')
    return cv


def preloader():
    cv = Canvas(160, 160)
    for k in range(8):
        a = math.radians(k * 45 - 90)
        svg.circle(cv, 80 + math.cos(a) * 52, 80 + math.sin(a) * 52, 8 + k * 1.2,
                   svg.mix("#ffe08a", "#ff8a3d", k / 7), sw=4)
    return cv


def tray(w=1000, h=150):
    cv = Canvas(w, h)
    svg.path(cv, svg.rounded_rect(8, 12, w - 16, h - 16, 30), fill="#000000", opacity=0.15)
    blob(cv, svg.rounded_rect(6, 6, w - 12, h - 16, 30), "#fff6e6", "#f0dfc0", 10, None, sw=5)
    return cv
