#!/usr/bin/env python3
"""Folders whose files all sit directly inside them, for the storage map page.

    flattree.py DEST N [N ...]

makes DEST/plano-N holding N small files (one byte each, one block on disk)
for each N.
"""
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    dest = sys.argv[1]
    for count in map(int, sys.argv[2:]):
        folder = os.path.join(dest, "plano-%d" % count)
        os.makedirs(folder, exist_ok=True)
        for i in range(count):
            with open(os.path.join(folder, "arquivo-%06d.txt" % i), "wb") as f:
                f.write(b"x")


if __name__ == "__main__":
    main()
