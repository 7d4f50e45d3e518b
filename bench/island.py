#!/usr/bin/env python3
"""How long the island's completion card and its withdrawal last on the
screen. The application runs in a private X server over a home of its own
and starts the junk scan at once (`--demo-analise`); its end opens the
completion card. The screen where the card hangs is read back from the
server as often as it answers, and the panel's window looked up at each
reading.

  bench/island.py VARRELO [--runs 3] [--load 16]

For each run, in seconds as the screen showed them:

- the card: from the first reading with the island on screen to the first
  with its withdrawal begun (the outline smaller than the whole card), the
  4 s the controller counts from the card's first frame;
- the withdrawal: from then to the panel's window taken off the screen, the
  0.6 s the controller counts from the withdrawal's first frame, and to the
  last reading with any of the island left (without a compositor the panel
  shows whole pixels only, so a fading outline is gone once half faded).

Each with nothing added and beside --load busy loops, with the load average.
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idle  # noqa: E402
import keys  # noqa: E402

# The panel hangs at the top centre of the 1600-wide screen; the card,
# without a camera notch, is the top 400 x 104 of it.
PANEL = (570, 0, 460, 190)
CARD = (600, 0, 400, 104)
STEP = 4


def dark_share(frame):
    """The share of the card's place the island's black covers (the main
    window beneath is light)."""
    _, _, w, h = CARD
    n = dark = 0
    for blue, green, red in frame.samples((0, 0, w, h), STEP):
        n += len(blue)
        dark += sum(1 for b, g, r in zip(blue, green, red) if r < 40 and g < 40 and b < 40)
    return dark / max(1, n)


# A window may go between listing the windows and asking about one: Xlib's
# own handler would end the bench over it.
ERROR_HANDLER = keys.ctypes.CFUNCTYPE(keys.ctypes.c_int, keys.ctypes.c_void_p, keys.ctypes.c_void_p)(lambda d, e: 0)


def panel_mapped(screen):
    """Whether a window of the panel's size is on screen where it hangs."""
    screen.x.XSetErrorHandler(ERROR_HANDLER)
    root, parent, count = keys.ctypes.c_ulong(), keys.ctypes.c_ulong(), keys.ctypes.c_uint()
    children = keys.ctypes.POINTER(keys.ctypes.c_ulong)()
    screen.x.XQueryTree(screen.d, screen.root, keys.ctypes.byref(root), keys.ctypes.byref(parent),
                        keys.ctypes.byref(children), keys.ctypes.byref(count))
    try:
        for i in range(count.value):
            a = keys.XWindowAttributes()
            screen.x.XGetWindowAttributes(screen.d, children[i], keys.ctypes.byref(a))
            if a.map_state == 2 and (a.x, a.y, a.width, a.height) == PANEL:
                return True
    finally:
        if children:
            screen.x.XFree(children)
    return False


def one_run(varrelo, home, limit=90):
    """(card, withdrawal to the panel gone, withdrawal to the last island
    pixel), in seconds on screen; None where the run saw no card."""
    run = keys.Run(varrelo, ["--abrir", "cleanup", "--demo-analise"], home)
    try:
        seen = []
        shown = False
        # The screen is black until the main window beneath has drawn.
        while dark_share(run.screen.grab(CARD)) > 0.2:
            run.check(limit)
            time.sleep(0.01)
        while run.since() < limit:
            run.check(limit + 10)
            frame = run.screen.grab(CARD)
            mapped = panel_mapped(run.screen)
            share = dark_share(frame)
            seen.append((frame.taken, share, mapped))
            shown = shown or share > 0.5
            if shown and not mapped:
                break
        if not shown:
            return None
        top = max(s for _, s, _ in seen)
        appear = next(i for i, (_, s, _) in enumerate(seen) if s >= 0.1 * top)
        whole = next(i for i, (_, s, _) in enumerate(seen) if s >= 0.9 * top)
        # The confetti's particles cross the card while it stands: the
        # withdrawal is surely under way once the island covers well under
        # the whole, and it began at the first of the readings before that
        # under what the card covers standing (its spring starts slowly).
        gone = next((i for i in range(whole, len(seen)) if not seen[i][2]), len(seen) - 1)
        low = next((i for i in range(whole, gone) if seen[i][1] < 0.7 * top), gone)
        standing = statistics.median(s for _, s, _ in seen[whole:low + 1])
        begun = low
        while begun - 1 > whole and seen[begun - 1][1] < 0.95 * standing:
            begun -= 1
        last = max((i for i in range(begun, gone) if seen[i][1] >= 0.02 * top), default=begun)
        return (seen[begun][0] - seen[appear][0], seen[gone][0] - seen[begun][0],
                seen[last][0] - seen[begun][0])
    finally:
        run.stop()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("varrelo")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--load", type=int, default=16, help="busy loops beside the loaded runs (0: quiet only)")
    a = p.parse_args()
    varrelo = os.path.abspath(a.varrelo)
    home = idle.make_home("varrelo-island-")
    try:
        print(f"the island's card on screen, {a.runs} runs each, medians (range); {os.cpu_count()} cores:")
        for busy in ([0, a.load] if a.load else [0]):
            with keys.beside(busy) as label:
                before = os.getloadavg()[0]
                runs = [one_run(varrelo, home) for _ in range(a.runs)]
                done = [r for r in runs if r]
                print(f"  {label:13} card {keys.span([r[0] for r in done])}, withdrawal to the panel gone "
                      f"{keys.span([r[1] for r in done])}, to its last pixel {keys.span([r[2] for r in done])}; "
                      f"{len(done)} of {a.runs} showed it; load average {before:.1f}-{os.getloadavg()[0]:.1f}",
                      flush=True)
    finally:
        idle.remove_home(home)


if __name__ == "__main__":
    main()
