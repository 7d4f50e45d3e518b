#!/usr/bin/env python3
"""CPU an idle window spends: the application started in a private X server
over an empty temporary home, left alone, and its CPU seconds counted over a
window of time on the Smart Care page, on the junk page, with reduce
motion, and on the live monitor beside the storage map. Usage:

    bench/idle.py VARRELO [--seconds 30] [--settle 8] [--shots FOLDER]

Prints, for each case, the application's CPU seconds (user + system) over
the window (which starts --settle seconds after the first frame), the share
of one core, its busiest threads, the X server's
own CPU for the same time (it copies every frame the application shows),
how long the first frame took, and the machine's load average, since the
software rasteriser's threads share the processors with whatever else runs.
"""
import argparse
import os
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


def run(varrelo, label, args, extra, seconds, settle, shots):
    home = tempfile.mkdtemp(prefix="varrelo-idle-")
    x, display = start_x()
    env = dict(os.environ, HOME=home, DISPLAY=display, XDG_CONFIG_HOME=home + "/.config",
               XDG_CACHE_HOME=home + "/.cache", XDG_DATA_HOME=home + "/.local/share")
    env.pop("WAYLAND_DISPLAY", None)
    env.update(extra)
    # The render loop's timing log gives the frames drawn in the window.
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
    log = tempfile.TemporaryFile(mode="w+")
    launched = time.monotonic()
    app = subprocess.Popen([varrelo] + args, env=env, stdout=subprocess.DEVNULL, stderr=log)
    try:
        # The settling time counts from the first frame, which a loaded
        # machine delays by many seconds.
        while frames(log) == 0 and app.poll() is None and time.monotonic() - launched < 120:
            time.sleep(0.05)
        first = time.monotonic() - launched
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
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
        x.terminate()
        x.wait()
        shutil.rmtree(home, ignore_errors=True)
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
    a = p.parse_args()
    print(f"idle CPU over {a.seconds:g} s, after {a.settle:g} s to settle (Xvfb 1600x1000x24):")
    for label, args, extra, later in CASES:
        if a.case and label not in a.case:
            continue
        run(os.path.abspath(a.varrelo), label, args + a.arg, extra, a.seconds, a.settle + later, a.shots)


if __name__ == "__main__":
    main()
