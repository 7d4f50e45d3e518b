#!/usr/bin/env python3
"""How soon a key acts while the application is busy: Escape and "Bora comer"
ending the onboarding, and the letters typed just after Ctrl+K. The
application runs in a private X server over a home earlier launches have
used; keys go in through the X server's test extension, as a keyboard's
would, and what the screen shows is read back from the server.

  bench/keys.py VARRELO [--runs 3] [--load 16] [--shots FOLDER]

The main window is whole once the screen where it lies matches the window
a plain launch shows once settled (the page, the side panel, its mascot and
painting all drawn), seen six times over three seconds: where those
pictures differ (the mascots' blinks, the halftone's ripple) a box is drawn
around it and judged on its own against the nearest picture, the rest as
one. After "Bora comer", which starts the scans, the settled window is the
one that case leaves. For each case, with nothing added and beside --load
busy loops (`sh -c 'while :; do :; done'`), with the load average beside it:

- a plain launch to the Smart Care page: from the moment the process
  starts to the first whole frame;
- `--onboarding`, Escape 3 s after the process starts (the onboarding
  still loading), at its first frame on screen, and 8 s after (the show
  running): from the key to the onboarding window's next frame (in its
  render loop's log), to the fade seen begun in a grab of the screen (the
  backdrop around the main window a tenth darker), to the screen around
  the main window dark (the fade over or the window gone: without a
  compositor the two look alike) and to the first whole frame of the main
  window; and how much of the main window's place, at most, differed from
  the settled window in between, while it showed what the onboarding's
  last frame left there (the main window's own picture: a stale frame of
  the onboarding differs nearly whole);
- back from the settings a moment ago (the onboarding reopens at its
  permission step with access already given), Return on "Bora comer" as
  soon as it is on screen: the same times, the window being whole but
  for the card and cells where the scan it starts shows its progress, and
  the island over it;
- Ctrl+K on the settled window, "espaco" typed as soon as the key is sent
  and again 0.3 s after it: whether the palette shows what a slow typist
  gets (every letter in its field).
"""
import argparse
import contextlib
import ctypes
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idle  # noqa: E402  (the X server, homes and frame log of the launch bench)

SCREEN = (1600, 1000)
# Two samples of a frame differ when a channel differs by more than this.
CHANNEL = 48
# A frame is whole when no more than this share of the window's samples,
# nor of any mascot's box, differs from the settled window's.
WINDOW_SHARE = 0.01
BOX_SHARE = 0.15


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Frame:
    """A rectangle of the screen as the server holds it, 32-bit BGRX rows."""

    def __init__(self, rect, data, stride, taken):
        self.rect, self.data, self.stride, self.taken = rect, data, stride, taken

    def samples(self, sub, step):
        """The blue, green and red bytes of every `step`-th pixel, every
        `step`-th row, of `sub` (x, y, w, h inside the frame)."""
        x, y, w, h = sub
        out = []
        for row in range(y, y + h, step):
            line = self.data[row * self.stride + 4 * x:row * self.stride + 4 * (x + w)]
            out.append((line[0::4 * step], line[1::4 * step], line[2::4 * step]))
        return out

    def png(self, path):
        _, _, w, h = self.rect
        rows = bytearray()
        for r in range(h):
            line = self.data[r * self.stride:r * self.stride + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += b"\0" + rgb

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def differing(a, b):
    """How many of two lists of samples differ, and how many there are."""
    n = bad = 0
    for row_a, row_b in zip(a, b):
        for ca, cb in zip(row_a, row_b):
            n += len(ca)
            bad += sum(1 for p, q in zip(ca, cb) if abs(p - q) > CHANNEL)
    return bad / 3, n / 3


class Display:
    """The X server's keyboard and screen, through Xlib and its test extension."""

    def __init__(self, name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.tst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.d = self.x.XOpenDisplay(name.encode())
        if not self.d:
            sys.exit(f"cannot open display {name}")
        self.root = self.x.XDefaultRootWindow(self.d)

    def close(self):
        self.x.XCloseDisplay(self.d)

    def code(self, key):
        return self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(key.encode()))

    def keys(self, *names, held=()):
        """Each key pressed and let go in turn, `held` down around them all;
        the moment the server has them."""
        for k in held:
            self.tst.XTestFakeKeyEvent(self.d, self.code(k), True, 0)
        for k in names:
            self.tst.XTestFakeKeyEvent(self.d, self.code(k), True, 0)
            self.tst.XTestFakeKeyEvent(self.d, self.code(k), False, 0)
        for k in reversed(held):
            self.tst.XTestFakeKeyEvent(self.d, self.code(k), False, 0)
        self.x.XFlush(self.d)
        return time.monotonic()

    def focus(self, rect):
        """Gives the keyboard to the window shown at `rect`, as a window
        manager gives it to the window clicked: without one, no window of
        ours is the active one, and a shortcut of the window goes unheard."""
        root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        self.x.XQueryTree(self.d, self.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count))
        try:
            for i in range(count.value):
                a = XWindowAttributes()
                self.x.XGetWindowAttributes(self.d, children[i], ctypes.byref(a))
                if a.map_state == 2 and (a.x, a.y, a.width, a.height) == tuple(rect):  # IsViewable
                    self.x.XSetInputFocus(self.d, children[i], 1, 0)  # RevertToPointerRoot, CurrentTime
                    self.x.XFlush(self.d)
                    return True
        finally:
            if children:
                self.x.XFree(children)
        return False

    def grab(self, rect):
        x, y, w, h = rect
        img = self.x.XGetImage(self.d, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        taken = time.monotonic()
        stride = img.contents.bytes_per_line
        data = ctypes.string_at(img.contents.data, stride * h)
        self.x.XDestroyImage(img)
        return Frame(rect, data, stride, taken)


class Settled:
    """The settled main window, seen several times over a few seconds: what
    a whole frame looks like. Where those pictures differ (the mascots'
    blinks and gaze, the halftone's ripple) boxes are drawn around it and
    judged on their own against the nearest picture, since they are small
    beside the window yet are what is missing from a window that is not
    whole; the rest is judged as one."""

    STEP = 6

    def __init__(self, frames, masked=()):
        self.rect = frames[0].rect
        _, _, w, h = self.rect
        self.pictures = [f.samples((0, 0, w, h), self.STEP) for f in frames]
        hidden = {(r, c) for r in range(len(self.pictures[0])) for c in range(len(self.pictures[0][0][0]))
                  if any(x <= c * self.STEP < x + mw and y <= r * self.STEP < y + mh for x, y, mw, mh in masked)}
        moving = self.moving() - hidden
        self.boxes = self.group(moving)
        self.still = [[c for c in range(len(row[0])) if (r, c) not in moving and (r, c) not in hidden]
                      for r, row in enumerate(self.pictures[0])]
        self.box_pictures = [[f.samples(b, 2) for f in frames] for b in self.boxes]

    def moving(self):
        out = set()
        first = self.pictures[0]
        for other in self.pictures[1:]:
            for r, (ra, rb) in enumerate(zip(first, other)):
                for ca, cb in zip(ra, rb):
                    out.update((r, c) for c, (p, q) in enumerate(zip(ca, cb)) if abs(p - q) > CHANNEL)
        return out

    def group(self, cells):
        """Bounding boxes, in pixels and padded, of the connected groups of
        moving samples; a lone sample (a caret, noise) is no box."""
        left = set(cells)
        boxes = []
        while left:
            stack = [left.pop()]
            group = []
            while stack:
                r, c = stack.pop()
                group.append((r, c))
                for dr in (-2, -1, 0, 1, 2):
                    for dc in (-2, -1, 0, 1, 2):
                        n = (r + dr, c + dc)
                        if n in left:
                            left.remove(n)
                            stack.append(n)
            if len(group) < 3:
                continue
            rs = [r for r, _ in group]
            cs = [c for _, c in group]
            _, _, w, h = self.rect
            x0, y0 = max(0, (min(cs) - 2) * self.STEP), max(0, (min(rs) - 2) * self.STEP)
            x1, y1 = min(w, (max(cs) + 3) * self.STEP), min(h, (max(rs) + 3) * self.STEP)
            boxes.append((x0, y0, x1 - x0, y1 - y0))
        return boxes

    def unlike(self, frame):
        """The share of the window's still samples that differ in `frame`."""
        _, _, w, h = self.rect
        seen = frame.samples((0, 0, w, h), self.STEP)
        ref = self.pictures[0]
        n = bad = 0
        for r, cols in enumerate(self.still):
            for c in cols:
                n += 1
                bad += any(abs(seen[r][k][c] - ref[r][k][c]) > CHANNEL for k in range(3))
        return bad / max(1, n)

    def whole(self, frame):
        if self.unlike(frame) > WINDOW_SHARE:
            return False
        for box, pictures in zip(self.boxes, self.box_pictures):
            mine = frame.samples(box, 2)
            if min(differing(mine, p)[0] / max(1, differing(mine, p)[1]) for p in pictures) > BOX_SHARE:
                return False
        return True


def sh_spin(count):
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


@contextlib.contextmanager
def beside(busy):
    """`busy` busy loops while the block runs; gives the block's label."""
    spinning = sh_spin(busy)
    try:
        yield "nothing added" if not busy else f"{busy} busy loops"
    finally:
        for s in spinning:
            s.kill()
            s.wait()


MAIN = (0, 0, 1200, 780)  # where the main window lies on a screen without a window manager
SCREEN_RECT = (0, 0) + SCREEN


class Run:
    """One launch in its own X server over `home`, with `settings` written
    to its user defaults first."""

    def __init__(self, varrelo, args, home, settings=None):
        self.x, self.display = idle.start_x()
        env = idle.app_env(home, self.display)
        env.setdefault("LP_NUM_THREADS", "2")
        if settings:
            folder = os.path.join(home[0], ".config", "Varrelo")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "Varrelo.conf"), "w") as f:
                f.write("[General]\n" + "".join(f"{k}={v() if callable(v) else v}\n" for k, v in settings.items()))
        self.log = tempfile.TemporaryFile(mode="w+")
        self.screen = Display(self.display)
        self.launched = time.monotonic()
        self.app = subprocess.Popen([varrelo] + args, env=env, stdout=subprocess.DEVNULL, stderr=self.log)

    def since(self):
        return time.monotonic() - self.launched

    def check(self, limit=120):
        if self.app.poll() is not None:
            sys.exit(f"the application ended ({self.app.returncode})")
        if self.since() > limit:
            sys.exit(f"the application took more than {limit:.0f} s")

    def frames(self):
        """Each window's drawn frames, seconds since launch, in the order
        the windows first drew."""
        return idle.window_frames(self.log, self.launched)

    def shown(self):
        """Whether a window of the application is on screen: its render
        loop has made a first pass, which it does once the window is
        exposed."""
        self.log.flush()
        self.log.seek(0)
        return any("frame rendered" in line for line in self.log)

    def windows(self):
        """Each window's drawn frames, as seconds since launch."""
        self.log.flush()
        self.log.seek(0)
        seen = {}
        for line in self.log:
            m = WINDOW_LINE.match(line)
            if m and (int(m.group(3)) or int(m.group(4))):
                seen.setdefault(m.group(2), []).append(float(m.group(1)) - self.launched)
        return seen

    def until_whole(self, settled, shots=None, rect=MAIN):
        """Seconds since launch of the first whole frame of the main window,
        grabbing `rect` (from the screen's corner, as the window lies)."""
        while True:
            self.check()
            frame = self.screen.grab(rect)
            if settled.whole(frame):
                return frame.taken - self.launched
            if shots is not None:
                shots.append(frame)
            time.sleep(0.03)

    def stop(self):
        self.screen.close()
        idle.stop(self.app, self.x, None)


# A pass that drew nothing (render and swap 0 ms) is no frame on screen.
WINDOW_LINE = idle.re.compile(r"^\s*([0-9.]+) .*\[window (0x[0-9a-f]+)\].*frame rendered in \d+ms, sync=\d+, "
                              r"render=(\d+), swap=(\d+)")


def settled_after(run, seconds=12, masked=()):
    """What `run` shows once it has settled, `seconds` from now, leaving
    out the `masked` rectangles."""
    time.sleep(seconds)
    frames = []
    for _ in range(6):
        run.check(run.since() + 10)
        frames.append(run.screen.grab(MAIN))
        time.sleep(0.5)
    return Settled(frames, masked)


def settle(varrelo, home):
    """The settled window of a plain launch over `home`."""
    run = Run(varrelo, ["--abrir", "smartCare"], home)
    try:
        while not run.shown():
            run.check()
            time.sleep(0.1)
        return settled_after(run)
    finally:
        run.stop()


def launch_to_whole(varrelo, home, settled):
    run = Run(varrelo, ["--abrir", "smartCare"], home)
    try:
        return run.until_whole(settled)
    finally:
        run.stop()


# The onboarding's cases: (label, launch arguments, user defaults, the key,
# when to press it: seconds after launch, "first frame", or "button": as
# soon as "Bora comer" is on screen, as a user presses it on seeing it).
# Escape ends it without a scan, on the page a plain launch shows. "Bora
# comer" starts the scans: its window is whole once it looks as it settles
# then, but for the Smart Care card and cells, which show the scan at
# whatever point it has reached, and the island's panel over the window.
def onboarding_cases():
    # Sent to the settings a moment before the launch.
    back = {"pediuAcessoEm": lambda: f"{time.time() - 5:.0f}"}
    return [
        ("Escape 3 s after launch", ["--onboarding"], None, "Escape", 3.0),
        ("Escape at its first frame", ["--onboarding"], None, "Escape", "first frame"),
        ("Escape 8 s after launch", ["--onboarding"], None, "Escape", 8.0),
        ("Bora comer once it shows", [], back, "Return", "button"),
    ]


# Where the main window shows the scan's progress and results, and where
# the island's panel lies over it (x, y, width, height in the window).
SCAN_SHOWN = [(290, 230, 880, 380), (560, 0, 540, 170)]
# The "Bora comer" button, in the onboarding covering the screen, and how
# many of its samples are its orange once it has scaled in.
BUTTON = (700, 890, 200, 70)
BUTTON_ORANGE = 400


def button_shown(screen):
    frame = screen.grab(BUTTON)
    _, _, w, h = BUTTON
    orange = 0
    for blue, green, red in frame.samples((0, 0, w, h), 2):
        orange += sum(1 for b, g, r in zip(blue, green, red) if r > 200 and 60 < g < 140 and b < 90)
    return orange >= BUTTON_ORANGE


# Outside the main window, where only the onboarding's window draws: black
# (the bare X server, or the onboarding's transparent window without a
# compositor) once its fade is over or it is gone.
OUTSIDE = (1260, 40, 300, 920)


def brightness(frame):
    """The mean of every channel of the samples outside the main window."""
    total = n = 0
    for row in frame.samples(OUTSIDE, 20):
        for channel in row:
            total += sum(channel)
            n += len(channel)
    return total / max(1, n)


def press_in(run, key, when):
    """`key` `when` seconds after launch, at the onboarding's first frame on
    screen, or once the button shows; a key pressed before any window of
    ours shows goes to no window of ours, whatever we do, so it waits for
    one. The moment it went."""
    def due():
        if when == "first frame":
            return brightness(run.screen.grab(SCREEN_RECT)) > 16
        if when == "button":
            return run.shown() and button_shown(run.screen)
        return run.shown() and run.since() >= when
    while not due():
        run.check()
        time.sleep(0.01)
    return run.screen.keys(key)


def key_to_whole(varrelo, home, settled, args, settings, key, when, shots=None):
    """(seconds from the key to the onboarding's next frame, to the fade
    seen begun in a grab, to the screen around the main window dark, to the
    main window's first whole frame; the largest share of the main window's
    place unlike the settled window in between; when the key went, since
    launch)."""
    run = Run(varrelo, args, home, settings)
    try:
        pressed = press_in(run, key, when)
        lit = brightness(run.screen.grab(SCREEN_RECT))
        captured = []
        whole = run.until_whole(settled, captured, SCREEN_RECT) + run.launched - pressed
        # The backdrop around the main window darkens as the fade plays; the
        # first grab is the one at the key.
        moved = next((f.taken - pressed for f in captured if brightness(f) < 0.9 * lit), whole)
        dark = [f for f in captured if brightness(f) <= 16]
        over = dark[0].taken - pressed if dark else whole
        unlike = max((settled.unlike(f) for f in dark), default=0)
        # The onboarding's window is the one of ours that drew last before
        # the key: the main window, hidden, and the island rest while it plays.
        windows = [[t + run.launched - pressed for t in ts] for ts in run.windows().values()]
        playing = max(windows, key=lambda ts: max((t for t in ts if t < 0), default=-1e9), default=[])
        next_frame = next((t for t in playing if t > 0), None)
        if shots is not None:
            os.makedirs(shots, exist_ok=True)
            # Every grab once the screen around went dark, a dozen before.
            before = captured[:len(captured) - len(dark)]
            for f in before[::max(1, len(before) // 12)] + dark:
                f.png(os.path.join(shots, f"{f.taken - pressed:+06.2f}.png"))
        return next_frame, moved, over, whole, unlike, pressed - run.launched
    finally:
        run.stop()


def settle_case(varrelo, home, args, settings, key, when):
    """The settled window after a case's key."""
    run = Run(varrelo, args, home, settings)
    try:
        press_in(run, key, when)
        return settled_after(run, 15, SCAN_SHOWN)
    finally:
        run.stop()


# Where the palette's field and first rows lie in the main window, clear of
# both mascots.
PALETTE = (290, 90, 620, 240)


def palette_keeps(varrelo, home, settled, delays):
    """For each delay: whether "espaco" typed that long after Ctrl+K shows
    in the palette as it does typed slowly: every letter in its field, the
    same rows below."""
    run = Run(varrelo, ["--abrir", "smartCare"], home)
    try:
        run.until_whole(settled)
        scr = run.screen
        if not scr.focus(MAIN):
            sys.exit("the main window is not where it should be")

        def palette():
            time.sleep(1.5)
            return scr.grab(MAIN).samples(PALETTE, 2)

        scr.keys("k", held=["Control_L"])
        time.sleep(1.5)
        scr.keys(*"espaco")
        slow = palette()
        out = []
        for delay in delays:
            scr.keys("Escape")
            time.sleep(1.5)
            scr.keys("k", held=["Control_L"])
            if delay:
                time.sleep(delay)
            scr.keys(*"espaco")
            bad, n = differing(slow, palette())
            # The caret may blink between the two.
            out.append(bad <= 0.01 * n)
        return out
    finally:
        run.stop()


def span(xs):
    xs = [x for x in xs if x is not None]
    if not xs:
        return "none"
    return f"{statistics.median(xs):.2f} s ({min(xs):.2f}-{max(xs):.2f})"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("varrelo")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--load", type=int, default=16, help="busy loops beside the loaded runs (0: quiet only)")
    p.add_argument("--case", action="append", help="only these onboarding cases (by label), plus the launch")
    p.add_argument("--shots", help="save what the screen showed after each key here")
    a = p.parse_args()
    varrelo = os.path.abspath(a.varrelo)
    home = idle.make_home("varrelo-keys-")
    try:
        # A first launch and a later one fill the home's shader cache, as
        # a machine that has run us before has it.
        settled = settle(varrelo, home)
        print(f"the settled window: {len(settled.boxes)} moving boxes {settled.boxes}")
        ends = {}
        for case, args, settings, key, when in onboarding_cases():
            if key != "Escape" and (not a.case or case in a.case):
                ends[case] = settle_case(varrelo, home, args, settings, key, when)
                print(f"after {case}: {len(ends[case].boxes)} moving boxes {ends[case].boxes}")
        print(f"from the key, {a.runs} runs each, medians (range); Xvfb {SCREEN[0]}x{SCREEN[1]}, "
              f"LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', '2')}, {os.cpu_count()} cores:")
        for busy in ([0, a.load] if a.load else [0]):
            with beside(busy) as label:
                before = os.getloadavg()[0]
                launch = [launch_to_whole(varrelo, home, settled) for _ in range(a.runs)]
                print(f"  {label:13} plain launch to a whole window: {span(launch)}; "
                      f"load average {before:.1f}-{os.getloadavg()[0]:.1f}", flush=True)
                for case, args, settings, key, when in onboarding_cases():
                    if a.case and case not in a.case:
                        continue
                    before = os.getloadavg()[0]
                    shots = os.path.join(a.shots, f"{label}-{case}".replace(" ", "-")) if a.shots else None
                    results = [key_to_whole(varrelo, home, ends.get(case, settled), args, settings, key, when,
                                            shots if i == 0 else None) for i in range(a.runs)]
                    print(f"  {label:13} {case:28} (key at {span([r[5] for r in results])}): "
                          f"the onboarding's next frame {span([r[0] for r in results])}, "
                          f"the fade seen {span([r[1] for r in results])}, "
                          f"dark around {span([r[2] for r in results])}, "
                          f"a whole main window {span([r[3] for r in results])}, "
                          f"its place unlike it meanwhile at most "
                          f"{max(r[4] for r in results):.0%}; "
                          f"load average {before:.1f}-{os.getloadavg()[0]:.1f}", flush=True)
                before = os.getloadavg()[0]
                kept = [palette_keeps(varrelo, home, settled, [0, 0.3]) for _ in range(a.runs)]
                print(f"  {label:13} Ctrl+K then \"espaco\" at once: every letter in {sum(k[0] for k in kept)} "
                      f"of {a.runs}, 0.3 s after: {sum(k[1] for k in kept)} of {a.runs}; "
                      f"load average {before:.1f}-{os.getloadavg()[0]:.1f}", flush=True)
    finally:
        idle.remove_home(home)


if __name__ == "__main__":
    main()
