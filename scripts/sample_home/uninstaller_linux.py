"""This machine's own applications, for the uninstaller: an AppImage
integrated by its desktop entry and icon, a user Flatpak laid out as flatpak
lays it out with its data in ~/.var/app, the data of a Flatpak no longer
installed, a launcher whose AppImage is gone, and XDG folders that belong to
no listed application."""
import os
import struct
import zlib

MB = 1_000_000


def png(side, rgb):
    """A square picture of one colour with a lighter disc in it."""
    rows = []
    r0, g0, b0 = rgb
    centre = (side - 1) / 2
    for y in range(side):
        row = bytearray([0])
        for x in range(side):
            inside = (x - centre) ** 2 + (y - centre) ** 2 < (side / 3) ** 2
            row += bytes((min(255, r0 + 90), min(255, g0 + 90), min(255, b0 + 90), 255) if inside
                         else (r0, g0, b0, 255))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows)))
            + chunk(b"IEND", b""))


def entry(lines):
    return ("[Desktop Entry]\n" + "".join(f"{k}={v}\n" for k, v in lines)).encode()


def generate(home):
    # Obsidian, an AppImage the integrator put in ~/Applications.
    image = "Applications/Obsidian-1.5.3.AppImage"
    full = home.write(image, content=b"\x7fELF\x02\x01\x01\x00AI\x02" + bytes(5))
    with open(full, "r+b") as f:
        os.posix_fallocate(f.fileno(), 0, 96 * MB)
    os.chmod(full, 0o755)
    home.opened(image, 2)
    home.write(".local/share/applications/appimagekit_5f3c1e9a-Obsidian.desktop", content=entry([
        ("Type", "Application"), ("Name", "Obsidian"), ("Comment", "Notas em Markdown"),
        ("Exec", f'"{full}" %U'), ("TryExec", full), ("Icon", "appimagekit_5f3c1e9a_obsidian"),
        ("X-AppImage-Version", "1.5.3"), ("Categories", "Office;")]))
    home.write(".local/share/icons/hicolor/256x256/apps/appimagekit_5f3c1e9a_obsidian.png",
               content=png(64, (108, 63, 200)))
    home.write(".config/obsidian/obsidian.json", content=b'{"vaults":{}}\n')
    home.write(".config/obsidian/Cache/Cache_Data/data_1", 18 * MB)
    home.write(".config/obsidian/IndexedDB/app_obsidian.md_0.indexeddb.leveldb/000003.log", 2 * MB)

    # Inkscape, a Flatpak of the user's installation.
    ident = "org.inkscape.Inkscape"
    flatpak = ".local/share/flatpak/"
    app = f"{flatpak}app/{ident}"
    deploy = f"{app}/x86_64/stable/4f1d2c3b5a69"
    home.symlink(f"{app}/current", "x86_64/stable")
    home.symlink(f"{app}/x86_64/stable/active", "4f1d2c3b5a69")
    home.write(f"{deploy}/metadata", content=(
        f"[Application]\nname={ident}\nruntime=org.gnome.Platform/x86_64/45\n"
        "sdk=org.gnome.Sdk/x86_64/45\ncommand=inkscape\n\n[Context]\nshared=network;ipc;\n").encode())
    home.allocate(f"{deploy}/files/bin/inkscape", 24 * MB)
    home.allocate(f"{deploy}/files/lib/libinkscape_base.so", 61 * MB)
    home.write(f"{deploy}/files/share/metainfo/{ident}.metainfo.xml", content=(
        '<?xml version="1.0" encoding="UTF-8"?>\n<component type="desktop-application">\n'
        f'  <id>{ident}</id>\n  <name>Inkscape</name>\n  <releases>\n'
        '    <release version="1.3.2" date="2023-11-25"/>\n    <release version="1.3.1" date="2023-11-16"/>\n'
        '  </releases>\n</component>\n').encode())
    home.write(f"{deploy}/export/share/applications/{ident}.desktop", content=entry([
        ("Type", "Application"), ("Name", "Inkscape"),
        ("Exec", f"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=inkscape {ident} %F"),
        ("Icon", ident), ("X-Flatpak", ident)]))
    home.write(f"{deploy}/export/share/icons/hicolor/scalable/apps/{ident}.svg", content=(
        b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><rect width="64" height="64" rx="14"'
        b' fill="#1a1a1a"/><path d="M32 8 L52 40 H12 Z" fill="#fff"/><circle cx="32" cy="48" r="6"'
        b' fill="#fff"/></svg>'))
    home.symlink(f"{flatpak}exports/share/applications/{ident}.desktop",
                 f"../../../app/{ident}/current/active/export/share/applications/{ident}.desktop")
    home.write(f"{flatpak}repo/refs/remotes/flathub/app/{ident}/x86_64/stable", content=b"4f1d2c3b5a69\n")
    home.write(f".var/app/{ident}/config/inkscape/preferences.xml", 60_000)
    home.write(f".var/app/{ident}/cache/inkscape/fontcache/fonts.cache", 4 * MB)

    # GIMP, a Flatpak uninstalled long ago: its data stayed.
    home.write(".var/app/org.gimp.GIMP/config/GIMP/2.10/sessionrc", 12_000)
    home.write(".var/app/org.gimp.GIMP/config/GIMP/2.10/brushes/pincel.gbr", 700_000)
    home.write(".var/app/org.gimp.GIMP/cache/gimp/2.10/thumbnails.db", 26 * MB)

    # Kdenlive, an AppImage deleted by hand: its launcher and icon stayed.
    gone = home.path("Applications/kdenlive-23.08.4-x86_64.AppImage")
    home.write(".local/share/applications/appimagekit_9d2e7b10-Kdenlive.desktop", content=entry([
        ("Type", "Application"), ("Name", "Kdenlive"), ("Exec", f"{gone} %F"), ("TryExec", gone),
        ("Icon", "appimagekit_9d2e7b10_kdenlive"), ("X-AppImage-Version", "23.08.4")]))
    home.write(".local/share/icons/hicolor/256x256/apps/appimagekit_9d2e7b10_kdenlive.png",
               content=png(64, (30, 90, 160)))

    # XDG folders of no listed application: a code editor from the system's
    # packages and a server with a look-alike name stay; a deleted
    # application's data joins its group.
    home.write(".config/Code/User/settings.json", 3_000)
    home.write(".config/code-server/config.yaml", 200)
    home.write(".local/share/com.velhoapp.player/library.db", 9 * MB)
