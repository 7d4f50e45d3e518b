import QtQuick
import Varrelo.App
import Varrelo.Design

// The palette's entries, rebuilt whenever the installed applications change:
// the ten pages, the eight quick actions (Full Disk Access has no place in
// this desktop's settings) and, for searches only, the uninstall of each
// installed application.
QtObject {
    id: commands
    required property AppContext context
    readonly property var list: build(context.uninstaller.apps)

    function build(apps) {
        const context = commands.context
        const raiz = context.root
        const out = []
        Modules.order.forEach((raw, i) => out.push({
            id: "go." + raw, title: Modules.title(raw), subtitle: "", symbol: Modules.symbol(raw), appURL: "", appIcon: "",
            appPicture: false, shortcut: i < 9 ? KeyCaps.text("Ctrl+" + (i + 1)) : "", section: "Ir para", keywords: "",
            onlyWhenSearching: false, run: () => raiz.goTo(raw)
        }))

        const action = (id, title, subtitle, symbol, keywords, run) => out.push({
            id: id, title: title, subtitle: subtitle, symbol: symbol, appURL: "", appIcon: "", appPicture: false,
            shortcut: "", section: "Ações", keywords: keywords, onlyWhenSearching: false, run: run
        })
        action("do.smart", Words.local("Analisar o Mac"), "lixo, restos, arquivos grandes", "sparkle.magnifyingglass",
               "smart care checar escanear", () => {
            raiz.goTo("smartCare")
            context.cleanup.scan()
            context.uninstaller.scanOrphans()
            context.largeFiles.scan()
            context.launchItems.scan()
        })
        action("do.junk", "Procurar lixo", "caches e logs", "wind", "limpeza cache log", () => {
            raiz.goTo("cleanup")
            context.cleanup.scan()
        })
        action("do.orphans", "Procurar restos de apps apagados", "", "shippingbox.and.arrow.backward",
               "orfaos sobras", () => {
            raiz.goTo("uninstaller", "orphans")
            context.uninstaller.scanOrphans()
        })
        action("do.dups", "Procurar duplicados", "", "square.on.square.dashed", "copias repetidos", () => {
            raiz.goTo("duplicates")
            context.duplicates.scan()
        })
        action("do.large", "Procurar arquivos grandes", "", "scalemass", "pesados", () => {
            raiz.goTo("largeFiles")
            context.largeFiles.scan()
        })
        action("do.map", "Mapear o disco", "", "rectangle.split.3x3", "espaco storage", () => {
            raiz.goTo("storage")
            context.storage.scan()
        })
        action("do.rastros", "Limpar rastros dos agentes", "Claude, Codex, Gemini, Cursor, OpenBot", "pawprint",
               "logs sessoes conversas claude codex", () => {
            raiz.goTo("rastros")
            context.rastros.procurar()
        })
        action("do.trash", "Abrir a Lixeira", Words.local("no Finder"), "trash", "lixo", () => PaletteSearch.openTrash())

        for (const app of apps) {
            out.push({
                id: "app." + app.id, title: "Desinstalar " + Formats.outside(app.name), subtitle: "",
                symbol: "arrow.right", appURL: app.location, appIcon: app.icon, appPicture: app.picture, shortcut: "",
                section: "Apps", keywords: app.bundleID,
                onlyWhenSearching: true, run: () => {
                    raiz.goTo("uninstaller")
                    context.uninstaller.select(app)
                }
            })
        }
        return out
    }
}
