"""Sound effects and music synthesised from sines and filtered noise, written as 16-bit mono WAV with peaks
at -3 dBFS. Loops place every note or grain modulo the loop length, so the end runs into the start without
a seam."""

import math
import random
import struct
import wave

FX_RATE = 44100
MUSIC_RATE = 22050
PEAK = 10 ** (-3 / 20)


def _buf(seconds, rate):
    return [0.0] * int(seconds * rate)


def _add(buf, start, samples, wrap=False):
    n = len(buf)
    for i, v in enumerate(samples):
        j = start + i
        if wrap:
            buf[j % n] += v
        elif j < n:
            buf[j] += v


def _tone(freq, seconds, rate, attack=0.005, decay=8.0, partials=((1, 1.0),), glide=0.0, vibrato=0.0):
    """A tone with an exponential decay; glide bends the pitch by that factor over the note."""
    n = int(seconds * rate)
    out = [0.0] * n
    phases = [0.0] * len(partials)
    fade = max(1, int(0.004 * rate))
    for i in range(n):
        t = i / rate
        f = freq * (1 + glide * t / seconds) * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        rise = math.sin(0.5 * math.pi * t / attack) ** 2 if t < attack else 1.0  # no corner at the onset
        env = rise * math.exp(-decay * t)
        if i > n - fade:
            env *= math.sin(0.5 * math.pi * (n - i) / fade) ** 2
        v = 0.0
        for k, (mult, amp) in enumerate(partials):
            phases[k] += 2 * math.pi * f * mult / rate
            v += amp * math.sin(phases[k])
        out[i] = v * env
    return out


def _noise(seconds, rate, seed, lowpass=1.0, highpass=0.0, decay=0.0, attack=0.001, poles=1):
    """Noise through a one-pole (or cascaded) low-pass and an optional high-pass, with a soft start and end."""
    r = random.Random(seed)
    n = int(seconds * rate)
    out = [0.0] * n
    lps = [0.0] * poles
    hp_prev_in = hp = 0.0
    fade = max(1, int(0.003 * rate))
    for i in range(n):
        y = r.uniform(-1, 1)
        for k in range(poles):
            lps[k] += lowpass * (y - lps[k])
            y = lps[k]
        if highpass:
            hp = (1 - highpass) * (hp + y - hp_prev_in)
            hp_prev_in = y
            y = hp
        t = i / rate
        env = min(1.0, t / attack) * (math.exp(-decay * t) if decay else 1.0)
        if i > n - fade:
            env *= (n - i) / fade
        out[i] = y * env
    return out


def _finish(buf, fade_ms=6, rate=FX_RATE, loop=False):
    peak = max(abs(v) for v in buf) or 1.0
    g = PEAK / peak
    out = [v * g for v in buf]
    if not loop:
        f = int(fade_ms / 1000 * rate)
        for i in range(min(f, len(out))):
            out[-1 - i] *= i / f
    return out


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767)))) for v in samples))


# ---------------------------------------------------------------- effects


def click():
    buf = _buf(0.06, FX_RATE)
    _add(buf, 0, _tone(720, 0.06, FX_RATE, 0.001, 70, ((1, 1.0), (2, 0.2)), glide=-0.55))
    _add(buf, 0, [v * 0.15 for v in _noise(0.01, FX_RATE, 1, 0.3, decay=400)])
    return _finish(buf, 3), FX_RATE


def eating():
    buf = _buf(0.32, FX_RATE)
    for k, (at, dur) in enumerate(((0.0, 0.07), (0.05, 0.06), (0.1, 0.08), (0.16, 0.05))):
        _add(buf, int(at * FX_RATE), [v * (1 - k * 0.15) for v in _noise(dur, FX_RATE, 10 + k, 0.3, 0.08, decay=45, attack=0.003, poles=2)])
    munch = _tone(150, 0.13, FX_RATE, 0.02, 14, ((1, 1.0), (2, 0.35), (3, 0.1)), vibrato=0.04)
    _add(buf, int(0.185 * FX_RATE), [v * 0.5 for v in munch])
    return _finish(buf, 10), FX_RATE


def water():
    buf = _buf(1.1, FX_RATE)
    r = random.Random(3)
    _add(buf, 0, [v * 0.12 * math.sin(math.pi * i / 48510) for i, v in enumerate(_noise(1.1, FX_RATE, 4, 0.08))])
    t = 0.02
    while t < 0.95:
        f = r.uniform(420, 900)
        _add(buf, int(t * FX_RATE), [v * r.uniform(0.3, 0.6) for v in _tone(f, 0.09, FX_RATE, 0.004, 30, glide=0.9)])
        t += r.uniform(0.05, 0.12)
    return _finish(buf, 40), FX_RATE


def _chime(freq, seconds, rate, decay=5.0):
    return _tone(freq, seconds, rate, 0.003, decay, ((1, 1.0), (2.0, 0.35), (3.01, 0.12)))


def _midi(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def sparkle():
    buf = _buf(1.0, FX_RATE)
    for k, m in enumerate((84, 88, 91, 96, 100)):
        _add(buf, int(k * 0.07 * FX_RATE), [v * 0.5 for v in _chime(_midi(m), 0.6, FX_RATE, 7)])
    return _finish(buf, 60), FX_RATE


def daily_bonus():
    buf = _buf(1.7, FX_RATE)
    for k, m in enumerate((72, 76, 79, 84)):
        _add(buf, int(k * 0.12 * FX_RATE), [v * 0.5 for v in _chime(_midi(m), 0.5, FX_RATE, 6)])
    for m in (72, 76, 79, 84, 88):
        _add(buf, int(0.5 * FX_RATE), [v * 0.3 for v in _chime(_midi(m), 1.2, FX_RATE, 3)])
    for k, m in enumerate((96, 100, 103)):
        _add(buf, int((0.6 + k * 0.1) * FX_RATE), [v * 0.15 for v in _chime(_midi(m), 0.4, FX_RATE, 8)])
    return _finish(buf, 80), FX_RATE


def salt_pour_loop():
    """Many tiny grains of bright noise; each grain wraps around the loop end."""
    seconds = 2.0
    buf = _buf(seconds, FX_RATE)
    r = random.Random(7)
    for g in range(900):
        start = int(r.uniform(0, seconds) * FX_RATE)
        grain = _noise(0.006, FX_RATE, 100 + g, 0.35, 0.2, decay=500)
        _add(buf, start, [v * r.uniform(0.2, 1.0) for v in grain], wrap=True)
    _add(buf, 0, [v * 0.08 for v in _loop_noise(seconds, FX_RATE, 8, 0.3)], wrap=True)
    return _finish(buf, loop=True), FX_RATE


def _loop_noise(seconds, rate, seed, lowpass):
    """Filtered noise whose last 50 ms cross-fade into its start."""
    fade = int(0.05 * rate)
    n = int(seconds * rate)
    raw = _noise(seconds + 0.06, rate, seed, lowpass, poles=2)
    out = raw[:n]
    for i in range(fade):
        t = i / fade
        out[i] = raw[n + i] * (1 - t) + raw[i] * t
    return out


def blender_loop():
    seconds = 2.0
    n = int(seconds * FX_RATE)
    buf = [0.0] * n
    base = 110.0  # 220 whole cycles in two seconds
    wobble = 2.0  # the motor load sways twice a second, an integer number of times per loop
    for i in range(n):
        t = i / FX_RATE
        load = 1 + 0.12 * math.sin(2 * math.pi * wobble * t)
        v = 0.0
        for k in range(1, 7):
            v += math.sin(2 * math.pi * base * k * t) / (k * 1.4)
        buf[i] = v * 0.35 * load
    _add(buf, 0, [v * 0.6 for v in _loop_noise(seconds, FX_RATE, 9, 0.06)])
    return _finish(buf, loop=True), FX_RATE


# ---------------------------------------------------------------- feedback

# A soft plop per ingredient family: a low body that bends down, with a grain of noise on top that says
# what the family is made of.
PLOPS = {
    "leafy": dict(freq=520, glide=-0.45, noise=0.35, lowpass=0.5, highpass=0.3),
    "saucy": dict(freq=300, glide=-0.6, noise=0.15, lowpass=0.08, highpass=0.0),
    "meaty": dict(freq=180, glide=-0.4, noise=0.2, lowpass=0.12, highpass=0.0),
    "cheesy": dict(freq=420, glide=0.25, noise=0.05, lowpass=0.2, highpass=0.0),
    "crunchy": dict(freq=380, glide=-0.3, noise=0.6, lowpass=0.45, highpass=0.15),
}


def plop(family):
    p = PLOPS[family]
    buf = _buf(0.16, FX_RATE)
    _add(buf, 0, _tone(p["freq"], 0.16, FX_RATE, 0.003, 28, ((1, 1.0), (2, 0.15)), glide=p["glide"]))
    grain = _noise(0.05, FX_RATE, 70 + sorted(PLOPS).index(family), p["lowpass"], p["highpass"], decay=80, attack=0.002)
    _add(buf, 0, [v * p["noise"] for v in grain])
    return _finish(buf, 10), FX_RATE


def oil_glug():
    buf = _buf(0.45, FX_RATE)
    for k, (at, f) in enumerate(((0.0, 210), (0.13, 240), (0.25, 200))):
        _add(buf, int(at * FX_RATE), [v * (1 - 0.2 * k) for v in _tone(f, 0.14, FX_RATE, 0.01, 20, glide=0.8)])
    _add(buf, 0, [v * 0.1 for v in _noise(0.4, FX_RATE, 21, 0.05, decay=6)])
    return _finish(buf, 20), FX_RATE


def stove_click():
    buf = _buf(0.12, FX_RATE)
    _add(buf, 0, [v * 0.8 for v in _noise(0.015, FX_RATE, 31, 0.6, 0.4, decay=300)])
    _add(buf, int(0.05 * FX_RATE), [v * 0.6 for v in _noise(0.015, FX_RATE, 32, 0.5, 0.3, decay=300)])
    _add(buf, 0, [v * 0.3 for v in _tone(1400, 0.04, FX_RATE, 0.001, 90)])
    return _finish(buf, 5), FX_RATE


def sizzle_loop():
    """Crackles over a soft hiss; the game plays it softly, under the music."""
    seconds = 2.0
    buf = _buf(seconds, FX_RATE)
    r = random.Random(41)
    for g in range(260):
        start = int(r.uniform(0, seconds) * FX_RATE)
        crackle = _noise(0.004, FX_RATE, 400 + g, 0.7, 0.5, decay=900)
        _add(buf, start, [v * r.uniform(0.1, 0.6) for v in crackle], wrap=True)
    _add(buf, 0, [v * 0.5 for v in _loop_noise(seconds, FX_RATE, 42, 0.5)], wrap=True)
    return _finish(buf, loop=True), FX_RATE


def unlock_fanfare():
    """The padlock's clink, then three rising notes."""
    buf = _buf(1.2, FX_RATE)
    _add(buf, 0, [v * 0.5 for v in _chime(2600, 0.15, FX_RATE, 30)])
    _add(buf, int(0.03 * FX_RATE), [v * 0.3 for v in _noise(0.02, FX_RATE, 51, 0.7, 0.5, decay=250)])
    for k, m in enumerate((72, 76, 79)):
        length = 0.7 if k == 2 else 0.25
        _add(buf, int((0.18 + k * 0.16) * FX_RATE), [v * 0.55 for v in _chime(_midi(m), length, FX_RATE, 4)])
    return _finish(buf, 60), FX_RATE


def sip():
    buf = _buf(0.3, FX_RATE)
    slurp = _noise(0.22, FX_RATE, 61, 0.15, 0.05, attack=0.03)
    _add(buf, 0, [v * math.sin(math.pi * i / len(slurp)) for i, v in enumerate(slurp)])
    _add(buf, int(0.2 * FX_RATE), [v * 0.5 for v in _tone(600, 0.08, FX_RATE, 0.003, 40, glide=0.7)])
    return _finish(buf, 15), FX_RATE


def not_yet():
    """A soft "uh-uh" for a tap that cannot act yet: two low, round notes going down."""
    buf = _buf(0.24, FX_RATE)
    for k, f in enumerate((392, 330)):
        _add(buf, int(k * 0.11 * FX_RATE), [v * 0.8 for v in _tone(f, 0.11, FX_RATE, 0.006, 30, ((1, 1.0), (2, 0.1)))])
    return _finish(buf, 12), FX_RATE


def cheer():
    """Three rising notes and a little giggle."""
    buf = _buf(1.6, FX_RATE)
    for k, m in enumerate((67, 72, 76)):
        _add(buf, int(k * 0.14 * FX_RATE), [v * 0.5 for v in _chime(_midi(m), 0.5, FX_RATE, 5)])
    for m in (72, 76, 79, 84):
        _add(buf, int(0.42 * FX_RATE), [v * 0.25 for v in _chime(_midi(m), 0.8, FX_RATE, 3.5)])
    for k in range(5):
        f = 900 - 60 * k
        _add(buf, int((0.95 + k * 0.09) * FX_RATE), [v * 0.3 for v in _tone(f, 0.07, FX_RATE, 0.004, 25, vibrato=0.06)])
    return _finish(buf, 60), FX_RATE


# ---------------------------------------------------------------- music

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def _parse(line):
    """'C5:1 E5:.5 R:.5' -> [(midi or None, beats)]"""
    out = []
    for tok in line.split():
        name, beats = tok.split(":")
        if name == "R":
            out.append((None, float(beats)))
            continue
        pitch = NOTE[name[0]]
        rest = name[1:]
        if rest.startswith("#"):
            pitch += 1
            rest = rest[1:]
        elif rest.startswith("b"):
            pitch -= 1
            rest = rest[1:]
        out.append((12 * (int(rest) + 1) + pitch, float(beats)))
    return out


SONGS = {
    "music_menu": dict(
        bpm=112,
        lead="C5:1 E5:.5 G5:.5 A5:1 G5:1 F5:.5 E5:.5 D5:.5 E5:.5 C5:2 "
             "D5:1 F5:.5 A5:.5 G5:1 E5:1 D5:.5 C5:.5 D5:.5 E5:.5 G5:2 "
             "C5:1 E5:.5 G5:.5 A5:1 C6:1 B5:.5 A5:.5 G5:.5 E5:.5 F5:2 "
             "E5:.5 F5:.5 G5:1 D5:1 B4:1 C5:3 R:1",
        chords=["C3", "F3", "C3", "G3", "D3", "G3", "C3", "G3", "C3", "F3", "A2", "F3", "C3", "G3", "C3", "C3"],
        minor={"D3", "A2"},
    ),
    "music_game": dict(
        bpm=104,
        lead="G4:.5 B4:.5 D5:1 B4:.5 D5:.5 E5:1 D5:.5 B4:.5 A4:1 G4:1 R:1 "
             "A4:.5 C5:.5 E5:1 D5:.5 C5:.5 B4:1 A4:.5 B4:.5 G4:1 A4:1 R:1 "
             "G4:.5 B4:.5 D5:1 G5:1 F#5:.5 E5:.5 D5:1 E5:.5 D5:.5 B4:1 R:1 "
             "C5:.5 B4:.5 A4:1 D5:1 F#4:1 G4:3 R:1",
        chords=["G2", "G2", "D3", "G2", "A2", "D3", "E3", "D3", "G2", "E3", "C3", "G2", "C3", "D3", "G2", "G2"],
        minor={"A2", "E3"},
    ),
    "music_end": dict(
        bpm=120,
        lead="F5:.5 F5:.5 A5:.5 C6:.5 A5:1 F5:1 G5:.5 A5:.5 Bb5:.5 G5:.5 A5:2 "
             "C6:.5 Bb5:.5 A5:.5 G5:.5 F5:1 A5:1 G5:.5 F5:.5 E5:.5 G5:.5 F5:2 "
             "F5:.5 F5:.5 A5:.5 C6:.5 D6:1 C6:1 Bb5:.5 A5:.5 G5:.5 Bb5:.5 A5:2 "
             "C6:1 A5:.5 F5:.5 G5:1 E5:1 F5:3 R:1",
        chords=["F2", "F2", "C3", "F2", "Bb2", "F2", "C3", "F2", "F2", "D3", "Bb2", "C3", "Bb2", "C3", "F2", "F2"],
        minor={"D3"},
    ),
}


def music(name):
    song = SONGS[name]
    rate = MUSIC_RATE
    beat = 60.0 / song["bpm"]
    bars = len(song["chords"]) // 2  # two chords per bar
    seconds = bars * 4 * beat
    buf = [0.0] * int(seconds * rate)
    lead = _parse(song["lead"])
    if sum(b for _, b in lead) != bars * 4:
        raise ValueError(f"{name}: the melody does not fill {bars} bars")
    at = 0.0
    for midi, beats in lead:
        if midi is not None:
            note = _tone(_midi(midi), beats * beat * 1.1, rate, 0.01, 2.5, ((1, 1.0), (2, 0.25), (3, 0.12)))
            _add(buf, int(at * beat * rate), [v * 0.45 for v in note], wrap=True)
        at += beats
    for k, chord in enumerate(song["chords"]):
        root = _parse(chord + ":1")[0][0]
        start = k * 2 * beat
        _add(buf, int(start * rate), [v * 0.45 for v in _tone(_midi(root), 2 * beat, rate, 0.01, 1.8, ((1, 1.0), (2, 0.3)))],
             wrap=True)
        third = 3 if chord in song["minor"] else 4
        for step, off in enumerate((0, third, 7, 12)):
            note = _tone(_midi(root + 12 + off), beat * 0.6, rate, 0.005, 6, ((1, 1.0), (2, 0.2)))
            _add(buf, int((start + step * beat / 2) * rate), [v * 0.14 for v in note], wrap=True)
    for b in range(bars * 4):
        kick = _tone(90, 0.18, rate, 0.002, 22, glide=-0.5)
        _add(buf, int(b * beat * rate), [v * 0.35 for v in kick], wrap=True)
        hat = _noise(0.04, rate, 50 + b, 0.9, 0.7, decay=90)
        _add(buf, int((b + 0.5) * beat * rate), [v * 0.08 for v in hat], wrap=True)
    return _finish(buf, loop=True, rate=rate), rate


EFFECTS = {"click": click, "eating": eating, "water": water, "sparkle": sparkle, "daily_bonus": daily_bonus,
           "salt_pour_loop": salt_pour_loop, "blender_loop": blender_loop, "oil_glug": oil_glug,
           "stove_click": stove_click, "sizzle_loop": sizzle_loop, "unlock_fanfare": unlock_fanfare, "sip": sip,
           "cheer": cheer, "not_yet": not_yet}
EFFECTS.update({"plop_" + family: (lambda f=family: plop(f)) for family in PLOPS})


def render(name, path):
    samples, rate = EFFECTS[name]() if name in EFFECTS else music(name)
    write_wav(path, samples, rate)
