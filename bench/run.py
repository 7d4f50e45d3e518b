#!/usr/bin/env python3
"""Times the disk-space engines against the single-purpose tools on the same
trees (warm cache, several runs, medians) and checks that they agree. The
engine and the tools it is compared with run in turn, one run each per round,
so a change in the machine's load falls on all of them alike.

  run.py DRIVER DATA [--runs N]

DATA is what gentree.py made: DATA/mapa, DATA/copias, DATA/iguais,
DATA/cem-mil, DATA/pequenos, DATA/pares and DATA/mistos. Each row carries the machine's
load (the one-minute average of /proc/loadavg) as its runs ended: a ratio
taken on a busy machine says less than one taken on a quiet one.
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


def timed(cmds, runs):
    """For each (cmd, shell) of `cmds`, run in turn: median wall and CPU
    seconds and peak resident MiB of `runs` runs after two warm-up rounds (for
    a shell command, of its largest process)."""
    walls, cpus, peaks = ([[] for _ in cmds] for _ in range(3))
    with tempfile.TemporaryDirectory() as cwd:  # rmlint writes beside itself otherwise
        peak_file = os.path.join(cwd, ".peak")
        for i in range(runs + 2):
            for k, (cmd, shell) in enumerate(cmds):
                # A child forked from Python reports Python's size as its
                # peak; time(1) forks from a small process and reports the
                # program's own.
                argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file]
                argv += ["sh", "-c", cmd] if shell else cmd
                start = time.perf_counter()
                p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                _, _, usage = os.wait4(p.pid, 0)
                wall = time.perf_counter() - start
                if i >= 2:
                    walls[k].append(wall)
                    cpus[k].append(usage.ru_utime + usage.ru_stime)
                    with open(peak_file) as f:
                        peaks[k].append(int(f.read().split()[-1]) / 1024)
    return [(statistics.median(w), statistics.median(c), max(p)) for w, c, p in zip(walls, cpus, peaks)]


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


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
        ours, *theirs = timed([(ours_cmd, False)] + [(cmd, shell) for _, cmd, shell in tools], a.runs)
        busy = load()
        rows.append((engine, "Varrelo", ours, None, busy, ours_verdict))
        for (name, cmd, shell), t in zip(tools, theirs):
            verdict = check(name, cmd, shell)
            rows.append((engine, name, t, t[0] / ours[0], busy, verdict))

    # Storage map: the total the map shows against the fair reference
    # (allocated bytes of every file, each file once however many names it
    # has, as du counts, no folder blocks).
    def storage_total(tree):
        files = {}
        for line in output(["find", tree, "-xdev", "-type", "f", "-printf", "%D %i %b\n"]).splitlines():
            dev, ino, blocks = line.split()
            files[(dev, ino)] = int(blocks) * 512
        reference = sum(files.values())
        ours = int(output([driver, "storage", tree]))
        if ours != reference:
            failures.append(f"storage total of {os.path.basename(tree)} {ours} != reference {reference}")
        return ours, reference

    def storage_check(name, cmd, shell):
        # What the tool itself reports, for reading beside the reference.
        first = output(cmd, shell).split()
        return f"its total {first[0]}" if first and first[0].isdigit() else "no total printed"

    def storage_tools(tree, pin=()):
        pin = list(pin)
        return [
            ("gdu", pin + ["gdu", "-n", "-p", "-s", "-x", "--no-prefix", tree], False),
            ("ncdu", pin + ["ncdu", "-x", "-o", "/dev/null", tree], False),
            ("du -s -B1 -x", pin + ["du", "-s", "-B1", "-x", tree], False),
        ]

    ours_total, reference = storage_total(mapa)
    compare("storage map", [driver, "storage", mapa], storage_tools(mapa), storage_check,
            "total = reference" if ours_total == reference else "TOTAL DIFFERS")

    # 100,000 small files: the walk's fixed and per-entry costs, on one core,
    # four and all of them (every program pinned to the same cores).
    cem = os.path.abspath(os.path.join(a.data, "cem-mil"))
    total, reference = storage_total(cem)
    cores = os.cpu_count() or 1
    for count in sorted({1, min(4, cores), cores}):
        pin = ["taskset", "-c", f"0-{count - 1}"]
        compare(f"100k {count} cpu", pin + [driver, "storage", cem], storage_tools(cem, pin), storage_check,
                "total = reference" if total == reference else "TOTAL DIFFERS")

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

    # On all cores and on one: the comparison's own cost shows on one core,
    # where it cannot hide behind reading in parallel.
    one = ["taskset", "-c", "0"]
    for label, pin in (("duplicates", []), ("dups 1 cpu", one)):
        compare(label, pin + [driver, "dups", str(MIN_DUP), copias], [
            ("rmlint", pin + ["rmlint", "-T", "df", "-s", f"{MIN_DUP}-1P", "-a", "sha256", "-L", "-F",
                              "-o", "fdupes:stdout", copias], False),
            ("jdupes", pin + ["jdupes", "-r", "-A", "-q", "-X", f"size+=:{MIN_DUP}", copias], False),
            ("fdupes", pin + ["fdupes", "-r", "-A", "-q", "-G", str(MIN_DUP), copias], False),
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

    # 20,000 files of 4 KiB, all the same size: the per-file cost of the
    # duplicate search.
    pequenos = os.path.abspath(os.path.join(a.data, "pequenos"))
    ours_small = groups(output([driver, "dups", "1", pequenos]))
    for label, pin in (("small copies", []), ("small 1 cpu", one)):
        compare(label, pin + [driver, "dups", "1", pequenos], [
            ("jdupes", pin + ["jdupes", "-r", "-A", "-q", pequenos], False),
            ("fdupes", pin + ["fdupes", "-r", "-A", "-q", pequenos], False),
        ], lambda name, cmd, shell: (f"same {len(ours_small)} groups" if groups(output(cmd, shell)) == ours_small
                                     else failures.append(f"small copies differ from {name}") or "GROUPS DIFFER"),
            f"{len(ours_small)} groups")

    # 20,000 files of 4 KiB, half of them in pairs of copies: what confirming
    # each copy costs, on one core and on two.
    pares = os.path.abspath(os.path.join(a.data, "pares"))
    ours_pairs = groups(output([driver, "dups", "1", pares]))
    for label, pin in (("pairs 1 cpu", one), ("pairs 2 cpu", ["taskset", "-c", "0,1"])):
        compare(label, pin + [driver, "dups", "1", pares], [
            ("jdupes", pin + ["jdupes", "-r", "-A", "-q", pares], False),
        ], lambda name, cmd, shell: (f"same {len(ours_pairs)} groups" if groups(output(cmd, shell)) == ours_pairs
                                     else failures.append(f"small pairs differ from {name}") or "GROUPS DIFFER"),
            f"{len(ours_pairs)} groups")

    # 100,000 small files of mixed sizes, a few in each size: what reading
    # them costs when they cannot gather by size, and the memory the search
    # keeps per file.
    mistos = os.path.abspath(os.path.join(a.data, "mistos"))
    ours_mixed = groups(output([driver, "dups", "1", mistos]))
    compare("mixed sizes", [driver, "dups", "1", mistos], [
        ("jdupes", ["jdupes", "-r", "-A", "-q", mistos], False),
    ], lambda name, cmd, shell: (f"same {len(ours_mixed)} groups" if groups(output(cmd, shell)) == ours_mixed
                                 else failures.append(f"mixed sizes differ from {name}") or "GROUPS DIFFER"),
        f"{len(ours_mixed)} groups")

    print(f"\n{'engine':<13} {'program':<17} {'median s':>9} {'cpu s':>7} {'peak MiB':>9} {'tool/ours':>10} "
          f"{'load':>6}  result")
    for engine, name, (wall, cpu, peak), ratio, busy, verdict in rows:
        r = "" if ratio is None else f"{ratio:.2f}x"
        print(f"{engine:<13} {name:<17} {wall:>9.3f} {cpu:>7.3f} {peak:>9.1f} {r:>10} {busy:>6.2f}  {verdict}")
    print(f"\n{a.runs} runs each after 2 warm-up runs; tool/ours above 1 means the engine is faster; "
          f"load: the one-minute load average on {os.cpu_count()} cores as the row's runs ended.")
    print(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    if failures:
        print("\n".join(["", "MISMATCHES:"] + failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
