import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App
import Varrelo.Cleaning
import Varrelo.DiskSpace
import Varrelo.IPhone
import Varrelo.Monitor
import Varrelo.Onboarding
import Varrelo.Removal
import Varrelo.Startup
import Varrelo.Uninstaller

// The whole content of the window: the side panel, the main column with its
// top bar and the selected page, and the overlays above everything.
Item {
    id: view
    required property AppContext context
    readonly property RootController raiz: context.root

    // The per-minute history records for the whole run, page or not.
    Component.onCompleted: view.context.monitor.iniciarHistorico()

    Sidebar {
        id: sidebar
        objectName: "sidebar"
        x: 10
        y: 34
        width: 250
        height: view.height - 34 - 10
        raiz: view.raiz
        trabalhando: view.raiz.trabalhando
        humorMascote: view.raiz.humorMascote
    }

    Item {
        id: mainColumn
        x: sidebar.x + sidebar.width + 10
        y: 34
        width: view.width - x - 10
        height: view.height - 34 - 10

        // The backdrop changes only with the size and the appearance: kept
        // as one texture, a frame of the window only copies it. The first
        // frame draws it directly, without a pass of its own.
        Item {
            id: backdrop
            anchors.fill: parent
            layer.enabled: backdrop.FirstFrame.shown

            Rectangle {
                anchors.fill: parent
                color: Theme.withAlpha(Theme.painel, 0.78)
            }

            PinturaDeFundo {
                objectName: "painting"
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.min(640, parent.height)
            }
        }

        Item {
            id: topBar
            width: parent.width
            height: 50

            IconButton {
                id: themeButton
                objectName: "themeButton"
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                side: 32
                symbolSize: 16
                symbol: Theme.escuro ? "sun.max" : "moon"
                Accessible.name: themeTip.text
                onClicked: view.raiz.toggleTheme()

                // Its own tooltip, not the shared one: that one takes its
                // text when it is asked to show, so a click during the delay
                // left it naming the click just made. A click on the button
                // leaves it open, its text flipped with the icon; closed by
                // the press, it would show again only once the pointer left
                // and came back.
                ToolTip {
                    id: themeTip
                    objectName: "themeTip"
                    visible: themeButton.hovered
                    delay: 600
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    text: Theme.escuro ? "Tema claro" : "Tema escuro"
                }
            }
        }

        Loader {
            id: page
            objectName: "page"
            y: topBar.height
            width: parent.width
            height: parent.height - y
            clip: true
            // A new selection builds a fresh page; pages animate their own entrance.
            sourceComponent: view.componentFor(moduleId)
            property string moduleId: view.raiz.page
            // True while a change of the activity's kind is being drawn: what
            // the page changes along with it animates with Motion.spring.
            readonly property bool animateActivity: view.raiz.pageAnimated
            onModuleIdChanged: {
                sourceComponent = null
                sourceComponent = view.componentFor(moduleId)
            }
        }

        // Rounded by painting the window's colour outside the corners: a
        // layer clipping the whole column drew every page again into it on
        // each frame that anything of the page moved (the mascot's breath).
        RoundedCorners {
            anchors.fill: parent
            radius: 28
            color: Theme.fundo
        }
    }

    Rectangle {
        anchors.fill: mainColumn
        radius: 28
        color: "transparent"
        border.width: 1
        border.color: Theme.linha
    }

    // The page of a selection; modules whose view has not landed show their title.
    function componentFor(moduleId) {
        const pages = {
            smartCare: smartCarePage, cleanup: cleanupPage, rastros: rastrosPage,
            uninstaller: uninstallerPage, storage: storagePage, duplicates: duplicatesPage,
            largeFiles: largeFilesPage, monitor: monitorPage, launchItems: launchItemsPage,
            iphone: iphonePage
        }
        return pages[moduleId] ?? modulePage
    }

    Component {
        id: modulePage
        ModulePage { moduleId: page.moduleId }
    }
    Component {
        id: monitorPage
        MonitorView {
            readonly property string moduleId: "monitor"
            model: view.context.monitor
        }
    }
    Component {
        id: iphonePage
        IPhoneEmBreve { readonly property string moduleId: "iphone" }
    }
    Component {
        id: cleanupPage
        CleanupView {
            readonly property string moduleId: "cleanup"
            model: view.context.cleanup
            trashBin: view.context.trashBin
        }
    }
    Component {
        id: rastrosPage
        RastrosView {
            readonly property string moduleId: "rastros"
            model: view.context.rastros
            trashBin: view.context.trashBin
        }
    }
    Component {
        id: uninstallerPage
        UninstallerView {
            id: uninstallerView
            readonly property string moduleId: "uninstaller"
            model: view.context.uninstaller
            // The palette's leftover search shows on the leftovers' tab,
            // whether the page opens for it or was already open.
            function followSection() {
                if (view.raiz.section === "orphans")
                    uninstallerView.tab = 1
            }
            Component.onCompleted: followSection()
            Connections {
                target: view.raiz
                function onSectionChanged() { uninstallerView.followSection() }
            }
        }
    }
    Component {
        id: smartCarePage
        SmartCareView {
            readonly property string moduleId: "smartCare"
            cleanup: view.context.cleanup
            uninstaller: view.context.uninstaller
            largeFiles: view.context.largeFiles
            launchItems: view.context.launchItems
            trashBin: view.context.trashBin
            onModuleChosen: (chosen) => view.raiz.select(chosen)
        }
    }
    Component {
        id: launchItemsPage
        LaunchItemsView {
            readonly property string moduleId: "launchItems"
            model: view.context.launchItems
        }
    }
    Component {
        id: largeFilesPage
        LargeFilesView {
            readonly property string moduleId: "largeFiles"
            model: view.context.largeFiles
            trashBin: view.context.trashBin
        }
    }
    Component {
        id: duplicatesPage
        DuplicatesView {
            readonly property string moduleId: "duplicates"
            model: view.context.duplicates
            trashBin: view.context.trashBin
        }
    }
    Component {
        id: storagePage
        StorageMapView {
            readonly property string moduleId: "storage"
            model: view.context.storage
        }
    }

    // The hidden keyboard shortcuts: Ctrl+K for the palette, Ctrl+1 to Ctrl+9
    // for the first nine pages of the navigation order.
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: view.raiz.togglePalette()
    }
    Repeater {
        model: 9
        delegate: Item {
            id: shortcut
            required property int index
            Shortcut {
                sequence: "Ctrl+" + (shortcut.index + 1)
                onActivated: view.raiz.goToPosition(shortcut.index + 1)
            }
        }
    }

    // The first-run onboarding over this window when it is due; a scan asked
    // for at its end starts on the Smart Care page.
    OnboardingHook {
        objectName: "onboardingHook"
        arguments: view.context.arguments
        onFinished: (escanear) => {
            if (!escanear)
                return
            view.raiz.paletteOpen = false
            view.raiz.select("smartCare")
            view.context.cleanup.scan()
            view.context.uninstaller.scanOrphans()
            view.context.largeFiles.scan()
            view.context.launchItems.scan()
        }
    }

    // An item no file manager could show, from any page: said over the
    // window. The alert exists only while it says so.
    Loader {
        id: revealFailed
        objectName: "revealFailed"
        property string title
        property string message
        active: false
        sourceComponent: FailureAlert {
            title: revealFailed.title
            message: revealFailed.message
            Component.onCompleted: open()
            onDismissed: revealFailed.active = false
        }
    }
    Connections {
        target: Reveal
        function onNotShown(title: string, message: string) {
            revealFailed.title = title
            revealFailed.message = message
            revealFailed.active = true
        }
    }

    // Overlays, bottom to top: first-use screen, permission card, palette.
    // Their views come with the subsystems that own them.
    Item {
        id: overlays
        anchors.fill: parent
        // Leaves growing to 1.02 as it fades; closing records it as seen.
        Loader {
            id: firstUse
            anchors.fill: parent
            z: 1
            readonly property bool shows: view.raiz.showsFirstUse
            active: shows || opacity > 0
            opacity: shows ? 1 : 0
            scale: shows ? 1 : 1.02
            enabled: shows
            Behavior on opacity { NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
            Behavior on scale { NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
            sourceComponent: PrimeiroUso { onFechar: view.raiz.closeFirstUse() }
        }
        // While the broker has a request; the card keeps the last one while
        // it fades out.
        Loader {
            id: permissionRequest
            anchors.fill: parent
            z: 2
            readonly property var current: Permissoes.pedido
            readonly property bool shows: current !== undefined
            property var last
            active: last !== undefined && (shows || opacity > 0)
            opacity: shows ? 1 : 0
            enabled: shows
            Behavior on opacity { NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
            onCurrentChanged: if (current !== undefined) last = current
            sourceComponent: PedidoPermissaoView { pedido: permissionRequest.last }
        }
        Loader {
            id: commandPalette
            anchors.fill: parent
            z: 3
            sourceComponent: PaletteOverlay { context: view.context }
        }
    }
}
