"""What the generators share: a Home that writes only inside its folder."""
import os
import random
import time
from urllib.parse import quote
from xml.sax.saxutils import quoteattr

DAY = 24 * 3600


class Home:
    def __init__(self, root):
        self.root = root
        self.random = random.Random(20260)
        self.now = time.time()
        self._recent = []  # (path, seconds since opened)

    def path(self, relative):
        """The absolute path of `relative`, refusing anything that leaves the
        home, also through a link made earlier."""
        full = os.path.normpath(os.path.join(self.root, relative))
        parent = os.path.realpath(os.path.dirname(full))
        inside = full.startswith(self.root + "/") and (parent == self.root or parent.startswith(self.root + "/"))
        if not inside:
            raise ValueError(f"{relative} leaves the sample home")
        return full

    def mkdir(self, relative):
        full = self.path(relative)
        os.makedirs(full, exist_ok=True)
        return full

    def write(self, relative, size=0, age_days=None, content=None):
        """A file of `size` bytes of varied text (or `content`), optionally
        last modified `age_days` ago."""
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            if content is not None:
                f.write(content)
            elif size:
                f.write(self.random.randbytes(size))
        if age_days is not None:
            self.age(relative, age_days)
        return full

    def allocate(self, relative, size, age_days=None):
        """A large file with its blocks reserved but nothing written, so it
        is made at once and still counts its size on the disk."""
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            try:
                os.posix_fallocate(f.fileno(), 0, size)
            except OSError:
                f.truncate(size)
        if age_days is not None:
            self.age(relative, age_days)
        return full

    def age(self, relative, days):
        moment = self.now - days * DAY
        os.utime(self.path(relative), (moment, moment), follow_symlinks=False)

    def symlink(self, relative, target):
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        os.symlink(target, full)
        return full

    def opened(self, relative, days_ago):
        """Records the file in the desktop's recently-used list."""
        self._recent.append((self.path(relative), days_ago * DAY))

    def finish(self):
        if not self._recent:
            return
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"'
                 ' xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">']
        for full, ago in self._recent:
            stamp = time.strftime("%Y-%m-%dT%H:%M:%S.000000Z", time.gmtime(self.now - ago))
            href = "file://" + "/".join(_quote(p) for p in full.split("/"))
            lines.append(f"  <bookmark href={quoteattr(href)} added={quoteattr(stamp)}"
                         f" modified={quoteattr(stamp)} visited={quoteattr(stamp)}>")
            lines.append("  </bookmark>")
        lines.append("</xbel>")
        self.write(".local/share/recently-used.xbel", content=("\n".join(lines) + "\n").encode())


def _quote(part):
    return quote(part)
