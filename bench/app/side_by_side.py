#!/usr/bin/env python3
"""Builds of the game and its peers side by side, each in its own Xvfb without a GPU and pinned to two cores
(PIN, default 6,7): the time to the first pixels on screen (warm, and cold after the files it maps are
dropped from the page cache), CPU while idle (in all and by thread) and resident memory, and the game's idle
road (game_perf --idle-script) screen by screen. CPU is the run time of every thread of the process tree
(/proc/*/task/*/schedstat), not wall time; memory is VmRSS over the tree. Needs Xvfb and taskset."""
import ctypes, os, subprocess, sys, time, json, glob, signal, shutil

X = ctypes.cdll.LoadLibrary('libX11.so.6')
X.XOpenDisplay.restype = ctypes.c_void_p; X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong; X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XFree.argtypes = [ctypes.c_void_p]
W, H = 1280, 720
CPUS = os.environ.get('PIN', '6,7')

def start_xvfb(n):
    p = subprocess.Popen(['Xvfb', ':%d' % n, '-screen', '0', '%dx%dx24' % (W, H), '-br', '-nolisten', 'tcp'],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists('/tmp/.X11-unix/X%d' % n): break
        time.sleep(0.02)
    time.sleep(0.2)
    d = X.XOpenDisplay((':%d' % n).encode())
    return p, d

def lit(d):
    img = X.XGetImage(d, X.XDefaultRootWindow(d), 0, 0, W, H, 0xFFFFFFFF, 2)
    if not img: return False
    data = ctypes.c_void_p.from_address(img + 16).value
    raw = ctypes.string_at(data, W * H * 4)
    X.XFree(data); X.XFree(img)
    return raw.count(0) < len(raw) - W * H  # beyond the padding byte of every pixel

def tree(pid):
    kids = {}
    for st in glob.glob('/proc/[0-9]*/stat'):
        try:
            f = open(st).read(); r = f.rindex(')'); ppid = int(f[r + 2:].split()[1])
            kids.setdefault(ppid, []).append(int(st.split('/')[2]))
        except Exception: pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop(); out.append(p); todo += kids.get(p, [])
    return out

def cpu_ns(pid):
    n = 0
    for p in tree(pid):
        for t in glob.glob('/proc/%d/task/*/schedstat' % p):
            try: n += int(open(t).read().split()[0])
            except Exception: pass
    return n

def cpu_ns_by_thread(pid):
    """Run time by thread name (the main thread has the program's name; SDL's mixer is SDLAudioP2)."""
    out = {}
    for p in tree(pid):
        for t in glob.glob('/proc/%d/task/*' % p):
            try:
                name = open(t + '/comm').read().strip()
                out[name] = out.get(name, 0) + int(open(t + '/schedstat').read().split()[0])
            except Exception: pass
    return out

def rss_kb(pid):
    n = 0
    for p in tree(pid):
        try:
            for line in open('/proc/%d/status' % p):
                if line.startswith('VmRSS:'): n += int(line.split()[1])
        except Exception: pass
    return n

def mapped_files(pid):
    files = set()
    for p in tree(pid):
        try:
            for line in open('/proc/%d/maps' % p):
                parts = line.split()
                if len(parts) >= 6 and parts[5].startswith('/') and os.path.isfile(parts[5]): files.add(parts[5])
        except Exception: pass
    return files

def drop(files):
    for f in files:
        try:
            fd = os.open(f, os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED); os.close(fd)
        except Exception: pass

def files_under(paths):
    out = set()
    for p in paths:
        if os.path.isfile(p): out.add(p)
        for root, _, names in os.walk(p):
            for n in names: out.add(os.path.join(root, n))
    return out

def stop(proc):
    for p in reversed(tree(proc.pid)):
        try: os.kill(p, signal.SIGTERM)
        except Exception: pass
    try: proc.wait(5)
    except Exception:
        for p in tree(proc.pid):
            try: os.kill(p, signal.SIGKILL)
            except Exception: pass
        proc.wait()

def launch(cmd, disp, env_extra, cwd=None, cpus=None):
    env = dict(os.environ, DISPLAY=':%d' % disp, SDL_AUDIODRIVER='dummy', XDG_RUNTIME_DIR='/tmp')
    env.pop('SDL_VIDEODRIVER', None); env.update(env_extra)
    return subprocess.Popen(['taskset', '-c', cpus or CPUS] + cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)

def startup(cmd, env_extra, disp, cold_files=None, idle_after=0, idle_for=0, prepare=None, cpus=None):
    """First pixels (ms after launch), then the CPU share over idle_for seconds from idle_after on."""
    xv, d = start_xvfb(disp)
    try:
        if prepare: prepare()
        if cold_files: drop(cold_files)
        t0 = time.monotonic(); proc = launch(cmd, disp, env_extra, cpus=cpus)
        first = None
        while time.monotonic() - t0 < 60:
            if lit(d): first = (time.monotonic() - t0) * 1000; break
            if proc.poll() is not None: break
            time.sleep(0.005)
        res = {'first_ms': first}
        if idle_for > 0:
            time.sleep(max(0, idle_after - (time.monotonic() - t0)))
            c0, t0, w0 = cpu_ns(proc.pid), cpu_ns_by_thread(proc.pid), time.monotonic()
            time.sleep(idle_for)
            c1, t1, w1 = cpu_ns(proc.pid), cpu_ns_by_thread(proc.pid), time.monotonic()
            if proc.poll() is not None:  # a process that ended reads as 0 % idle: no figure at all
                raise SystemExit('%s ended with status %s before its idle spell was measured' %
                                 (cmd[0], proc.returncode))
            res['idle_pct'] = (c1 - c0) / 1e9 / (w1 - w0) * 100
            res['idle_pct_by_thread'] = {n: round((ns - t0.get(n, 0)) / 1e9 / (w1 - w0) * 100, 3)
                                         for n, ns in t1.items() if ns > t0.get(n, 0)}
            res['rss_kb'] = rss_kb(proc.pid)
            res['files'] = sorted(mapped_files(proc.pid))
        stop(proc)
        return res
    finally:
        xv.terminate(); xv.wait()

def idle_road(binary, env_extra, disp, script, seconds, data, shots, seed, settings, hand_wait=4.5, cpus=None):
    """The idle road of game_perf --idle-script: CPU share of each spell, timed from its shot."""
    shutil.rmtree(data, ignore_errors=True); shutil.rmtree(shots, ignore_errors=True); os.makedirs(shots)
    shutil.copytree(seed, data)
    xv, d = start_xvfb(disp)
    spells = {}
    try:
        proc = launch([binary, '--data-dir', data, '--settings', settings, '--script', script,
                       '--screenshots', shots], disp, env_extra, cpus=cpus)
        seen, pending = set(), []
        while proc.poll() is None:
            now = time.monotonic()
            for f in os.listdir(shots):
                if f not in seen:
                    seen.add(f); name = f.split('-', 1)[1].rsplit('.', 1)[0]
                    start = now + (0.3 if name == 'biting' else hand_wait)
                    pending.append([name, start, start + seconds, None])
            for s in pending:
                if s[3] is None and now >= s[1]: s[3] = (cpu_ns(proc.pid), now)
                elif s[3] is not None and len(s) == 4 and now >= s[2]:
                    c = cpu_ns(proc.pid); spells[s[0]] = (c - s[3][0]) / 1e9 / (now - s[3][1]) * 100; s.append(1)
                    if s[0] == 'menu': spells['menu_rss_kb'] = rss_kb(proc.pid)
            time.sleep(0.01)
        if proc.returncode != 0:
            raise SystemExit('%s ended with status %s during its idle road' % (binary, proc.returncode))
    finally:
        xv.terminate(); xv.wait()
    return spells

def at_once(jobs):
    """Runs the functions each in its own thread and returns their results in order."""
    import threading
    out = [None] * len(jobs)
    def run(i): out[i] = jobs[i]()
    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(jobs))]
    for t in threads: t.start()
    for t in threads: t.join()
    return out

def together(args, games, work, save, load):
    pins = args.together.split()
    names = list(games)
    for rnd in range(args.rounds):
        cpus = pins if rnd % 2 == 0 else pins[::-1]
        for drv in ['', 'software']:
            env = {'SDL_RENDER_DRIVER': drv} if drv else {}
            def menu(i):
                build, seed = games[names[i]]; data = os.path.join(work, 'data-%d' % i)
                def prep(): shutil.rmtree(data, ignore_errors=True); shutil.copytree(seed, data)
                cmd = [build + '/app/stackchomp', '--data-dir', data, '--settings', args.settings]
                return lambda: startup(cmd, env, 94 + i, idle_after=7, idle_for=8, prepare=prep, cpus=cpus[i])
            l0 = load()
            for i, w in enumerate(at_once([menu(i) for i in range(len(names))])):
                save({'who': names[i], 'driver': drv or 'default', 'round': rnd, 'cpus': cpus[i], 'together': True,
                      'idle_menu_pct': w['idle_pct'], 'idle_menu_pct_by_thread': w['idle_pct_by_thread'],
                      'rss_kb': w['rss_kb'], 'load': [l0, load()]})
            if args.road:
                def road(i):
                    build, seed = games[names[i]]
                    return lambda: idle_road(build + '/app/stackchomp', env, 96 + i, args.road, args.road_seconds,
                                             os.path.join(work, 'road-%d' % i), os.path.join(work, 'shots-%d' % i),
                                             seed, settings=args.road_settings, cpus=cpus[i])
                l0 = load()
                for i, spells in enumerate(at_once([road(i) for i in range(len(names))])):
                    save({'who': names[i], 'driver': drv or 'default', 'round': rnd, 'cpus': cpus[i],
                          'together': True, 'road': spells, 'load': [l0, load()]})

def main():
    import argparse
    a = argparse.ArgumentParser(description=__doc__)
    a.add_argument('--game', action='append', default=[], metavar='NAME=BUILD:SEED',
                   help='a build folder of the game and a data folder an autoplay run of it left')
    a.add_argument('--settings', required=True, help='settings for the game (the mediation server at a closed port)')
    a.add_argument('--road', help='game_perf --idle-script output; its settings must turn ads off (--road-settings)')
    a.add_argument('--road-settings')
    a.add_argument('--road-seconds', type=float, default=4)
    a.add_argument('--peers', action='store_true', help='Tux Paint, GCompris and SuperTux as Debian installs them')
    a.add_argument('--rounds', type=int, default=3)
    a.add_argument('--out', required=True, help='JSON file of every figure')
    a.add_argument('--together', metavar='PINS',
                   help='two games idle and play the road at the same time, on these two core sets ("6,7 8,9", '
                        'swapped every round), so the machine\'s load falls on both alike; menu idle and road only')
    args = a.parse_args()
    games = {}
    for g in args.game:
        name, rest = g.split('=', 1); build, seed = rest.split(':', 1); games[name] = (build, seed)
    results = []
    load = lambda: open('/proc/loadavg').read().split()[0]
    def save(r):
        results.append(r); print(json.dumps(r), flush=True); json.dump(results, open(args.out, 'w'), indent=1)
    work = '/tmp/side-by-side-%d' % os.getpid(); os.makedirs(work, exist_ok=True)
    if args.together:
        together(args, games, work, save, load)
        return
    for rnd in range(args.rounds):
        for name, (build, seed) in games.items():  # alternated within each round
            for drv in ['', 'software']:
                env = {'SDL_RENDER_DRIVER': drv} if drv else {}
                data = os.path.join(work, 'data')
                def prep(): shutil.rmtree(data, ignore_errors=True); shutil.copytree(seed, data)
                cmd = [build + '/app/stackchomp', '--data-dir', data, '--settings', args.settings]
                w = startup(cmd, env, 94, idle_after=7, idle_for=8, prepare=prep)
                files = set(w.pop('files')) | files_under([build + '/assets', build + '/app'])
                c = startup(cmd, env, 94, cold_files=files, prepare=prep)
                save({'who': name, 'driver': drv or 'default', 'round': rnd, 'warm_first_ms': w['first_ms'],
                      'cold_first_ms': c['first_ms'], 'idle_menu_pct': w['idle_pct'],
                      'idle_menu_pct_by_thread': w['idle_pct_by_thread'], 'rss_kb': w['rss_kb'], 'load': load()})
    if args.road:
        for drv in ['', 'software']:
            for name, (build, seed) in games.items():
                env = {'SDL_RENDER_DRIVER': drv} if drv else {}
                spells = idle_road(build + '/app/stackchomp', env, 96, args.road, args.road_seconds,
                                   os.path.join(work, 'road'), os.path.join(work, 'shots'), seed,
                                   settings=args.road_settings)
                save({'who': name, 'driver': drv or 'default', 'road': spells, 'load': load()})
    if args.peers:
        def package_files(pkgs):
            out = set()
            for p in pkgs:
                listed = subprocess.run(['dpkg', '-L', p], capture_output=True, text=True).stdout.split('\n')
                out |= {f for f in listed if os.path.isfile(f)}
            return out
        peers = [('tuxpaint', ['/usr/bin/tuxpaint', '--windowed'], {},
                  ['tuxpaint', 'tuxpaint-data', 'tuxpaint-stamps-default', 'tuxpaint-plugins-default']),
                 ('gcompris', ['/usr/games/gcompris-qt'], {'QT_QPA_PLATFORM': 'xcb'}, ['gcompris-qt', 'gcompris-qt-data']),
                 ('supertux', ['/usr/games/supertux2'], {}, ['supertux', 'supertux-data'])]
        for rnd in range(args.rounds):
            for name, cmd, env, pkgs in peers:
                home = os.path.join(work, 'home-' + name); os.makedirs(home, exist_ok=True)
                env = dict(env, HOME=home)
                w = startup(cmd, env, 95, idle_after=20, idle_for=8)
                c = startup(cmd, env, 95, cold_files=set(w.pop('files')) | package_files(pkgs))
                save({'who': name, 'round': rnd, 'warm_first_ms': w['first_ms'], 'cold_first_ms': c['first_ms'],
                      'idle_pct': w['idle_pct'], 'rss_kb': w['rss_kb'], 'load': load()})

if __name__ == '__main__':
    main()
