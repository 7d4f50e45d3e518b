import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Startup

// The startup items' page: reading, the invitation before any scan, or every
// item found with the broken ones called out. Removing asks first, then
// calls the model, which stops the service and moves its file to the Trash.
Item {
    id: view
    required property LaunchItemsModel model
    // The item whose removal awaits confirmation; null when none.
    property var toRemove: null
    property bool confirmingBroken: false

    readonly property string estado: model.scanning ? "lendo" : model.scanned ? "lista" : "convite"

    // Another page may have moved an entry's file meanwhile: the list is
    // read again, quietly, each time the page comes.
    Component.onCompleted: model.reread()
    onVisibleChanged: if (visible) model.reread()

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "ENTENDER · O QUE LIGA SOZINHO"
        title: "Itens de início"
        subtitle: Words.local("Serviços que abrem sozinhos com o Mac e ficam rodando escondidos.")

        Row {
            spacing: 8
            Button {
                objectName: "settings"
                text: Words.local("Ajustes do Sistema…")
                // Shown as every folder button shows its item: where
                // nothing can, the window says so.
                onClicked: Reveal.inFileManager(view.model.autostartFolder)
            }
            Button {
                objectName: "refresh"
                visible: view.model.scanned
                enabled: !view.model.scanning
                text: "Atualizar"
                onClicked: view.model.scan()
            }
        }
    }

    EstadoTransition {
        objectName: "launchItemsContent"
        y: heading.height
        width: parent.width
        height: parent.height - y
        key: view.estado
        viewComponent: view.estado === "lendo" ? reading : view.estado === "lista" ? list : invite
    }

    Component {
        id: reading
        LoadingState { text: "Lendo os serviços de início…"; morros: true }
    }

    Component {
        id: invite
        EmptyState {
            symbol: "power.dotted"
            title: Words.local("O que abre com o Mac")
            text: "Serviços que ligam sozinhos e ficam rodando escondidos. Os quebrados apontam pra apps que você já apagou."
            tint: Theme.suave
            morros: true
            PrimaryButton {
                objectName: "findLaunchItems"
                text: "Procurar"
                fillColor: Theme.botao
                onClicked: view.model.scan()
            }
        }
    }

    Component {
        id: list
        Page {
            id: page
            objectName: "launchItemsList"
            spacing: 14

            Surface {
                id: banner
                objectName: "brokenBanner"
                visible: view.model.brokenCount > 0
                width: page.largura
                padding: 14
                Row {
                    width: banner.largura
                    spacing: 12
                    IconTile {
                        id: bannerIcon
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "exclamationmark.triangle"
                        color: Theme.aviso
                    }
                    Label {
                        objectName: "bannerText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - bannerIcon.width - removeBroken.width - 2 * parent.spacing
                        // Only an app that is gone is called so: the rest
                        // cannot start as they are written.
                        readonly property bool allGone: view.model.brokenAppsGone === view.model.brokenCount
                        text: view.model.brokenCount === 1
                              ? (allGone ? "1 serviço aponta pra um app que não existe mais." : "1 serviço está quebrado e não consegue abrir.")
                              : Formats.count(view.model.brokenCount)
                                + (allGone ? " serviços apontam pra apps que não existem mais." : " serviços estão quebrados e não conseguem abrir.")
                        font: Fonts.corpo(13, Font.Medium)
                        color: Theme.tinta
                        elide: Text.ElideRight
                    }
                    Button {
                        id: removeBroken
                        objectName: "removeBroken"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Remover os quebrados"
                        enabled: !view.model.removing
                        onClicked: view.confirmingBroken = true
                    }
                }
                Appear { target: banner; index: 0 }
            }

            // A removal is asked from a row, often far down the list: what
            // it left in place is brought into view when it ends, with the
            // banner above it while broken entries remain.
            Connections {
                target: view.model
                function onRemovingChanged() {
                    if (!view.model.removing && view.model.leftInPlace !== "")
                        Qt.callLater(page.revealNote)
                }
            }
            NumberAnimation {
                id: noteScroll
                target: page
                property: "contentY"
                duration: Motion.screenMs
                easing: Motion.tela
            }
            function revealNote() {
                // The note has just been shown: the column places it now.
                note.parent.forceLayout()
                const top = Math.max(0, (banner.visible ? banner.y : note.y) - page.spacing)
                if (top >= page.contentY)
                    return
                noteScroll.stop()
                noteScroll.from = page.contentY
                noteScroll.to = top
                noteScroll.start()
            }

            // What the last removal left in place, and why.
            Surface {
                id: note
                objectName: "leftInPlaceNote"
                visible: view.model.leftInPlace !== ""
                width: page.largura
                padding: 14
                Row {
                    width: note.largura
                    spacing: 12
                    IconTile {
                        id: noteIcon
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "exclamationmark.triangle"
                        color: Theme.aviso
                    }
                    Label {
                        objectName: "leftInPlaceText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - noteIcon.width - parent.spacing
                        text: view.model.leftInPlace
                        font: Fonts.corpo(13)
                        color: Theme.tinta
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Surface {
                id: card
                objectName: "launchItemsCard"
                width: page.largura
                padding: 6
                Column {
                    width: card.largura
                    Repeater {
                        model: view.model.items
                        delegate: Column {
                            id: entry
                            required property int index
                            required property var row
                            width: parent.width
                            RowDivider {
                                visible: entry.index > 0
                                width: parent.width
                                inset: 34
                            }
                            LaunchItemRow {
                                width: parent.width
                                item: entry.row
                                removable: !view.model.removing
                                onRemoveAsked: view.toRemove = entry.row
                            }
                        }
                    }
                }
                Appear { target: card; index: 1 }
            }
        }
    }

    ConfirmDialog {
        objectName: "removeOneConfirm"
        visible: view.toRemove !== null
        // A package's unit is switched off and its file stays: nothing is
        // promised to the Trash.
        readonly property bool switchOffOnly: view.toRemove !== null && view.toRemove.switchOffOnly
        title: (switchOffOnly ? "Desligar " : "Remover ") + (view.toRemove ? Formats.outside(view.toRemove.owner) : "") + "?"
        // A program that runs where nothing tells who started it is left
        // running: the dialog promises no stop.
        readonly property bool keepsRunning: view.toRemove !== null && view.toRemove.runsIndistinct
        // One already switched off and not running has nothing to stop:
        // only its file moves.
        readonly property bool idle: view.toRemove !== null && !view.toRemove.runAtLoad && !view.toRemove.runs
        message: (switchOffOnly
                  ? Words.local("O serviço para agora e não abre mais com o Mac. O arquivo dele é de um pacote do sistema e fica onde está.")
                  : keepsRunning
                  ? Words.local("O serviço não abre mais com o Mac. O programa dele que já está rodando continua até você sair da sessão: não dá pra saber se foi ele ou você que abriu.")
                  : idle
                  ? "O serviço já está desligado e não está rodando: só o arquivo dele vai pra Lixeira."
                  // It stops now only where the row shows it running.
                  : Words.local((view.toRemove !== null && view.toRemove.runs ? "O serviço para agora e não abre mais com o Mac."
                                                                              : "O serviço não abre mais com o Mac.")
                                + " Se o app dele ainda estiver instalado, ele pode recriar o serviço quando você abrir."))
                 + (view.toRemove !== null && view.toRemove.asksPassword ? " Mover pede a senha de admin." : "")
        actionText: switchOffOnly ? "Desligar" : idle ? "Mover pra Lixeira" : "Desligar e mover pra Lixeira"
        onConfirmed: {
            const item = view.toRemove
            view.toRemove = null
            if (item)
                view.model.remove(item.id)
        }
        onCancelled: view.toRemove = null
    }

    ConfirmDialog {
        objectName: "removeBrokenConfirm"
        visible: view.confirmingBroken
        title: "Remover " + Formats.count(view.model.brokenCount) + " serviços quebrados?"
        readonly property int asking: view.model.brokenAskingPassword
        message: (view.model.brokenAppsGone === view.model.brokenCount ? "Eles tentam abrir programas que já foram apagados."
                  : "Eles não conseguem abrir do jeito que estão escritos.")
                 + (asking === 1 ? " 1 deles pede a senha de admin."
                    : asking > 1 ? " " + Formats.count(asking) + " deles pedem a senha de admin." : "")
        actionText: "Remover"
        onConfirmed: {
            view.confirmingBroken = false
            view.model.removeAllBroken()
        }
        onCancelled: view.confirmingBroken = false
    }
}
