"""Applications and what they leave behind, for the uninstaller: three
applications in ~/Applications (XML and binary Info.plist, an App Store
receipt, a nested helper and extension) with their leftovers in ~/Library,
the leftovers of an application already deleted, and the updater of a
vendor with no application left."""
import plistlib


def generate(home):
    def path(relative):
        return home.path(relative)

    def write(relative, size=0, data=None):
        home.write(relative, size, content=data)

    def plist(relative, value, binary=False):
        fmt = plistlib.FMT_BINARY if binary else plistlib.FMT_XML
        write(relative, data=plistlib.dumps(value, fmt=fmt))

    def bundle(relative, ident, name, version, binary=False, receipt=False):
        plist(relative + "/Contents/Info.plist", {
            "CFBundleIdentifier": ident,
            "CFBundleName": name,
            "CFBundleDisplayName": name,
            "CFBundleExecutable": name.replace(" ", ""),
            "CFBundleShortVersionString": version,
        }, binary)
        write(relative + "/Contents/MacOS/" + name.replace(" ", ""), 2_400_000)
        write(relative + "/Contents/Resources/app.dat", 9_000_000)
        if receipt:
            write(relative + "/Contents/_MASReceipt/receipt", 4_000)

    MB = 1_000_000
    lib = "Library/"

    # Lumen Notes: a vendor of its own, with its updater.
    notes = "Applications/Lumen Notes.app"
    bundle(notes, "com.lumenworks.notes", "Lumen Notes", "4.2.1")
    bundle(notes + "/Contents/PlugIns/Share.appex", "com.lumenworks.notes.share", "Share", "4.2.1", binary=True)
    write(lib + "Application Support/Lumen Notes/notes.db", 38 * MB)
    write(lib + "Caches/com.lumenworks.notes/Cache.db", 12 * MB)
    plist(lib + "Preferences/com.lumenworks.notes.plist", {"tema": "escuro"}, binary=True)
    plist(lib + "Preferences/com.lumenworks.notes.share.plist", {"ativo": True})
    write(lib + "Saved Application State/com.lumenworks.notes.savedState/windows.plist", 40_000)
    write(lib + "HTTPStorages/com.lumenworks.notes/httpstorages.sqlite", 600_000)
    plist(lib + "LaunchAgents/com.lumenworks.update.agent.plist", {
        "Label": "com.lumenworks.update.agent",
        "ProgramArguments": [path(lib + "Application Support/Lumenworks/Updater"), "--daemon"],
    })
    write(lib + "Application Support/Lumenworks/Updater", 3 * MB)
    write(lib + "Logs/DiagnosticReports/LumenNotes-2026-11-02-101500.ips", 90_000)

    # Quadro: from the App Store, sandboxed, with a group container.
    quadro = "Applications/Quadro.app"
    bundle(quadro, "io.quadro.board", "Quadro", "2.0", binary=True, receipt=True)
    bundle(quadro + "/Contents/Library/LoginItems/QuadroHelper.app", "io.quadro.board.helper", "QuadroHelper", "2.0")
    write(lib + "Containers/io.quadro.board/Data/Library/Caches/board.cache", 64 * MB)
    write(lib + "Containers/io.quadro.board.helper/Data/state", 200_000)
    write(lib + "Group Containers/group.io.quadro.board/shared.db", 7 * MB)
    write(lib + "Logs/Quadro/quadro.log", 1_500_000)

    # Tinta: a small one, in a folder of ~/Applications.
    tinta = "Applications/Graficos/Tinta.app"
    bundle(tinta, "com.tintaapps.tinta", "Tinta", "1.3")
    write(lib + "Application Support/Tinta/brushes.bin", 5 * MB)
    write(lib + "WebKit/com.tintaapps.tinta/WebsiteData/LocalStorage.db", 300_000)
    write(lib + "Cookies/com.tintaapps.tinta.binarycookies", 8_000)

    # Velho Player: deleted long ago; its data stayed.
    plist(lib + "Preferences/com.velhoapp.player.plist", {"volume": 7})
    write(lib + "Caches/com.velhoapp.player/fsCachedData/a", 22 * MB)
    write(lib + "Containers/com.velhoapp.player/Data/Library/library.db", 15 * MB)
    write(lib + "Saved Application State/com.velhoapp.player.savedState/windows.plist", 30_000)

    # Antigosoft: every application gone, the updater still runs.
    plist(lib + "LaunchAgents/com.antigosoft.keystone.agent.plist", {
        "Label": "com.antigosoft.keystone.agent",
        "ProgramArguments": [path(lib + "Antigosoft/Keystone/agent"), "--run"],
    })
    write(lib + "Antigosoft/Keystone/agent", 4 * MB)
    write(lib + "Application Support/Antigosoft/SoftwareUpdate/state.db", 2 * MB)
    write(lib + "Application Support/Antigosoft/Documentos/rascunho.txt", 5_000)
