"""The grown-ups' screens (parental gate, parents' area) and the ad mark: calm slate panels and keys with
plain text, nothing of the game's own colours or shapes."""

from . import svg
from .svg import Canvas

SLATE = "#3b4652"
PAPER = "#f4f6f8"
KEY = "#ffffff"
BLUE = "#3a6ea5"
GREY = "#b8c0c8"
AD_GREY = "#3a3a3a"


def _shadowed(cv, x, y, w, h, r, fill, stroke=SLATE, sw=4):
    svg.path(cv, svg.rounded_rect(x + 2, y + 6, w, h, r), fill="#000000", opacity=0.18)
    cv.add(f'<path d="{svg.rounded_rect(x, y, w, h, r)}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>')


def panel(w=960, h=620):
    cv = Canvas(w, h)
    _shadowed(cv, 8, 6, w - 16, h - 18, 28, PAPER)
    return cv


def key(size=100):
    cv = Canvas(size, size)
    _shadowed(cv, 4, 3, size - 8, size - 12, 18, KEY)
    svg.line(cv, (16, size - 16), (size - 16, size - 16), "#dde2e7", 5)
    return cv


def close(size=96):
    cv = Canvas(size, size)
    c = size / 2
    svg.circle(cv, c + 1, c + 4, size * 0.42, "#000000", sw=0, opacity=0.18)
    svg.circle(cv, c, c, size * 0.42, SLATE, sw=0)
    s = size * 0.17
    cv.add(f'<path d="M{c - s:.1f},{c - s:.1f} L{c + s:.1f},{c + s:.1f} M{c + s:.1f},{c - s:.1f} L{c - s:.1f},{c + s:.1f}" '
           f'fill="none" stroke="#ffffff" stroke-width="{size * 0.09:.1f}" stroke-linecap="round"/>')
    return cv


def switch(on, w=120, h=64):
    cv = Canvas(w, h)
    _shadowed(cv, 4, 4, w - 8, h - 14, (h - 14) / 2, BLUE if on else GREY, sw=3)
    r = (h - 14) / 2 - 6
    cx = w - 10 - r if on else 10 + r
    svg.circle(cv, cx, 4 + (h - 14) / 2, r, "#ffffff", sw=0)
    return cv


def wide_button(w=360, h=84):
    cv = Canvas(w, h)
    _shadowed(cv, 4, 4, w - 8, h - 14, 16, BLUE, sw=3)
    return cv


def parents_icon(size=80):
    """A small padlock on a slate disc: for the grown-ups, not an invitation to the child."""
    cv = Canvas(size, size)
    c = size / 2
    svg.circle(cv, c, c + 2, size * 0.42, "#000000", sw=0, opacity=0.15)
    svg.circle(cv, c, c, size * 0.42, "#5b6670", sw=0)
    cv.add(f'<path d="M{c - 9:.1f},{c - 2:.1f} V{c - 9:.1f} A9,9 0 0 1 {c + 9:.1f},{c - 9:.1f} V{c - 2:.1f}" '
           f'fill="none" stroke="#ffffff" stroke-width="5"/>')
    cv.add(f'<rect x="{c - 14:.1f}" y="{c - 3:.1f}" width="28" height="22" rx="4" fill="#ffffff"/>')
    return cv


def ad_tag(w=40, h=24):
    cv = Canvas(w, h)
    cv.add(f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="7" fill="{AD_GREY}"/>')
    svg.text(cv, w / 2, h / 2 + 5.5, "Ad", 15, "#ffffff")
    return cv


def lock(size=140):
    """The gate while it is shut: a big closed padlock, no words."""
    cv = Canvas(size, size)
    c = size / 2
    s = size / 80
    cv.add(f'<path d="M{c - 20 * s:.1f},{c:.1f} V{c - 16 * s:.1f} A{20 * s:.1f},{20 * s:.1f} 0 0 1 '
           f'{c + 20 * s:.1f},{c - 16 * s:.1f} V{c:.1f}" fill="none" stroke="{SLATE}" stroke-width="{9 * s:.1f}"/>')
    cv.add(f'<rect x="{c - 30 * s:.1f}" y="{c - 4 * s:.1f}" width="{60 * s:.1f}" height="{44 * s:.1f}" '
           f'rx="{8 * s:.1f}" fill="{SLATE}"/>')
    svg.circle(cv, c, c + 14 * s, 6 * s, "#ffffff", sw=0)
    return cv


def ring(size=240, width=16):
    """The time a lock has left, drawn as a ring that shrinks towards the padlock."""
    cv = Canvas(size, size)
    c = size / 2
    cv.add(f'<circle cx="{c}" cy="{c}" r="{c - width / 2 - 2}" fill="none" stroke="{BLUE}" '
           f'stroke-width="{width}"/>')
    return cv
