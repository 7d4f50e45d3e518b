import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Uninstaller

// The second tab of the uninstaller: what deleted applications left, one
// group per application or vendor, ticked per group, with the selected total
// and the removal, which the page confirms first. Scans on its first visit.
Item {
    id: tab
    required property UninstallerModel model
    signal removeAsked()

    readonly property var report: model.report
    readonly property bool orphansReport: report !== undefined && report.kind === "orphansRemoved"
    // finding → not scanned → nothing found → the groups.
    readonly property int state: model.findingOrphans ? 0 : !model.orphansScanned ? 1 : model.orphans.count === 0 ? 2 : 3

    Component.onCompleted: if (!model.orphansScanned) model.scanOrphans()

    EstadoTransition {
        objectName: "orphansContent"
        anchors.fill: parent
        key: tab.state
        viewComponent: tab.state === 0 ? finding : tab.state === 1 ? notScanned : tab.state === 2 ? nothing : groups
    }

    Component {
        id: finding
        LoadingState { objectName: "findingOrphans"; text: "Procurando restos de apps que você já apagou…"; morros: true }
    }

    Component {
        id: notScanned
        EmptyState {
            symbol: "archivebox"
            title: "Restos de apps apagados"
            text: "Apagar só o .app deixa preferências, caches e dados pra trás."
            tint: Theme.suave
            morros: true
            PrimaryButton {
                text: "Procurar"
                fillColor: Theme.botao
                onClicked: tab.model.scanOrphans()
            }
        }
    }

    Component {
        id: nothing
        EmptyState {
            objectName: "noOrphans"
            symbol: "checkmark"
            title: tab.orphansReport ? Formats.bytes(tab.report.freed) + " foram pra Lixeira" : "Nada sobrando"
            text: "Nenhum resto de app apagado. Tudo limpo!"
            tint: Theme.accent
            morros: true
            Button {
                text: "Procurar de novo"
                onClicked: tab.model.scanOrphans()
            }
        }
    }

    Component {
        id: groups
        Item {
            Page {
                id: page
                objectName: "orphanList"
                anchors.fill: parent
                spacing: 14
                // How the last removal's password step ended and what it
                // left, and why.
                Surface {
                    id: note
                    objectName: "refusedNote"
                    visible: tab.orphansReport && tab.report.outcome.text !== ""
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
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - noteIcon.width - parent.spacing
                            text: note.visible ? tab.report.outcome.text : ""
                            font: Fonts.corpo(13)
                            color: Theme.tinta
                            wrapMode: Text.WordWrap
                        }
                    }
                }
                PlainText {
                    objectName: "passwordNote"
                    visible: tab.model.orphansNeedAdmin
                    width: page.largura
                    wrapMode: Text.WordWrap
                    text: "Os itens com cadeado pedem a senha de admin."
                    font: Fonts.corpo(12)
                    color: Theme.suave
                }
                Surface {
                    id: card
                    width: page.largura
                    padding: 6
                    Column {
                        width: card.largura
                        Repeater {
                            model: tab.model.orphans
                            delegate: Column {
                                id: entry
                                required property var row
                                required property int index
                                width: card.largura
                                RowDivider { visible: entry.index > 0; width: parent.width; inset: 40 }
                                OrphanRow {
                                    id: orphanRow
                                    width: parent.width
                                    model: tab.model
                                    group: entry.row
                                    Appear { target: orphanRow; index: Math.min(entry.index, 8) }
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 60 }
            }

            ActionBar {
                id: orphansBar
                objectName: "orphansBar"
                width: parent.width
                anchors.bottom: parent.bottom
                leading: [
                    PlainText {
                        objectName: "orphansOutcome"
                        visible: tab.orphansReport
                        width: Math.min(implicitWidth, orphansBar.leadingRoom)
                        height: Math.max(implicitHeight, summary.implicitHeight)
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        text: !visible ? ""
                              : (tab.report.outcome.moved < 1 ? tab.report.outcome.title
                                 : Formats.bytes(tab.report.freed) + " foram pra Lixeira")
                                + (tab.report.remaining >= 1
                                   ? " · " + Formats.counted(tab.report.remaining, "item ficou", "itens ficaram")
                                   : "")
                                + (tab.report.outcome.stopText !== "" ? " (" + tab.report.outcome.stopText + ")" : "")
                        font: Fonts.corpo(13)
                        color: Theme.suave
                    },
                    ActionSummary {
                        id: summary
                        visible: !tab.orphansReport
                        value: tab.model.selectedOrphanSize
                        caption: "selecionados"
                    }
                ]
                trailing: Row {
                    spacing: 10
                    Button {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Procurar de novo"
                        onClicked: tab.model.scanOrphans()
                    }
                    PrimaryButton {
                        objectName: "removeOrphans"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Remover selecionados"
                        fillColor: Theme.botao
                        // Counted by items: a link left is one of 0 bytes.
                        enabled: tab.model.selectedOrphanCount > 0 && !tab.model.working
                        onClicked: tab.removeAsked()
                    }
                }
            }
        }
    }
}
