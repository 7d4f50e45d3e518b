#!/usr/bin/env python3
"""How soon the window shows and what an idle window costs, the application
started in a private X server over a temporary home each time.

First, launch to first frame, timed from the moment this script starts the
process: of the main window (a page argument keeps the onboarding away) on
a later launch over a home earlier launches have used (the software
rasteriser keeps the shaders it compiled in the runtime folder, kept in
shared memory as a desktop session's is) and over an empty home, and of
the onboarding on a first launch over an empty home and with --onboarding
over the used home; each --launches times on a quiet
machine and with --load busy processes spinning beside it, with the load
average before and after each case. The software rasteriser runs with
LP_NUM_THREADS=2 unless the environment sets it. Then the CPU an idle
window spends, over an empty home: its CPU seconds counted over a window of
time on the Smart Care page, on the junk page, with reduce motion, and on
the live monitor beside the storage map.
Usage:

    bench/idle.py VARRELO [--seconds 30] [--settle 8] [--shots FOLDER]
                  [--launches 3] [--load 8] [--launch-only]

Prints, for each case, the application's CPU seconds (user + system) over
the window (which starts --settle seconds after the first frame), the share
of one core, its busiest threads, the X server's
own CPU for the same time (it copies every frame the application shows),
how long the first frame took, and the machine's load average, since the
software rasteriser's threads share the processors with whatever else runs.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# (label, launch arguments, environment, seconds to wait before counting
# beyond --settle). The mascot falls asleep after 45 s without the pointer
# moving; with reduce motion nothing of it moves then.
# A page argument keeps the first-run onboarding of the empty home away.
CASES = [
    ("Smart Care", ["--abrir", "smartCare"], {}, 0),
    ("junk page", ["--abrir", "cleanup"], {}, 0),
    ("reduce motion", ["--abrir", "smartCare"], {"VARRELO_REDUZIR_MOVIMENTO": "1"}, 0),
    ("reduce, asleep", ["--abrir", "smartCare"], {"VARRELO_REDUZIR_MOVIMENTO": "1"}, 45),
    # The monitor samples every second; the storage map is a page at rest.
    ("monitor page", ["--abrir", "monitor"], {}, 0),
    ("monitor, asleep", ["--abrir", "monitor"], {"VARRELO_REDUZIR_MOVIMENTO": "1"}, 45),
    ("storage page", ["--abrir", "storage"], {}, 0),
]

TICK = os.sysconf("SC_CLK_TCK")


def cpu(path):
    """utime + stime in seconds of a /proc stat file, and the thread's name."""
    with open(path) as f:
        s = f.read()
    name = s[s.index("(") + 1:s.rindex(")")]
    fields = s[s.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICK, name


def threads(pid):
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            out[tid] = cpu(f"/proc/{pid}/task/{tid}/stat")
        except (FileNotFoundError, ProcessLookupError):
            pass
    return out


def frames(log):
    log.flush()
    log.seek(0)
    return sum(1 for line in log if "rendered" in line)


def start_x():
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                         pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    return x, ":" + display


# A desktop session's runtime folder (/run/user/<uid>) lives in memory, on
# another disk than the home; only there does the application keep the GL
# stack's shader cache, so each home gets one in shared memory.
RUNTIME_ROOT = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


def make_home(prefix):
    """A new empty home and its runtime folder: (home, runtime)."""
    home = tempfile.mkdtemp(prefix=prefix)
    return home, tempfile.mkdtemp(prefix=prefix + "run-", dir=RUNTIME_ROOT)


def remove_home(home):
    for folder in home:
        shutil.rmtree(folder, ignore_errors=True)


def stop(app, x, home):
    """Ends the application and its X server and removes its home, if any."""
    app.terminate()
    try:
        app.wait(10)
    except subprocess.TimeoutExpired:
        app.kill()
    x.terminate()
    x.wait()
    if home:
        remove_home(home)


def spin(count):
    """`count` processes that keep a core busy each until they are ended."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


# Frames are stamped with Qt's boot time, the monotonic clock this script
# reads with time.monotonic(); Qt's process time starts at its first log
# message, not when the process starts.
PATTERN = "%{time boot} %{message}"
FRAME = re.compile(r"^\s*([0-9.]+) .*\[window (0x[0-9a-f]+)\].*frame rendered in \d+ms, sync=\d+, "
                   r"render=(\d+), swap=(\d+)")


def window_frames(log, launched):
    """Each window's drawn frames in the log, as seconds since `launched`
    (this script's monotonic clock just before it started the process), in
    the order the windows first drew. A window's first pass after it is
    shown syncs and draws nothing (render and swap 0 ms): it is not a frame
    on screen."""
    log.flush()
    log.seek(0)
    seen = {}
    for line in log:
        m = FRAME.match(line)
        if m and (int(m.group(3)) or int(m.group(4))):
            seen.setdefault(m.group(2), []).append(float(m.group(1)) - launched)
    return list(seen.values())


def app_env(home, display):
    # The runtime folder goes with the home: its shader cache is empty on a
    # first launch, as on a machine that never ran us, and kept for the
    # later launches of the same session.
    home, runtime = home
    env = dict(os.environ, HOME=home, DISPLAY=display, XDG_CONFIG_HOME=home + "/.config",
               XDG_CACHE_HOME=home + "/.cache", XDG_DATA_HOME=home + "/.local/share", XDG_RUNTIME_DIR=runtime,
               QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true", QT_MESSAGE_PATTERN=PATTERN)
    env.pop("WAYLAND_DISPLAY", None)
    return env


# The first-frame cases: (label, launch arguments, over a used home, wait
# for the onboarding). A page argument keeps the first-run onboarding away.
LAUNCH_CASES = [
    ("main window, later launch, used home", ["--abrir", "smartCare"], True, False),
    ("main window, empty home (--abrir)", ["--abrir", "smartCare"], False, False),
    ("first launch, empty home: onboarding", [], False, True),
    ("--onboarding, used home: onboarding", ["--onboarding"], True, True),
]


def first_frames(varrelo, args, onboarding, home=None):
    """Seconds from launch to the main window's first frame on screen, and
    when `onboarding` also to the onboarding's. The onboarding is the first
    window that keeps drawing; the main window draws before it only when it
    shows while the desktop picture is read (None when it did not), and
    the island's panel draws a frame or two after it, then rests. Without a
    home, an empty one is made and removed."""
    own_home = home is None
    if own_home:
        home = make_home("varrelo-first-")
    x, display = start_x()
    env = app_env(home, display)
    env.setdefault("LP_NUM_THREADS", "2")
    log = tempfile.TemporaryFile(mode="w+")
    launched = time.monotonic()
    app = subprocess.Popen([varrelo] + args, env=env, stdout=subprocess.DEVNULL, stderr=log)
    try:
        while app.poll() is None and time.monotonic() - launched < 180:
            windows = window_frames(log, launched)
            if windows and not onboarding:
                return windows[0][0], None
            shown = [w for w in windows if len(w) >= 5]
            if shown:
                return (windows[0][0] if windows[0] is not shown[0] else None), shown[0][0]
            time.sleep(0.05)
        sys.exit("first frame: the application ended or never drew")
    finally:
        stop(app, x, home if own_home else None)


def span(xs):
    return f"{min(xs):.2f}-{max(xs):.2f} s (median {sorted(xs)[len(xs) // 2]:.2f})"


def report_first_frames(varrelo, launches, load):
    print(f"launch to first frame, from the moment the process starts, {launches} launches each "
          f"(software renderer, Xvfb 1600x1000x24, LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', '2')}):")
    # One home for the later launches, used once by a first launch and once
    # by a later one before they are counted, so that the shaders both
    # windows draw with are in its cache.
    used = make_home("varrelo-later-")
    try:
        first_frames(varrelo, [], True, used)
        first_frames(varrelo, ["--abrir", "smartCare"], False, used)
        for busy in ([0, load] if load else [0]):
            label = "nothing added" if busy == 0 else f"{busy} spinning"
            spinning = spin(busy)
            try:
                for case, args, over_used, onboarding in LAUNCH_CASES:
                    before = os.getloadavg()[0]
                    times = [first_frames(varrelo, args, onboarding, used if over_used else None)
                             for _ in range(launches)]
                    after = os.getloadavg()[0]
                    drawn = [w for w, _ in times if w is not None]
                    window = span(drawn) if drawn else "not drawn before it"
                    line = f"window {window}, onboarding {span([o for _, o in times])}" if onboarding else window
                    print(f"  {label:13} {case:38} {line}; load average {before:.1f}-{after:.1f} "
                          f"on {os.cpu_count()} cores", flush=True)
            finally:
                for p in spinning:
                    p.kill()
                    p.wait()
    finally:
        remove_home(used)


def run(varrelo, label, args, extra, seconds, settle, shots):
    home = make_home("varrelo-idle-")
    x, display = start_x()
    # The render loop's timing log gives the frames drawn in the window.
    env = app_env(home, display)
    env.update(extra)
    log = tempfile.TemporaryFile(mode="w+")
    launched = time.monotonic()
    app = subprocess.Popen([varrelo] + args, env=env, stdout=subprocess.DEVNULL, stderr=log)
    try:
        # The settling time counts from the first frame on screen, which a
        # loaded machine delays by many seconds.
        while not window_frames(log, launched) and app.poll() is None and time.monotonic() - launched < 120:
            time.sleep(0.05)
        windows = window_frames(log, launched)
        first = windows[0][0] if windows else time.monotonic() - launched
        time.sleep(settle)
        if app.poll() is not None:
            sys.exit(f"{label}: the application ended early ({app.returncode})")
        a0, _ = cpu(f"/proc/{app.pid}/stat")
        x0, _ = cpu(f"/proc/{x.pid}/stat")
        t0 = threads(app.pid)
        f0 = frames(log)
        w0 = time.monotonic()
        time.sleep(seconds)
        a1, _ = cpu(f"/proc/{app.pid}/stat")
        x1, _ = cpu(f"/proc/{x.pid}/stat")
        t1 = threads(app.pid)
        f1 = frames(log)
        wall = time.monotonic() - w0
        if shots:
            os.makedirs(shots, exist_ok=True)
            name = label.replace(",", "").replace(" ", "-").lower() + ".png"
            subprocess.run(["import", "-display", display, "-window", "root", os.path.join(shots, name)],
                           check=False)
    finally:
        stop(app, x, home)
    used = a1 - a0
    busy = sorted(((t1[t][0] - t0.get(t, (0, ""))[0], t1[t][1]) for t in t1), reverse=True)
    main = t1[str(app.pid)][0] - t0[str(app.pid)][0]
    llvmpipe = sum(s for s, n in busy if n.startswith("llvmpipe"))
    load = os.getloadavg()[0]
    n = f1 - f0
    print(f"{label:14} {used:7.2f} s CPU in {wall:4.1f} s  ({used / wall:5.3f} of a core), "
          f"{n / wall:5.1f} frames/s, {1000 * used / n if n > 1 else 0:5.1f} ms CPU a frame")
    print(f"{'':14} main thread {main:.2f} s, software rasteriser {llvmpipe:.2f} s, X server {x1 - x0:.2f} s;"
          " busiest: " + ", ".join(f"{n} {s:.2f} s" for s, n in busy[:3] if s > 0)
          + f"; first frame {first:.1f} s after launch; load average {load:.1f} on {os.cpu_count()} cores")
    return used


def main():
    p = argparse.ArgumentParser()
    p.add_argument("varrelo")
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--settle", type=float, default=8)
    p.add_argument("--shots", help="save a screenshot of each case here")
    p.add_argument("--case", action="append", help="run only these cases (by label)")
    p.add_argument("--arg", action="append", default=[], help="one more launch argument for every case")
    p.add_argument("--launches", type=int, default=3, help="launches for each first-frame figure (0: none)")
    p.add_argument("--load", type=int, default=8, help="busy processes beside the loaded first frames (0: none)")
    p.add_argument("--launch-only", action="store_true", help="time the launches only, not the idle window")
    a = p.parse_args()
    if a.launches > 0 and not a.case:
        report_first_frames(os.path.abspath(a.varrelo), a.launches, a.load)
    if a.launch_only:
        return
    print(f"idle CPU over {a.seconds:g} s, after {a.settle:g} s to settle (Xvfb 1600x1000x24):")
    for label, args, extra, later in CASES:
        if a.case and label not in a.case:
            continue
        run(os.path.abspath(a.varrelo), label, args + a.arg, extra, a.seconds, a.settle + later, a.shots)


if __name__ == "__main__":
    main()
