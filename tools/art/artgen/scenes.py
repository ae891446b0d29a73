"""Screen backgrounds, the menu title and mascot, the frying set (pan, oil, bottle, stove switch, flame), the
toppings table (plate, drinks, add-ons), the share picture and the promoted game's banner and video frames."""

import math

from . import food, svg, ui
from .svg import OUTLINE, Canvas, blob, darker, lighter, rng

W, H = 1280, 720


# ---------------------------------------------------------------- backgrounds


def _wall(cv, color, stripe=None):
    cv.add(f'<rect width="{W}" height="{H}" fill="{color}"/>')
    if stripe:
        for x in range(0, W, 80):
            cv.add(f'<rect x="{x}" y="0" width="40" height="{H}" fill="{stripe}" opacity="0.5"/>')


def _tiles(cv, y0, y1, color, grout):
    cv.add(f'<rect x="0" y="{y0}" width="{W}" height="{y1 - y0}" fill="{color}"/>')
    for y in range(y0, y1, 64):
        cv.add(f'<line x1="0" y1="{y}" x2="{W}" y2="{y}" stroke="{grout}" stroke-width="4"/>')
    for x in range(0, W, 64):
        cv.add(f'<line x1="{x}" y1="{y0}" x2="{x}" y2="{y1}" stroke="{grout}" stroke-width="4"/>')


def _counter(cv, y, color="#e8c79a", front="#d9ad78"):
    cv.add(f'<rect x="0" y="{y}" width="{W}" height="26" fill="{color}" stroke="{OUTLINE}" stroke-width="6"/>')
    cv.add(f'<rect x="-6" y="{y + 26}" width="{W + 12}" height="{H - y}" fill="{front}" stroke="{OUTLINE}" stroke-width="6"/>')
    for x in range(80, W, 320):
        cv.add(f'<rect x="{x}" y="{y + 60}" width="240" height="{H - y - 40}" rx="14" fill="none" stroke="{darker(front, 0.15)}" stroke-width="5"/>')
        cv.add(f'<rect x="{x + 100}" y="{y + 80}" width="40" height="10" rx="5" fill="{darker(front, 0.25)}"/>')


def _window(cv, x, y, w, h, sun=True):
    cv.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="18" fill="#cfeefc" stroke="{OUTLINE}" stroke-width="8"/>')
    if sun:
        svg.circle(cv, x + w * 0.3, y + h * 0.35, h * 0.16, "#ffe27a", sw=0)
    for cx, cy, s in ((x + w * 0.68, y + h * 0.3, 1.0), (x + w * 0.4, y + h * 0.7, 0.7)):
        for dx, dy, rr in ((-30, 6, 22), (0, 0, 30), (30, 6, 22)):
            svg.circle(cv, cx + dx * s, cy + dy * s, rr * s, "#ffffff", sw=0)
    cv.add(f'<line x1="{x + w / 2}" y1="{y}" x2="{x + w / 2}" y2="{y + h}" stroke="{OUTLINE}" stroke-width="8"/>')
    cv.add(f'<line x1="{x}" y1="{y + h / 2}" x2="{x + w}" y2="{y + h / 2}" stroke="{OUTLINE}" stroke-width="8"/>')


def _shelf(cv, x, y, w, items):
    cv.add(f'<rect x="{x}" y="{y}" width="{w}" height="16" rx="6" fill="#d9ad78" stroke="{OUTLINE}" stroke-width="5"/>')
    for i, (color, kind) in enumerate(items):
        cx = x + 40 + i * (w - 80) / max(1, len(items) - 1)
        if kind == "jar":
            cv.add(f'<rect x="{cx - 24}" y="{y - 60}" width="48" height="60" rx="10" fill="{color}" stroke="{OUTLINE}" stroke-width="5" opacity="0.85"/>')
            cv.add(f'<rect x="{cx - 26}" y="{y - 72}" width="52" height="16" rx="5" fill="#f2b45a" stroke="{OUTLINE}" stroke-width="5"/>')
        else:
            cv.add(f'<path d="M{cx - 30},{y} Q{cx - 34},{y - 56} {cx},{y - 56} Q{cx + 34},{y - 56} {cx + 30},{y} Z" fill="{color}" stroke="{OUTLINE}" stroke-width="5"/>')


def _bunting(cv, y=0, sag=40):
    colors = ["#f0504a", "#ffcc33", "#4cc25a", "#3aa0e8", "#f06ba8", "#9b6ddb"]
    svg.path(cv, f"M-10,{y + 10} Q{W / 2},{y + 10 + sag * 2} {W + 10},{y + 10}", stroke=OUTLINE, width=5)
    for k in range(18):
        t = (k + 0.5) / 18
        x = W * t
        top = y + 10 + sag * 2 * 2 * t * (1 - t)
        cv.add(f'<path d="M{x - 26:.0f},{top:.0f} L{x + 26:.0f},{top:.0f} L{x:.0f},{top + 48:.0f} Z" '
               f'fill="{svg.lighter(colors[k % 6], 0.35)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')


def _utensils(cv, x, y):
    cv.add(f'<rect x="{x - 10}" y="{y}" width="220" height="14" rx="7" fill="#c3ccd3" stroke="{OUTLINE}" stroke-width="5"/>')
    for k, kind in enumerate(("spatula", "ladle", "whisk")):
        cx = x + 30 + k * 75
        svg.line(cv, (cx, y + 14), (cx, y + 110), OUTLINE, 12)
        svg.line(cv, (cx, y + 14), (cx, y + 110), "#e8c79a", 6)
        if kind == "spatula":
            cv.add(f'<rect x="{cx - 22}" y="{y + 100}" width="44" height="54" rx="8" fill="#ff8a3d" stroke="{OUTLINE}" stroke-width="5"/>')
        elif kind == "ladle":
            cv.add(f'<path d="M{cx - 26},{y + 110} A26,26 0 0 0 {cx + 26},{y + 110} Z" fill="#3aa0e8" stroke="{OUTLINE}" stroke-width="5"/>')
        else:
            cv.add(f'<ellipse cx="{cx}" cy="{y + 134}" rx="18" ry="30" fill="none" stroke="{OUTLINE}" stroke-width="5"/>')
            cv.add(f'<ellipse cx="{cx}" cy="{y + 134}" rx="7" ry="30" fill="none" stroke="{OUTLINE}" stroke-width="4"/>')


def _plant(cv, x, y):
    for a in (-40, -15, 10, 35):
        rad = math.radians(a - 90)
        tip = (x + math.cos(rad) * 80, y - 40 + math.sin(rad) * 80)
        blob(cv, f"M{x},{y - 40} Q{(x + tip[0]) / 2 - 20:.0f},{(y - 40 + tip[1]) / 2:.0f} {tip[0]:.0f},{tip[1]:.0f} "
                 f"Q{(x + tip[0]) / 2 + 20:.0f},{(y - 40 + tip[1]) / 2:.0f} {x},{y - 40} Z", "#8fd46a", "#6cc04a", 4, None, sw=4)
    blob(cv, f"M{x - 40},{y - 50} L{x + 40},{y - 50} L{x + 30},{y} L{x - 30},{y} Z", "#ff9a6a", "#e8784a", 6, None, sw=5)


def background(screen):
    cv = Canvas(W, H)
    if screen == "menu":
        _wall(cv, "#fff3d6", "#ffeac0")
        _tiles(cv, 430, H, "#d8f0f4", "#b9dde4")
        _window(cv, 90, 110, 300, 230)
        _shelf(cv, 880, 250, 320, [("#f7b2b8", "jar"), ("#bfe3a0", "pot"), ("#ffe08a", "jar")])
        _counter(cv, 560)
        _plant(cv, 1120, 560)
        _bunting(cv)
    elif screen == "bread":
        _wall(cv, "#fdebdc")
        _shelf(cv, 120, 230, 420, [("#f2b45a", "pot"), ("#e89a38", "pot"), ("#b97a45", "pot")])
        _shelf(cv, 760, 230, 420, [("#8f4d22", "pot"), ("#f2b45a", "pot"), ("#e89a38", "pot")])
        _counter(cv, 520, "#f2d7b0", "#e6bf8c")
    elif screen == "shape":
        _wall(cv, "#eef7e4")
        _tiles(cv, 0, 380, "#e6f3d8", "#d1e8bc")
        _counter(cv, 380, "#e8c79a", "#d9ad78")
        board = svg.rounded_rect(190, 300, 900, 380, 60)
        svg.path(cv, board, fill="#000000", opacity=0.15, extra=' transform="translate(0,12)"')
        blob(cv, board, "#f3d9ad", "#e2bf86", 18, "M260,330 H700", sw=8)
        svg.circle(cv, 1040, 350, 18, "#e8c79a", sw=6)
        for x in range(260, 1040, 140):
            svg.path(cv, f"M{x},{420 + (x % 3) * 30} q40,-6 80,0", stroke="#e2bf86", width=5)
    elif screen == "frying":
        _wall(cv, "#eaf2f8")
        _tiles(cv, 0, 330, "#e1edf5", "#c9dbe8")
        cv.add(f'<rect x="-6" y="330" width="{W + 12}" height="{H - 320}" fill="#d5dde3" stroke="{OUTLINE}" stroke-width="6"/>')
        for cx in (640,):
            svg.ellipse(cv, cx, 520, 300, 120, "#b7c1c9", sw=6)
            svg.ellipse(cv, cx, 520, 220, 86, "#9aa5ae", sw=5)
            svg.ellipse(cv, cx, 520, 120, 46, "#7f8a93", sw=5)
        cv.add(f'<rect x="-6" y="{H - 80}" width="{W + 12}" height="90" fill="#c3ccd3" stroke="{OUTLINE}" stroke-width="6"/>')
        _utensils(cv, 960, 60)
        _window(cv, 80, 50, 240, 180)
    elif screen == "making":
        _wall(cv, "#fff0e0", "#ffe6cc")
        _window(cv, 960, 90, 260, 200)
        _shelf(cv, 60, 300, 260, [("#f7b2b8", "jar"), ("#ffe08a", "jar"), ("#bfe3a0", "jar")])
        _counter(cv, 600, "#e8c79a", "#d9ad78")
        _bunting(cv)
    else:  # toppings and eating: a table with a checked cloth
        _wall(cv, "#e9f5fb")
        _window(cv, 80, 90, 280, 210)
        _window(cv, 920, 90, 280, 210, sun=False)
        _bunting(cv, sag=30)
        cv.add(f'<rect x="-6" y="470" width="{W + 12}" height="{H - 460}" fill="#fde8e8" stroke="{OUTLINE}" stroke-width="6"/>')
        for x in range(0, W, 80):
            cv.add(f'<rect x="{x}" y="470" width="40" height="{H - 470}" fill="#f7b8b8" opacity="0.6"/>')
        for y in range(490, H, 80):
            cv.add(f'<rect x="0" y="{y}" width="{W}" height="40" fill="#f7b8b8" opacity="0.45"/>')
    return cv


# ---------------------------------------------------------------- mascot and title


def mascot(frame=0, size=360):
    """The burger mascot; frames bounce it and blink its eyes."""
    cv = Canvas(size, size)
    squash = [0, 6, 0, -6][frame % 4]
    blink = frame == 2
    wave_up = frame % 2 == 1
    cx = size / 2
    g = f'<g transform="translate({cx},{size - 30}) scale({1 + squash / 200:.3f},{1 - squash / 160:.3f}) translate({-cx},{-(size - 30)})">'
    cv.add(g)
    # feet and arms
    for dx in (-50, 50):
        svg.ellipse(cv, cx + dx, size - 34, 30, 16, "#f06ba8", sw=5)
    arm_l = f"M{cx - 130},{200} Q{cx - 165},{150 if wave_up else 215} {cx - 148},{110 if wave_up else 245}"
    arm_r = f"M{cx + 130},{200} Q{cx + 160},{225} {cx + 148},{255}"
    for a in (arm_l, arm_r):
        svg.path(cv, a, stroke=OUTLINE, width=18)
        svg.path(cv, a, stroke="#ffcc33", width=8)
    svg.circle(cv, cx - 148, 110 if wave_up else 245, 18, "#ffffff", sw=5)
    svg.circle(cv, cx + 148, 255, 18, "#ffffff", sw=5)
    # bottom bun, patty, cheese, lettuce, top bun
    blob(cv, svg.rounded_rect(cx - 130, 250, 260, 62, 30), "#f2b45a", "#d98c2b", 12, None)
    blob(cv, svg.rounded_rect(cx - 140, 212, 280, 52, 24), food.FRIED, "#5e2f18", 10, None)
    blob(cv, svg.polygon([(cx - 138, 206), (cx + 138, 206), (cx + 120, 236), (cx + 90, 214), (cx + 30, 240),
                          (cx - 20, 214), (cx - 90, 238), (cx - 120, 214)]), "#ffcc33", "#e6a817", 4, None, sw=5)
    lettuce = svg.smooth(svg.wave(cx - 150, cx + 150, 204, 9, 7) + [(cx + 140, 190), (cx - 140, 190)])
    blob(cv, lettuce, "#6cc04a", "#4f9a35", 5, None, sw=5)
    dome = svg.smooth([(cx - 148, 196), (cx - 140, 120), (cx - 80, 62), (cx, 48), (cx + 80, 62), (cx + 140, 120),
                       (cx + 148, 196)])
    blob(cv, dome, "#f2b45a", "#d98c2b", 18, svg.smooth([(cx - 110, 110), (cx - 70, 78), (cx - 20, 68)], False))
    r = rng("mascotseeds")
    for _ in range(9):
        x, y = cx + r.uniform(-110, 110), r.uniform(70, 110)
        svg.ellipse(cv, x, y, 8, 4.5, "#fff6dc", sw=2.5, rot=r.uniform(-30, 30))
    # face on the bun
    for dx in (-46, 46):
        if blink:
            svg.path(cv, f"M{cx + dx - 18},{150} Q{cx + dx},{160} {cx + dx + 18},{150}", stroke=OUTLINE, width=7)
        else:
            svg.ellipse(cv, cx + dx, 145, 20, 24, "#ffffff", sw=5)
            svg.circle(cv, cx + dx + 4, 150, 11, "#3a2418", sw=0)
            svg.circle(cv, cx + dx + 8, 144, 4, "#ffffff", sw=0)
    svg.ellipse(cv, cx - 86, 176, 16, 9, "#ff9aa8", sw=0, opacity=0.8)
    svg.ellipse(cv, cx + 86, 176, 16, 9, "#ff9aa8", sw=0, opacity=0.8)
    blob(cv, f"M{cx - 34},{170} Q{cx},{205} {cx + 34},{170} Z", "#c0392b", "#8e2a1e", 4, None, sw=5,
         extra=f'<ellipse cx="{cx}" cy="{190}" rx="14" ry="7" fill="#ff8a9a"/>')
    cv.add("</g>")
    return cv


def title():
    cv = Canvas(640, 220)
    cv.add('<g transform="rotate(-4 320 110)">')
    svg.text(cv, 320, 100, "Stack &amp;", 84, "#ffcc33", stroke=OUTLINE, sw=16)
    svg.text(cv, 320, 190, "Chomp!", 96, "#f06ba8", stroke=OUTLINE, sw=16)
    cv.add("</g>")
    return cv


# ---------------------------------------------------------------- frying set


def pan():
    cv = Canvas(620, 360)
    cx, cy = 260, 190
    handle = svg.rounded_rect(430, 160, 180, 44, 22)
    blob(cv, handle, "#3a3f45", "#24282c", 8, "M450,172 H580", sw=6)
    svg.ellipse(cv, cx, cy + 14, 250, 150, "#000000", sw=0, opacity=0.2)
    blob(cv, svg.ellipse_path(cx, cy, 250, 150), "#555c63", "#3a3f45", 20, None)
    blob(cv, svg.ellipse_path(cx, cy + 8, 214, 124), "#6d757c", "#5b6268", 6, None, sw=5)
    svg.path(cv, f"M{cx - 150},{cy - 60} Q{cx - 60},{cy - 110} {cx + 60},{cy - 100}", stroke="#ffffff", width=8, opacity=0.35)
    return cv


def oil():
    """A shiny golden puddle of oil, seen from above as it lies in the pan."""
    cv = Canvas(320, 200)
    r = rng("oil")
    rim = [(160 + math.cos(a) * (140 + r.uniform(-8, 8)), 100 + math.sin(a) * (78 + r.uniform(-6, 6)))
           for a in [k * math.pi / 8 for k in range(16)]]
    d = svg.smooth(rim)
    rings = "".join(f'<circle cx="{r.uniform(70, 250):.0f}" cy="{r.uniform(70, 140):.0f}" r="{r.uniform(5, 9):.0f}" '
                    f'fill="none" stroke="#fff3b0" stroke-width="3"/>' for _ in range(7))
    blob(cv, d, "#ffd84a", "#f5b82a", 8, None, sw=4, outline="#c98a1a", extra=rings)
    svg.ellipse(cv, 120, 74, 52, 14, "#ffffff", sw=0, rot=-8, opacity=0.65)
    svg.ellipse(cv, 214, 126, 22, 7, "#ffffff", sw=0, rot=-8, opacity=0.6)
    return cv


def oil_bottle():
    cv = Canvas(140, 280)
    neck = svg.rounded_rect(52, 30, 36, 70, 10)
    blob(cv, neck, "#ffe27a", "#f2b22a", 6, None, sw=5)
    body = svg.smooth([(52, 96), (88, 96), (118, 140), (118, 250), (100, 266), (40, 266), (22, 250), (22, 140)])
    blob(cv, body, "#ffd84a", "#e8a020", 14, "M36,150 V236", sw=6)
    blob(cv, svg.rounded_rect(46, 10, 48, 28, 8), "#4cc25a", "#3a9a45", 6, None, sw=5)
    blob(cv, svg.rounded_rect(34, 160, 72, 62, 14), "#ffffff", "#eeeeee", 4, None, sw=4)
    drop = "M70,172 Q88,196 80,206 Q70,216 60,206 Q52,196 70,172 Z"
    blob(cv, drop, "#ffb627", "#e8901a", 3, None, sw=3.5)
    return cv


def switch(on):
    cv = Canvas(130, 130)
    c = 65
    if on:
        svg.circle(cv, c, c, 60, "#ff8a3d", sw=0, opacity=0.45)
    svg.circle(cv, c, c + 4, 52, "#000000", sw=0, opacity=0.2)
    blob(cv, svg.ellipse_path(c, c, 52, 52), "#e6ecf0", "#c3ccd3", 6, None, sw=6)
    cv.add(f'<g transform="rotate({90 if on else 0} {c} {c})">')
    blob(cv, svg.rounded_rect(c - 14, c - 42, 28, 84, 14), "#f0504a" if on else "#8c9aa6",
         darker("#f0504a" if on else "#8c9aa6", 0.2), 6, None, sw=5)
    svg.circle(cv, c, c - 28, 6, "#ffffff", sw=0)
    cv.add("</g>")
    if on:
        svg.circle(cv, 112, 18, 10, "#ffcc33", sw=4)
    return cv


def flame(frame):
    cv = Canvas(240, 100)
    r = rng(f"flame{frame}")
    for i in range(7):
        x = 30 + i * 30
        hgt = 50 + 20 * math.sin(frame * 1.7 + i * 1.3) + r.uniform(-4, 4)
        d = f"M{x - 14},90 Q{x - 16},{90 - hgt * 0.5:.0f} {x},{90 - hgt:.0f} Q{x + 16},{90 - hgt * 0.5:.0f} {x + 14},90 Z"
        blob(cv, d, "#ff8a3d", "#f0504a", 6, None, sw=4)
        inner = f"M{x - 7},90 Q{x - 8},{90 - hgt * 0.3:.0f} {x},{90 - hgt * 0.55:.0f} Q{x + 8},{90 - hgt * 0.3:.0f} {x + 7},90 Z"
        svg.path(cv, inner, fill="#ffe27a")
    return cv


# ---------------------------------------------------------------- toppings table


def table_plate():
    cv = Canvas(640, 160)
    svg.ellipse(cv, 320, 96, 300, 52, "#000000", sw=0, opacity=0.15)
    blob(cv, svg.ellipse_path(320, 80, 306, 66), "#ffffff", "#e4ecf0", 10, "M120,50 Q320,22 520,50")
    svg.ellipse(cv, 320, 78, 220, 40, "none", sw=5, outline="#cfe3ee")
    return cv


def _glass(cv, liquid, top_y, extra=""):
    """A glass; with no liquid (None) it is drunk up, and `extra` (what floats in it) is left out too."""
    d = svg.polygon([(30, 70), (170, 70), (150, 300), (50, 300)])
    liq = f'<path d="{svg.polygon([(30, top_y), (170, top_y), (150, 300), (50, 300)])}" fill="{liquid}"/>'
    if liquid is None:
        liq = extra = ""
    shine = '<path d="M56,96 L70,280" stroke="#ffffff" stroke-width="10" stroke-opacity="0.55" stroke-linecap="round"/>'
    blob(cv, d, "#eaf6fb", "#d0e6ef", 0, None, extra=liq + extra + shine)


def drink(idx, full=True):
    """The drink in its glass; not `full`: the same glass drunk up, to show under the drink as it goes down."""
    cv = Canvas(200, 320)
    r = rng(f"drink{idx}")
    if idx == 0:  # cola with ice and a striped straw
        svg.path(cv, "M120,110 L150,8", stroke=OUTLINE, width=16)
        svg.path(cv, "M120,110 L150,8", stroke="#f0504a", width=9)
        ice = "".join(f'<rect x="{x}" y="{y}" width="36" height="32" rx="8" fill="#ffffff" opacity="0.7" stroke="#d0e6ef" stroke-width="3"/>'
                      for x, y in ((60, 102), (104, 118)))
        bubbles = "".join(f'<circle cx="{r.uniform(60, 140):.0f}" cy="{r.uniform(160, 280):.0f}" r="4" fill="#a0643c"/>' for _ in range(10))
        _glass(cv, "#6b3419" if full else None, 96, ice + bubbles)
    elif idx == 1:  # orange juice with a slice on the rim
        _glass(cv, "#ffa526" if full else None, 100)
        svg.circle(cv, 160, 74, 34, "#ff9a1e", sw=5)
        svg.circle(cv, 160, 74, 26, "#ffd27a", sw=0)
        for a in range(0, 360, 45):
            svg.line(cv, (160, 74), (160 + math.cos(math.radians(a)) * 24, 74 + math.sin(math.radians(a)) * 24), "#ff9a1e", 3)
    elif idx == 2:  # milkshake: cream, cherry, straw
        svg.path(cv, "M110,60 L128,6", stroke=OUTLINE, width=16)
        svg.path(cv, "M110,60 L128,6", stroke="#3aa0e8", width=9)
        _glass(cv, "#f7a8c4" if full else None, 80)
        if full:
            cream = svg.smooth([(26, 78), (40, 50), (70, 40), (100, 28), (130, 40), (160, 50), (174, 78)])
            blob(cv, cream, "#ffffff", "#f0e6ea", 6, None)
            svg.circle(cv, 100, 26, 14, "#e8283b", sw=5)
            svg.path(cv, "M100,14 Q104,0 116,-2", stroke=OUTLINE, width=4)
    else:  # water with lemon and bubbles
        bubbles = "".join(f'<circle cx="{r.uniform(60, 140):.0f}" cy="{r.uniform(140, 290):.0f}" r="{r.uniform(3, 6):.0f}" fill="#ffffff" opacity="0.8"/>'
                          for _ in range(12))
        _glass(cv, "#aee2f7" if full else None, 110, bubbles)
        if full:
            svg.ellipse(cv, 100, 200, 30, 22, "#fff06a", sw=4, opacity=0.9)
    return cv


def adon(idx):
    cv = Canvas(240, 200)
    r = rng(f"adon{idx}")
    if idx == 0:  # fries in a red box
        for i in range(9):
            x = 62 + i * 14
            blob(cv, svg.rounded_rect(x, 20 + (i % 3) * 10, 16, 110, 4), "#ffd23f", "#e8a820", 6, None, sw=4)
        box = "M40,90 L200,90 L182,192 L58,192 Z"
        blob(cv, box, "#f0504a", "#c0392b", 10, "M56,104 H180")
        cv.add('<path d="M92,130 Q120,156 148,130" fill="none" stroke="#ffcc33" stroke-width="9" stroke-linecap="round"/>')
    elif idx == 1:  # onion rings stack
        svg.ellipse(cv, 120, 178, 104, 18, "#ffffff", sw=5)
        for k, (x, y) in enumerate(((84, 150), (156, 150), (120, 112), (120, 70))):
            food._ring(cv, x, y, 46, 26, "#e8a83c", 0.5, None, sw=5, rot=(-8 if k % 2 else 6))
    elif idx == 2:  # salad bowl
        for x, y, c in ((70, 78, "#6cc04a"), (120, 62, "#4f9a35"), (170, 80, "#6cc04a"), (100, 84, "#a6d64b")):
            svg.circle(cv, x, y, 36, c, sw=5)
        svg.circle(cv, 140, 84, 16, "#e8483b", sw=4)
        svg.circle(cv, 92, 66, 12, "#e8483b", sw=4)
        blob(cv, "M20,96 L220,96 Q214,188 120,192 Q26,188 20,96 Z", "#7fc6e8", "#5aa8cf", 10, "M44,110 H170")
    else:  # nuggets in a basket with dip
        basket = "M30,100 L210,100 L190,190 L50,190 Z"
        for x, y in ((70, 92), (112, 80), (156, 92), (92, 60), (138, 60)):
            pts = [(x + math.cos(a) * 30 * r.uniform(0.85, 1.1), y + math.sin(a) * 22 * r.uniform(0.85, 1.1))
                   for a in [k * math.pi / 4 for k in range(8)]]
            blob(cv, svg.smooth(pts), "#e0a040", "#b9742a", 5, None, sw=5,
                 extra=food._specks(r, 240, y - 16, y + 14, "#f6cf7a", 6, 3))
        blob(cv, basket, "#f2b45a", "#d98c2b", 10, None,
             extra="".join(f'<line x1="{x}" y1="100" x2="{x + 8}" y2="190" stroke="#d98c2b" stroke-width="5"/>' for x in range(60, 200, 30)))
        svg.ellipse(cv, 206, 170, 28, 18, "#d7261e", sw=5)
    return cv


# ---------------------------------------------------------------- share picture and promoted game


def share_texture():
    cv = Canvas(1024, 512)
    cv.add('<rect width="1024" height="512" fill="#fff3d6"/>')
    for k in range(12):
        a = math.radians(k * 30)
        cv.add(f'<path d="M300,300 L{300 + math.cos(a) * 900:.0f},{300 + math.sin(a) * 900:.0f} '
               f'L{300 + math.cos(a + 0.26) * 900:.0f},{300 + math.sin(a + 0.26) * 900:.0f} Z" fill="#ffe6a8"/>')
    svg.merge(cv, mascot(1), 100, 110, 1.1)
    svg.merge(cv, title(), 480, 120, 0.85)
    return cv


def _taco(cv, cx, cy, s=1.0, rot=0.0, filled=3):
    """A taco seen from the side: a folded shell with up to three fillings peeking out."""
    cv.add(f'<g transform="translate({cx:.1f},{cy:.1f}) rotate({rot:.1f}) scale({s:.3f})">')
    # back to front; the meat goes in first, the lettuce last
    fillings = [("#6cc04a", 46, -40), ("#e8483b", 38, -26), ("#8a4b2a", 42, -12)]
    for color, rx, dy in fillings[3 - filled :]:
        d = svg.smooth(svg.wave(-rx - 30, rx + 30, dy - 10, 6, 4) + [(rx + 20, dy + 14), (-rx - 20, dy + 14)])
        blob(cv, d, color, darker(color, 0.2), 4, None, sw=5)
    shell = "M-90,-10 A90,80 0 0 0 90,-10 Z"
    blob(cv, shell, "#ffcc33", "#e6a817", 10, "M-62,14 Q-40,44 0,50", sw=6,
         extra="".join(f'<circle cx="{x}" cy="{y}" r="4" fill="#e6a817"/>' for x, y in ((-40, 20), (10, 40), (44, 16), (-10, 10))))
    cv.add("</g>")


def promo_banner():
    """The banner of our promoted game, Taco Tumble."""
    cv = Canvas(600, 150)
    cv.add('<rect width="600" height="150" fill="#fff1c9"/>')
    for x in range(-40, 640, 60):
        cv.add(f'<rect x="{x}" y="0" width="26" height="150" fill="#ffe49a" transform="skewX(-20)"/>')
    _taco(cv, 92, 86, 0.72, -10)
    svg.text(cv, 318, 90, "Taco Tumble", 46, "#ffffff", stroke=OUTLINE, sw=9)
    # A store-style "Get" label: nothing like the game's own green play and next discs.
    cv.add('<rect x="486" y="52" width="96" height="46" rx="10" fill="#2f3b48"/>')
    svg.text(cv, 534, 84, "GET", 24, "#ffffff")
    cv.add(f'<rect x="3" y="3" width="594" height="144" rx="20" fill="none" stroke="{OUTLINE}" stroke-width="6"/>')
    return cv


def promo_frame(i, count):
    """One frame of the promoted game's short video: a taco tumbles in, lands, and fills up."""
    cv = Canvas(640, 360)
    cv.add('<rect width="640" height="360" fill="#fff1c9"/>')
    t = i / count
    for k in range(10):
        x = (k * 90 + t * 180) % 720 - 40
        cv.add(f'<circle cx="{x:.0f}" cy="{40 + (k % 3) * 26}" r="10" fill="#ffffff" opacity="0.7"/>')
    cv.add('<rect x="0" y="300" width="640" height="60" fill="#e8c79a"/>')
    fall = min(1.0, t / 0.35)
    y = 250 - 330 * (1 - fall) ** 2
    rot = 360 * (1 - fall)
    bounce = 10 * math.sin(min(1.0, max(0.0, (t - 0.35) / 0.15)) * math.pi)
    filled = 0 if t < 0.45 else 1 if t < 0.6 else 2 if t < 0.75 else 3
    _taco(cv, 320, y - bounce, 1.3, rot, filled)
    if t > 0.8:
        svg.text(cv, 320, 80, "Taco Tumble", 56, "#ffffff", stroke=OUTLINE, sw=10)
    return cv
