"""Effects: smoke puffs, the hint pointer, particles, sparkles, confetti and the bite brush of the eating
screen."""

import math

from . import svg
from .svg import OUTLINE, Canvas, blob, rng


def smoke(frame=None, size=220):
    """A soft puff; animation frames rise, grow and fade."""
    cv = Canvas(size, size)
    t = 0.0 if frame is None else frame / 5
    c = size / 2
    grow = 0.7 + 0.4 * t
    lift = 20 - 40 * t
    alpha = 0.85 - 0.55 * t
    cv.add(f'<g opacity="{alpha:.2f}" transform="translate({c},{c + lift:.0f}) scale({grow:.2f}) translate({-c},{-c})">')
    puffs = [(-40, 20, 40), (0, 0, 52), (40, 18, 42), (-14, -36, 36), (26, -30, 32)]
    for dx, dy, r in puffs:
        svg.circle(cv, c + dx, c + dy, r + 4, "#b9c2c9", sw=0)
    for dx, dy, r in puffs:
        svg.circle(cv, c + dx, c + dy - 3, r, "#f4f7f9", sw=0)
    cv.add("</g>")
    return cv


def pointer():
    """A friendly hand pointing down at what to tap."""
    cv = Canvas(120, 150)
    hand = svg.smooth([(44, 140), (40, 100), (22, 78), (26, 66), (42, 72), (44, 40), (46, 14), (58, 8), (66, 16),
                       (66, 48), (78, 46), (90, 52), (102, 58), (106, 76), (100, 110), (88, 140)])
    cv.add('<g transform="rotate(180 60 75)">')
    blob(cv, hand, "#ffd9b8", "#f0b48a", 6, "M52,20 V44", sw=6)
    blob(cv, svg.rounded_rect(38, 126, 56, 22, 8), "#3aa0e8", "#2a80c0", 4, None, sw=5)
    cv.add("</g>")
    return cv


def particle_star():
    cv = Canvas(48, 48)
    blob(cv, svg.smooth(svg.star_points(24, 25, 21, 10), tension=0.4), "#ffcc33", "#f0a020", 3, None, sw=3)
    return cv


def particle_dot():
    cv = Canvas(24, 24)
    svg.circle(cv, 12, 12, 9, "#ffffff", sw=3, outline="#ffcc33")
    return cv


def sparkle_shape(cv, cx, cy, s, color="#ffffff", outline="#ffcc33"):
    d = (f"M{cx},{cy - s} Q{cx + s * 0.18},{cy - s * 0.18} {cx + s},{cy} Q{cx + s * 0.18},{cy + s * 0.18} {cx},{cy + s} "
         f"Q{cx - s * 0.18},{cy + s * 0.18} {cx - s},{cy} Q{cx - s * 0.18},{cy - s * 0.18} {cx},{cy - s} Z")
    cv.add(f'<path d="{d}" fill="{color}" stroke="{outline}" stroke-width="{max(2, s * 0.12):.1f}" stroke-linejoin="round"/>')


def sparkle(frame=None):
    if frame is None:
        cv = Canvas(64, 64)
        sparkle_shape(cv, 32, 32, 28)
        return cv
    cv = Canvas(128, 128)
    s = [12, 30, 50, 40, 24, 8][frame]
    sparkle_shape(cv, 64, 64, s)
    sparkle_shape(cv, 30, 34, s * 0.4, "#fff3a0")
    sparkle_shape(cv, 100, 96, s * 0.35, "#ffd0e4", "#f06ba8")
    return cv


CONFETTI = ["#f0504a", "#ffcc33", "#4cc25a", "#3aa0e8", "#9b6ddb", "#f06ba8"]


def confetti(idx):
    cv = Canvas(32, 32)
    col = CONFETTI[idx]
    kind = idx % 6
    if kind == 0:
        cv.add(f'<rect x="8" y="11" width="16" height="10" rx="2" fill="{col}" transform="rotate(25 16 16)"/>')
    elif kind == 1:
        svg.circle(cv, 16, 16, 8, col, sw=0)
    elif kind == 2:
        cv.add(f'<path d="M16,6 L26,24 L6,24 Z" fill="{col}" stroke-linejoin="round"/>')
    elif kind == 3:
        cv.add(f'<path d="{svg.polygon(svg.star_points(16, 17, 11, 5))}" fill="{col}"/>')
    elif kind == 4:
        svg.path(cv, "M6,18 Q11,8 16,16 T26,14", stroke=col, width=5)
    else:
        cv.add(f'<path d="{svg.heart_path(16, 16, 10)}" fill="{col}"/>')
    return cv


def bite(size=140):
    """The bite brush: an opaque disc whose edge is a ring of tooth marks; transparent outside."""
    cv = Canvas(size, size)
    c = size / 2
    r = size * 0.40
    teeth = 14
    pts = []
    for k in range(teeth * 6):
        a = 2 * math.pi * k / (teeth * 6)
        phase = (k % 6) / 6
        bump = math.sin(phase * math.pi) * size * 0.05
        pts.append((c + math.cos(a) * (r + bump), c + math.sin(a) * (r + bump)))
    cv.add(f'<path d="{svg.smooth(pts)}" fill="#ffffff"/>')
    return cv
