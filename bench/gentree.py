#!/usr/bin/env python3
"""Makes the benchmark trees, the same for the same seed.

  gentree.py DEST [--seed N] [--files N]   the first three trees

DEST/mapa   a home-like tree for the storage map and the large-file walk:
            many small files in deep folders, big files, hard links, links,
            hidden folders, an application bundle, a Library folder.
DEST/copias a tree for the duplicate search: same-size files that differ
            early, pairs that differ only after the first MiB, real copies,
            hard links, links and hidden copies.
DEST/iguais many files of one size alike in their first 4 KiB and different
            right after, the rest a hole: the worst case for comparing one
            file against another.
DEST/cem-mil 100,000 small files in folders up to eight deep: where a walk's
            fixed and per-entry costs show, not its reading.
DEST/pequenos 20,000 files of 4 KiB, all the same size, ten of them groups of
            real copies: the per-file cost of the duplicate search.
DEST/pares  20,000 files of 4 KiB, all the same size, half of them in 5,000
            pairs of real copies: the per-file cost of confirming copies.
DEST/milhao a home of a million small files like cem-mil's: whether the
            storage map's window keeps drawing through a long scan.
DEST/mistos 100,000 files of 1 to 64 KiB of random bytes, one in twenty a
            copy of an earlier one: most sizes hold two or three files, so
            the duplicate search's reads cannot gather by size.

  gentree.py DEST --seed N --trees cem-mil pequenos
  gentree.py DEST --seed N --trees pares
  gentree.py DEST --seed N --trees milhao
  gentree.py DEST --seed N --trees mistos

The first three are made together from one generator, as they always were;
each later tree has a generator of its own, seeded from N and its name, so
making it never changes another.
"""
import argparse
import os
import random

MIB = 1 << 20


def allocate(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        if size > 0:
            os.posix_fallocate(fd, 0, size)
    finally:
        os.close(fd)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def folders(root, rng, count):
    """Folders up to eight levels deep, most of them shallow, a few hidden."""
    dirs = [root]
    for i in range(max(1, count)):
        parent = rng.choice(dirs)
        if parent.count(os.sep) - root.count(os.sep) >= 8:
            parent = root
        name = ("." if rng.random() < 0.03 else "") + f"d{i}"
        path = os.path.join(parent, name)
        os.makedirs(path, exist_ok=True)
        dirs.append(path)
    return dirs


def storage_tree(root, rng, files):
    dirs = folders(root, rng, files // 12)
    for i in range(files):
        size = min(int(rng.lognormvariate(8.5, 1.6)), 8 * MIB)
        allocate(os.path.join(rng.choice(dirs), f"f{i}.dat"), size)
    big = []
    for i in range(24):
        path = os.path.join(rng.choice(dirs), f"grande{i}.bin")
        allocate(path, rng.randint(21 * MIB, 180 * MIB))
        big.append(path)
    # Around the large-file threshold of 100 MB, in allocated bytes.
    allocate(os.path.join(root, "Documents", "limite.bin"), 100_003_840)
    allocate(os.path.join(root, "Documents", "abaixo.bin"), 99_999_744)
    for i in range(40):
        src = rng.choice(big)
        os.link(src, os.path.join(rng.choice(dirs), f"duro{i}.bin"))
    for i in range(60):
        os.symlink(rng.choice(big + dirs), os.path.join(rng.choice(dirs), f"atalho{i}"))
    allocate(os.path.join(root, "Library", "Caches", "cache.bin"), 150 * MIB)
    allocate(os.path.join(root, "Documents", "Library", "dentro.bin"), 120 * MIB)
    allocate(os.path.join(root, ".cache", "oculto.bin"), 140 * MIB)
    for i in range(50):
        allocate(os.path.join(root, "Programa.app", "Contents", f"r{i}"), 64 * 1024)
    allocate(os.path.join(root, "Programa.app", "Contents", "binario"), 130 * MIB)
    os.makedirs(os.path.join(root, "fechada"), exist_ok=True)
    allocate(os.path.join(root, "fechada", "segredo.bin"), 110 * MIB)
    os.chmod(os.path.join(root, "fechada"), 0)


def duplicates_tree(root, rng):
    def data(n):
        return rng.randbytes(n)

    def place(name):
        folder = rng.choice(["Documents", "Downloads", "Pictures", "Music", "Desktop/a/b"])
        return os.path.join(root, folder, name)

    # Same size, different within the first bytes: the head pass splits them.
    for i in range(300):
        write(place(f"igual-tamanho{i}.bin"), data(1_500_000))
    # Pairs that differ only after the first MiB: the full pass splits them.
    for i in range(30):
        body = data(3 * MIB)
        write(place(f"cauda{i}-a.bin"), body)
        changed = bytearray(body)
        changed[-1] ^= 0xFF
        write(place(f"cauda{i}-b.bin"), bytes(changed))
    # Real copies, two to four of each.
    originals = []
    for i in range(60):
        body = data(rng.randint(1_000_000, 8 * MIB))
        for c in range(rng.randint(2, 4)):
            path = place(f"copia{i}-{c}.bin")
            write(path, body)
            originals.append(path)
    for i in range(3):
        body = data(64 * MIB)
        for c in range(2):
            write(place(f"enorme{i}-{c}.bin"), body)
    # Below the minimum size: never compared.
    for i in range(20):
        body = data(999_999)
        write(place(f"pequeno{i}-a.bin"), body)
        write(place(f"pequeno{i}-b.bin"), body)
    for i in range(20):
        os.link(rng.choice(originals), place(f"duro{i}.bin"))
        os.symlink(rng.choice(originals), place(f"atalho{i}.bin"))
    hidden_body = data(2 * MIB)
    write(os.path.join(root, ".escondida", "a.bin"), hidden_body)
    write(os.path.join(root, ".escondida", "b.bin"), hidden_body)


def alike_tree(root, rng, count=8000, size=1_000_000):
    head = rng.randbytes(4096)
    for i in range(count):
        path = os.path.join(root, f"p{i // 500}", f"igual{i}.bin")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(head + rng.randbytes(4096))
            f.truncate(size)


def small_files_tree(root, rng, files=100_000):
    dirs = folders(root, rng, files // 12)
    made = []
    for i in range(files):
        path = os.path.join(rng.choice(dirs), f"f{i}.dat")
        allocate(path, min(int(rng.lognormvariate(7.5, 1.2)), MIB))
        made.append(path)
    # A few files with more than one name, and links, as a home has.
    for i in range(200):
        os.link(rng.choice(made), os.path.join(rng.choice(dirs), f"duro{i}.dat"))
    for i in range(100):
        os.symlink(rng.choice(made + dirs), os.path.join(rng.choice(dirs), f"atalho{i}"))


def small_copies_tree(root, rng, files=20_000, groups=10, size=4096):
    """Same-size files, all different but for `groups` sets of two to four
    copies, in folders of 500."""
    copies = [rng.randint(2, 4) for _ in range(groups)]
    bodies = [body for g in range(groups) for body in [rng.randbytes(size)] * copies[g]]
    bodies += [rng.randbytes(size) for _ in range(files - len(bodies))]
    rng.shuffle(bodies)
    for i, body in enumerate(bodies):
        write(os.path.join(root, f"p{i // 500}", f"pequeno{i}.bin"), body)


def small_pairs_tree(root, rng, files=20_000, pairs=5_000, size=4096):
    """Same-size files, `pairs` pairs of copies and the rest all different,
    in folders of 500."""
    bodies = [body for _ in range(pairs) for body in [rng.randbytes(size)] * 2]
    bodies += [rng.randbytes(size) for _ in range(files - len(bodies))]
    rng.shuffle(bodies)
    for i, body in enumerate(bodies):
        write(os.path.join(root, f"p{i // 500}", f"par{i}.bin"), body)


def mixed_sizes_tree(root, rng, files=100_000):
    """Files of random sizes from 1 to 64 KiB, one in twenty a copy of an
    earlier file, in folders up to four deep."""
    dirs = [os.path.join(root, *(f"d{rng.randrange(8)}" for _ in range(rng.randint(0, 3))), f"p{i}")
            for i in range(files // 12)]
    made = []
    for i in range(files):
        if made and rng.random() < 0.05:
            with open(rng.choice(made), "rb") as f:
                body = f.read()
        else:
            body = rng.randbytes(rng.randint(1024, 65536))
        path = os.path.join(rng.choice(dirs), f"f{i}.dat")
        write(path, body)
        made.append(path)


# Made on their own, each from its own generator.
LATER = {
    "cem-mil": small_files_tree,
    "pequenos": small_copies_tree,
    "pares": small_pairs_tree,
    "milhao": lambda root, rng: small_files_tree(root, rng, 1_000_000),
    "mistos": mixed_sizes_tree,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dest")
    ap.add_argument("--seed", type=int, default=20260)
    ap.add_argument("--files", type=int, default=150_000)
    ap.add_argument("--trees", nargs="+", choices=sorted(LATER))
    args = ap.parse_args()
    if args.trees:
        for name in args.trees:
            LATER[name](os.path.join(args.dest, name), random.Random(f"{args.seed}-{name}"))
        return
    rng = random.Random(args.seed)
    storage_tree(os.path.join(args.dest, "mapa"), rng, args.files)
    duplicates_tree(os.path.join(args.dest, "copias"), rng)
    alike_tree(os.path.join(args.dest, "iguais"), rng)


if __name__ == "__main__":
    main()
