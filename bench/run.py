#!/usr/bin/env python3
"""Times the disk-space engines against the single-purpose tools on the same
trees (warm cache, several runs, medians) and checks that they agree.

  run.py DRIVER DATA [--runs N]

DATA is what gentree.py made: DATA/mapa and DATA/copias.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

MIN_LARGE = 100_000_000
MIN_DUP = 1_000_000
PACKAGES = ["*.app", "*.bundle", "*.framework", "*.plugin", "*.kext", "*.photoslibrary",
            "*.fcpbundle", "*.logicx", "*.band", "*.rtfd", "*.xcarchive"]


def timed(cmd, runs, shell=False):
    """Median wall and CPU seconds and peak resident MiB of `runs` runs after
    two warm-up runs (for a shell command, of its largest process)."""
    walls, cpus, peaks = [], [], []
    with tempfile.TemporaryDirectory() as cwd:  # rmlint writes beside itself otherwise
        for i in range(runs + 2):
            start = time.perf_counter()
            p = subprocess.Popen(cmd, shell=shell, cwd=cwd, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            _, _, usage = os.wait4(p.pid, 0)
            wall = time.perf_counter() - start
            if i >= 2:
                walls.append(wall)
                cpus.append(usage.ru_utime + usage.ru_stime)
                peaks.append(usage.ru_maxrss / 1024)
    return statistics.median(walls), statistics.median(cpus), max(peaks)


def output(cmd, shell=False):
    with tempfile.TemporaryDirectory() as cwd:
        return subprocess.run(cmd, shell=shell, cwd=cwd, capture_output=True, text=True,
                              check=False).stdout


def groups(text):
    """Duplicate groups as sets of file identities, so tools that keep a
    different one of two hard links still compare equal."""
    out = set()
    for block in text.strip().split("\n\n"):
        ids = set()
        for line in block.splitlines():
            line = line.strip()
            if line:
                st = os.lstat(line)
                ids.add((st.st_dev, st.st_ino))
        if len(ids) >= 2:
            out.add(frozenset(ids))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("driver")
    ap.add_argument("data")
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()
    driver = os.path.abspath(a.driver)
    mapa = os.path.abspath(os.path.join(a.data, "mapa"))
    copias = os.path.abspath(os.path.join(a.data, "copias"))
    rows = []
    failures = []

    def compare(engine, ours_cmd, tools, check, ours_verdict=""):
        ours = timed(ours_cmd, a.runs)
        rows.append((engine, "Varrelo", ours, None, ours_verdict))
        for name, cmd, shell in tools:
            t = timed(cmd, a.runs, shell)
            verdict = check(name, cmd, shell)
            rows.append((engine, name, t, t[0] / ours[0], verdict))

    # Storage map: the total the map shows against the fair reference
    # (allocated bytes of every file, each file once however many names it
    # has, as du counts, no folder blocks).
    files = {}
    for line in output(["find", mapa, "-xdev", "-type", "f", "-printf", "%D %i %b\n"]).splitlines():
        dev, ino, blocks = line.split()
        files[(dev, ino)] = int(blocks) * 512
    reference = sum(files.values())
    ours_total = int(output([driver, "storage", mapa]))
    if ours_total != reference:
        failures.append(f"storage total {ours_total} != reference {reference}")

    def storage_check(name, cmd, shell):
        # What the tool itself reports, for reading beside the reference.
        first = output(cmd, shell).split()
        return f"its total {first[0]}" if first and first[0].isdigit() else "no total printed"

    compare("storage map", [driver, "storage", mapa], [
        ("gdu", ["gdu", "-n", "-p", "-s", "-x", "--no-prefix", mapa], False),
        ("ncdu", ["ncdu", "-x", "-o", "/dev/null", mapa], False),
        ("du -s -B1 -x", ["du", "-s", "-B1", "-x", mapa], False),
    ], storage_check, "total = reference" if ours_total == reference else "TOTAL DIFFERS")

    # Large files: the same exclusions as the walk, compared as sets of paths.
    prune = " -o ".join(f"-iname '{p}'" for p in PACKAGES)
    find_cmd = (f"find {mapa} -xdev -mindepth 1 \\( -name '.*' -o -path {mapa}/Library -o {prune} \\) -prune "
                f"-o -type f -printf '%b %p\\n' | awk '$1*512 >= {MIN_LARGE} {{ sub(/^[0-9]+ /, \"\"); print }}'")
    ours_large = {line.split("\t", 1)[1] for line in output([driver, "large", mapa, str(MIN_LARGE)]).splitlines()}

    def large_check(name, cmd, shell):
        theirs = set(output(cmd, shell).splitlines())
        if theirs == ours_large:
            return f"same {len(theirs)} files"
        failures.append(f"large files differ from {name}: {sorted(theirs ^ ours_large)[:5]}")
        return "FILES DIFFER"

    compare("large files", [driver, "large", mapa, str(MIN_LARGE)], [("find", find_cmd, True)], large_check,
            f"{len(ours_large)} files")

    # Duplicates: hidden files out, links not followed, hard links not copies.
    ours_groups = groups(output([driver, "dups", str(MIN_DUP), copias]))

    def dup_check(name, cmd, shell):
        theirs = groups(output(cmd, shell))
        if theirs == ours_groups:
            return f"same {len(theirs)} groups"
        failures.append(f"duplicates differ from {name}: {len(theirs ^ ours_groups)} groups")
        return "GROUPS DIFFER"

    compare("duplicates", [driver, "dups", str(MIN_DUP), copias], [
        ("rmlint", ["rmlint", "-T", "df", "-s", f"{MIN_DUP}-1P", "-a", "sha256", "-L", "-F",
                    "-o", "fdupes:stdout", copias], False),
        ("jdupes", ["jdupes", "-r", "-A", "-q", "-X", f"size+=:{MIN_DUP}", copias], False),
        ("fdupes", ["fdupes", "-r", "-A", "-q", "-G", str(MIN_DUP), copias], False),
    ], dup_check, f"{len(ours_groups)} groups")

    # Many files alike in their first 4 KiB: no copies at all.
    iguais = os.path.abspath(os.path.join(a.data, "iguais"))
    ours_alike = groups(output([driver, "dups", str(MIN_DUP), iguais]))
    if ours_alike:
        failures.append(f"{len(ours_alike)} groups among files that all differ")
    compare("alike start", [driver, "dups", str(MIN_DUP), iguais], [
        ("rmlint", ["rmlint", "-T", "df", "-s", f"{MIN_DUP}-1P", "-a", "sha256", "-L", "-F",
                    "-o", "fdupes:stdout", iguais], False),
        ("jdupes", ["jdupes", "-r", "-A", "-q", "-X", f"size+=:{MIN_DUP}", iguais], False),
    ], lambda name, cmd, shell: "no groups" if not groups(output(cmd, shell)) else "GROUPS FOUND",
        "no groups" if not ours_alike else "GROUPS FOUND")

    print(f"\n{'engine':<13} {'program':<17} {'median s':>9} {'cpu s':>7} {'peak MiB':>9} {'tool/ours':>10}  result")
    for engine, name, (wall, cpu, peak), ratio, verdict in rows:
        r = "" if ratio is None else f"{ratio:.2f}x"
        print(f"{engine:<13} {name:<17} {wall:>9.3f} {cpu:>7.3f} {peak:>9.1f} {r:>10}  {verdict}")
    print(f"\n{a.runs} runs each after 2 warm-up runs; tool/ours above 1 means the engine is faster.")
    print(f"storage reference total: {reference} bytes; Varrelo: {ours_total} bytes")
    if failures:
        print("\n".join(["", "MISMATCHES:"] + failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
