import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.DiskSpace

// The disk map page: the folder measured and the volume's space, then an
// invitation to scan, the loading view until the first item arrives, or the
// map of the opened folder (breadcrumbs, the names still measured, the
// treemap and the list of its items). One item at a time goes to the Trash
// after a confirmation; a refused move is reported.
Item {
    id: view
    required property StorageModel model
    property string hovered: ""
    property StorageNode toTrash: null
    property bool trashFailed: false
    // Why the last move did not happen, when the model could say.
    property string trashFailure: ""

    readonly property string stage: model.pendingCount > 0 && (!model.root || model.root.childCount === 0)
                                     ? "measuring" : model.path.length > 0 ? "map" : "invite"

    function pickFolder() { chooser.open() }

    // "Ainda medindo: " and the first four of `count` names, then how many
    // more.
    function pendingText(first, count) {
        let text = "Ainda medindo: " + first.slice(0, 4).map(name => Formats.outside(name)).join(", ")
        if (count >= 5)
            text += " e mais " + (count - 4)
        return text
    }

    function moveConfirmed() {
        const node = view.toTrash
        view.toTrash = null
        if (node && !view.model.moveToTrash(node)) {
            view.trashFailure = ""
            view.trashFailed = true
        }
    }

    Connections {
        target: view.model
        function onTrashFinished(moved, reason) {
            if (moved)
                return
            view.trashFailure = reason
            view.trashFailed = true
        }
    }

    Column {
        id: header
        width: parent.width
        spacing: 14
        bottomPadding: 8

        ModuleHeader {
            width: parent.width
            shown: true
            eyebrow: "ENTENDER · ONDE ESTÁ O ESPAÇO"
            title: "Mapa de espaço"
            subtitle: "O que ocupa o disco. Clique num bloco pra entrar na pasta."

            Row {
                spacing: 10
                Button {
                    objectName: "chooseFolder"
                    text: "Escolher pasta…"
                    onClicked: view.pickFolder()
                }
                Button {
                    objectName: "scanAgain"
                    visible: view.model.root !== null
                    enabled: view.model.pendingCount === 0
                    text: "Escanear de novo"
                    onClicked: view.model.scan()
                }
            }
        }
        DiskBar {
            id: diskBar
            objectName: "diskBar"
            visible: view.model.disk !== null && view.model.disk !== undefined
            x: 32
            width: parent.width - 64
            disk: view.model.disk
            // Other programs and the Trash's emptying change the volume
            // too: read again while on screen, as the side panel's gauge
            // does, so the two agree.
            Timer {
                objectName: "diskRefresh"
                interval: 30000
                repeat: true
                triggeredOnStart: true
                running: view.visible && diskBar.visible
                onTriggered: view.model.refreshDisk()
            }
        }
    }

    EstadoTransition {
        id: contents
        objectName: "storageContent"
        y: header.height
        width: parent.width
        height: parent.height - y
        key: view.stage
        viewComponent: view.stage === "invite" ? invite : view.stage === "measuring" ? measuring : mapView
    }

    Component {
        id: invite
        EmptyState {
            symbol: "rectangle.split.3x3"
            title: "Ver o que ocupa o disco"
            // No permission is asked for here: nothing waits on Desktop,
            // Documents or Downloads.
            text: "Mede sua pasta pessoal e mostra em blocos."
            morros: true
            PrimaryButton {
                objectName: "scan"
                text: "Escanear"
                fillColor: Theme.botao
                onClicked: view.model.scan()
            }
        }
    }

    Component {
        id: measuring
        LoadingState {
            text: "Medindo " + Formats.outside(FolderListing.nameOf(view.model.rootUrl)) + "…"
            morros: true
        }
    }

    Component {
        id: mapView
        Item {
            id: area
            Column {
                id: column
                x: 32
                width: area.width - 64
                height: area.height - 32
                spacing: 10

                Row {
                    id: crumbs
                    objectName: "breadcrumbs"
                    spacing: 4
                    Repeater {
                        model: view.model.path
                        delegate: Row {
                            id: crumb
                            required property int index
                            required property StorageNode modelData
                            spacing: 4
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: crumb.index > 0
                                name: "chevron.right"
                                pointSize: 11
                                color: Theme.withAlpha(Theme.suave, 0.6)
                            }
                            LinkButton {
                                objectName: "crumb-" + crumb.index
                                anchors.verticalCenter: parent.verticalCenter
                                current: crumb.index === view.model.path.length - 1
                                text: crumb.index === 0
                                      ? Formats.outside(crumb.modelData.name) + " (" + Formats.bytes(crumb.modelData.size) + ")"
                                      : Formats.outside(crumb.modelData.name)
                                onClicked: view.model.goTo(crumb.index)
                            }
                        }
                    }
                }

                Row {
                    id: banner
                    objectName: "pendingBanner"
                    visible: view.model.pendingCount > 0
                    spacing: 8
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                    }
                    PlainText {
                        objectName: "pendingText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, column.width - 22)
                        text: view.pendingText(view.model.pendingFirst, view.model.pendingCount)
                        font: Fonts.corpo(11)
                        color: Theme.suave
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                Row {
                    id: body
                    width: parent.width
                    height: column.height - crumbs.height - (banner.visible ? banner.height + column.spacing : 0) - column.spacing
                    spacing: 16

                    Item {
                        width: body.width - 290 - body.spacing
                        height: body.height
                        layer.enabled: true
                        layer.effect: RoundedClip { radius: 26 }
                        Treemap {
                            objectName: "treemap"
                            anchors.fill: parent
                            items: view.model.blocks
                            hovered: view.hovered
                            onHoverMoved: nodeId => view.hovered = nodeId
                            onOpen: node => view.model.open(node)
                        }
                    }

                    Item {
                        width: 290
                        height: body.height
                        CardBackground {}
                        ListView {
                            id: items
                            objectName: "storageItems"
                            anchors.fill: parent
                            anchors.topMargin: 8
                            anchors.bottomMargin: 8
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: view.model.items
                            ScrollBar.vertical: ScrollBar {}
                            delegate: Item {
                                id: itemRow
                                required property int index
                                required property StorageNode node
                                // A row on its way out has no index left, and its
                                // node may be gone before it.
                                readonly property int pair: TreemapLayout.pairIndex(itemRow.node, Math.max(itemRow.index, 0))
                                readonly property bool highlighted: view.hovered === itemRow.node?.id
                                objectName: "item-" + (itemRow.node?.name ?? "")
                                width: items.width
                                height: rowContent.height + 4

                                Rectangle {
                                    x: 6
                                    width: parent.width - 12
                                    height: parent.height
                                    radius: 8
                                    color: Theme.withAlpha(Theme.tinta, itemRow.highlighted ? 0.07 : 0)
                                }
                                Row {
                                    id: rowContent
                                    x: 14
                                    y: 2
                                    width: parent.width - 28
                                    height: Math.max(28, names.implicitHeight + 8)
                                    spacing: 8
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: itemRow.pair < 0 ? Theme.suave : Theme.pares[itemRow.pair].texto
                                    }
                                    Symbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 16
                                        name: itemRow.node?.isOther ? "doc.on.doc"
                                            : itemRow.node?.isDirectory ? "folder.fill"
                                            : itemRow.node?.locked ? "lock.fill" : "doc.fill"
                                        color: Theme.suave
                                    }
                                    Column {
                                        id: names
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: rowContent.width - 8 - 16 - sizeText.width - 3 * rowContent.spacing
                                        spacing: 1
                                        PlainText {
                                            width: parent.width
                                            text: Formats.outside(itemRow.node?.name ?? "")
                                            font: Fonts.corpo(13)
                                            color: Theme.tinta
                                            elide: Text.ElideMiddle
                                            maximumLineCount: 1
                                        }
                                        // Its note, or why the move would leave it.
                                        PlainText {
                                            objectName: "itemNote-" + (itemRow.node?.name ?? "")
                                            width: parent.width
                                            visible: text !== ""
                                            text: (itemRow.node?.note ?? "") !== "" ? itemRow.node.note
                                                                                    : itemRow.node?.refusal ?? ""
                                            font: Fonts.corpo(10)
                                            color: Theme.suave
                                            wrapMode: Text.WordWrap
                                            elide: Text.ElideRight
                                            maximumLineCount: 2
                                        }
                                    }
                                    PlainText {
                                        id: sizeText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Formats.bytes(itemRow.node?.size ?? 0)
                                        font: Fonts.tabular(Fonts.corpo(12))
                                        color: Theme.suave
                                    }
                                }

                                HoverHandler {
                                    onHoveredChanged: {
                                        if (hovered)
                                            view.hovered = itemRow.node?.id
                                        else if (view.hovered === itemRow.node?.id)
                                            view.hovered = ""
                                    }
                                }
                                TapHandler {
                                    acceptedButtons: Qt.LeftButton
                                    onDoubleTapped: view.model.open(itemRow.node)
                                }
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: view.menuFor(itemRow.node)
                                }
                            }
                        }
                    }
                }
            }
            Appear { target: column; index: 0 }
        }
    }

    Menu {
        id: itemMenu
        property StorageNode node: null
        readonly property bool canOpen: node !== null && node.isDirectory && node.childCount > 0
        readonly property bool canReveal: node !== null && (node.isDirectory || !node.locked)
        readonly property bool canMove: node !== null && node.movable
        MenuItem {
            objectName: "menuOpen"
            text: "Abrir"
            visible: itemMenu.canOpen
            height: visible ? implicitHeight : 0
            onTriggered: view.model.open(itemMenu.node)
        }
        MenuItem {
            objectName: "menuReveal"
            text: Words.local("Mostrar no Finder")
            visible: itemMenu.canReveal
            height: visible ? implicitHeight : 0
            onTriggered: Reveal.inFileManager(itemMenu.node.location)
        }
        MenuSeparator {
            visible: itemMenu.canMove
            height: visible ? implicitHeight : 0
        }
        MenuItem {
            objectName: "menuTrash"
            text: "Mover pra Lixeira…"
            destructive: true
            visible: itemMenu.canMove
            height: visible ? implicitHeight : 0
            onTriggered: view.toTrash = itemMenu.node
        }
    }

    // The context menu of one list row; a node with no entries opens nothing.
    function menuFor(node) {
        itemMenu.node = node
        if (itemMenu.canOpen || itemMenu.canReveal || itemMenu.canMove)
            itemMenu.popup()
    }

    ConfirmDialog {
        objectName: "storageConfirm"
        visible: view.toTrash !== null
        title: view.toTrash ? "Mover “" + Formats.outside(view.toTrash.name) + "” (" + Formats.bytes(view.toTrash.size) + ") pra Lixeira?" : ""
        message: "Dá pra recuperar pela Lixeira até você esvaziá-la."
        actionText: "Mover pra Lixeira"
        onConfirmed: view.moveConfirmed()
        onCancelled: view.toTrash = null
    }

    FailureAlert {
        objectName: "storageFailed"
        visible: view.trashFailed
        title: "Não deu pra mover"
        message: view.trashFailure !== "" ? "Ele ficou onde estava: " + view.trashFailure + "."
                                          : Words.local("O item está em uso ou o macOS não deixa mexer nele.")
        onDismissed: view.trashFailed = false
    }

    FolderChooser {
        id: chooser
        objectName: "folderChooser"
        prompt: "Escanear"
        startFolder: view.model.rootUrl
        onChosen: folders => view.model.scan(folders[0])
    }
}
