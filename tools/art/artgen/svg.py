"""Small SVG drawing kit shared by every picture: outlined flat shapes with a darker bottom shade and a light
top highlight, smooth outlines through point lists, and deterministic randomness."""

import math
import random
import re

OUTLINE = "#4a2c1d"
STROKE = 6


class Canvas:
    """Collects SVG elements for one picture; ids stay unique inside the document."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.parts = []
        self.defs = []
        self._next_id = 0

    def uid(self, prefix="i"):
        self._next_id += 1
        return f"{prefix}{self._next_id}"

    def add(self, text):
        self.parts.append(text)

    def define(self, text):
        self.defs.append(text)

    def document(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">{defs}{"".join(self.parts)}</svg>\n'
        )


def rng(key):
    """A random generator seeded from a text key, so every build draws the same picture."""
    seed = 0
    for ch in key:
        seed = (seed * 131 + ord(ch)) % 2_147_483_647
    return random.Random(seed)


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def smooth(points, closed=True, tension=1.0):
    """A Catmull-Rom spline through the points, as an SVG path."""
    n = len(points)
    if n < 3:
        return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    d = [f"M{fmt(points[0][0])},{fmt(points[0][1])}"]
    count = n if closed else n - 1
    for i in range(count):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[n - 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append(f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def polygon(points):
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z"


def ellipse_path(cx, cy, rx, ry):
    return (
        f"M{fmt(cx - rx)},{fmt(cy)} A{fmt(rx)},{fmt(ry)} 0 1 0 {fmt(cx + rx)},{fmt(cy)} "
        f"A{fmt(rx)},{fmt(ry)} 0 1 0 {fmt(cx - rx)},{fmt(cy)} Z"
    )


def rounded_rect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (
        f"M{fmt(x + r)},{fmt(y)} H{fmt(x + w - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w)},{fmt(y + r)} "
        f"V{fmt(y + h - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w - r)},{fmt(y + h)} H{fmt(x + r)} "
        f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x)},{fmt(y + h - r)} V{fmt(y + r)} "
        f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + r)},{fmt(y)} Z"
    )


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_path(cx, cy, s):
    """A chubby heart about 2*s wide centred on (cx, cy)."""
    return (
        f"M{fmt(cx)},{fmt(cy + s * 0.95)} "
        f"C{fmt(cx - s * 0.2)},{fmt(cy + s * 0.75)} {fmt(cx - s * 1.05)},{fmt(cy + s * 0.25)} "
        f"{fmt(cx - s * 1.0)},{fmt(cy - s * 0.3)} "
        f"C{fmt(cx - s * 0.95)},{fmt(cy - s * 0.95)} {fmt(cx - s * 0.2)},{fmt(cy - s * 1.0)} "
        f"{fmt(cx)},{fmt(cy - s * 0.45)} "
        f"C{fmt(cx + s * 0.2)},{fmt(cy - s * 1.0)} {fmt(cx + s * 0.95)},{fmt(cy - s * 0.95)} "
        f"{fmt(cx + s * 1.0)},{fmt(cy - s * 0.3)} "
        f"C{fmt(cx + s * 1.05)},{fmt(cy + s * 0.25)} {fmt(cx + s * 0.2)},{fmt(cy + s * 0.75)} "
        f"{fmt(cx)},{fmt(cy + s * 0.95)} Z"
    )


def mix(c1, c2, t):
    """Blend two #rrggbb colours; t = 0 gives c1."""
    a = [int(c1[i : i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def darker(c, t=0.25):
    return mix(c, "#3a1d10", t)


def lighter(c, t=0.45):
    return mix(c, "#ffffff", t)


def blob(cv, d, base, shade=None, shade_depth=0.0, highlight=None, sw=STROKE, outline=OUTLINE, extra=""):
    """One outlined object: base fill, a darker crescent along the bottom (the shape shifted up by
    shade_depth, clipped to itself), an optional highlight stroke (an open path) and the outline."""
    cid = cv.uid("c")
    cv.define(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
    g = [f'<path d="{d}" fill="{shade if shade else base}"/>']
    if shade and shade_depth:
        g.append(
            f'<g clip-path="url(#{cid})"><path d="{d}" fill="{base}" '
            f'transform="translate(0,{fmt(-shade_depth)})"/></g>'
        )
    if extra:
        g.append(f'<g clip-path="url(#{cid})">{extra}</g>')
    if highlight:
        g.append(
            f'<g clip-path="url(#{cid})"><path d="{highlight}" fill="none" stroke="#ffffff" '
            f'stroke-opacity="0.6" stroke-width="{fmt(max(3, sw * 0.8))}" stroke-linecap="round"/></g>'
        )
    if sw:
        g.append(
            f'<path d="{d}" fill="none" stroke="{outline}" stroke-width="{fmt(sw)}" '
            f'stroke-linejoin="round" stroke-linecap="round"/>'
        )
    cv.add("<g>" + "".join(g) + "</g>")


def edge_shape(top, bottom, closed_smooth=True):
    """A closed outline from a top edge (left to right) and a bottom edge (left to right)."""
    return smooth(top + list(reversed(bottom)), closed=closed_smooth)


def highlight_along(top, dy=9, start=0.15, end=0.6):
    n = len(top)
    i0, i1 = max(0, int(n * start)), max(int(n * start) + 2, int(n * end))
    seg = [(x, y + dy) for x, y in top[i0:i1]]
    return smooth(seg, closed=False)


def wave(x0, x1, y, amp, count, r=None, jitter=0.0, phase=0.0, samples_per=4):
    """Points of a wavy line from x0 to x1 around y."""
    n = max(2, count * samples_per)
    out = []
    for i in range(n + 1):
        t = i / n
        x = x0 + (x1 - x0) * t
        dy = amp * math.sin(phase + t * count * 2 * math.pi)
        if r and jitter:
            dy += r.uniform(-jitter, jitter)
        out.append((x, y + dy))
    return out


def zigzag(x0, x1, y, amp, count):
    out = []
    for i in range(count * 2 + 1):
        x = x0 + (x1 - x0) * i / (count * 2)
        out.append((x, y + (amp if i % 2 else -amp)))
    return out


def circle(cv, cx, cy, r, fill, sw=STROKE, outline=OUTLINE, opacity=1.0):
    stroke = f' stroke="{outline}" stroke-width="{fmt(sw)}"' if sw else ""
    op = f' opacity="{fmt(opacity)}"' if opacity != 1.0 else ""
    cv.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"{stroke}{op}/>')


def ellipse(cv, cx, cy, rx, ry, fill, sw=STROKE, outline=OUTLINE, rot=0, opacity=1.0):
    stroke = f' stroke="{outline}" stroke-width="{fmt(sw)}"' if sw else ""
    tr = f' transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})"' if rot else ""
    op = f' opacity="{fmt(opacity)}"' if opacity != 1.0 else ""
    cv.add(
        f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{fill}"{stroke}{tr}{op}/>'
    )


def line(cv, p0, p1, color, width, opacity=1.0):
    op = f' stroke-opacity="{fmt(opacity)}"' if opacity != 1.0 else ""
    cv.add(
        f'<line x1="{fmt(p0[0])}" y1="{fmt(p0[1])}" x2="{fmt(p1[0])}" y2="{fmt(p1[1])}" stroke="{color}" '
        f'stroke-width="{fmt(width)}" stroke-linecap="round"{op}/>'
    )


def path(cv, d, fill="none", stroke=None, width=0, opacity=1.0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{fmt(width)}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    op = f' opacity="{fmt(opacity)}"' if opacity != 1.0 else ""
    cv.add(f'<path d="{d}" fill="{fill}"{s}{op}{extra}/>')


def shaded_ellipse(cv, cx, cy, rx, ry, base, shade=None, sw=STROKE, rot=0, ring=None):
    """An outlined slice face: base, bottom shade, top highlight arc, optional inner ring colour."""
    shade = shade or darker(base, 0.22)
    d = ellipse_path(cx, cy, rx, ry)
    hl = (
        f"M{fmt(cx - rx * 0.55)},{fmt(cy - ry * 0.45)} "
        f"Q{fmt(cx - rx * 0.1)},{fmt(cy - ry * 0.85)} {fmt(cx + rx * 0.35)},{fmt(cy - ry * 0.6)}"
    )
    extra = ""
    if ring:
        extra = f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx * 0.72)}" ry="{fmt(ry * 0.72)}" fill="{ring}"/>'
    grp_open = f'<g transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})">' if rot else "<g>"
    cv.add(grp_open)
    blob(cv, d, base, shade, max(2.0, ry * 0.18), hl, sw=sw, extra=extra)
    cv.add("</g>")


def text(cv, x, y, s, size, fill="#ffffff", weight="bold", anchor="middle", stroke=None, sw=0):
    st = f' stroke="{stroke}" stroke-width="{fmt(sw)}" paint-order="stroke" stroke-linejoin="round"' if stroke else ""
    cv.add(
        f'<text x="{fmt(x)}" y="{fmt(y)}" font-family="DejaVu Sans" font-size="{fmt(size)}" '
        f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}"{st}>{s}</text>'
    )


def drop_shadow(cv, d, dx=0, dy=6, opacity=0.25):
    cv.add(f'<path d="{d}" fill="#000000" opacity="{fmt(opacity)}" transform="translate({fmt(dx)},{fmt(dy)})"/>')


def merge(cv, other, x=0, y=0, scale=1.0):
    """Copy another canvas into this one; its ids get a fresh prefix so they stay unique."""
    prefix = cv.uid("m") + "_"
    body = "".join(other.parts)
    defs = "".join(other.defs)

    def rename(s):
        s = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', s)
        return re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", s)

    cv.define(rename(defs))
    cv.add(f'<g transform="translate({fmt(x)},{fmt(y)}) scale({fmt(scale)})">{rename(body)}</g>')
