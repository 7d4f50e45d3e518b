import QtQuick
import QtQuick.Controls
import Varrelo.Design

// One startup item: its state dot, owner, label, whether it opens at start,
// its scope, the file manager button and "Remover" ("Desligar" for a
// package's unit the user switched on; off for an item that is not the
// user's to remove).
Item {
    id: row
    required property var item
    // Off while a removal runs.
    property bool removable: true
    signal removeAsked()

    // Its program may run where nothing tells who started it: the dot
    // shows it running, as the removal dialog says, and its words no more.
    readonly property string estado: item.broken ? "Quebrado" : item.running ? "Rodando agora"
        : item.runsIndistinct ? "O programa dele está rodando, mas pode ter sido aberto por você" : "Parado"

    objectName: "launchItem-" + item.label
    implicitHeight: contents.height + 18

    LinhaHover { anchors.fill: parent }

    Row {
        id: contents
        x: 12
        y: 9
        width: parent.width - 24
        spacing: 12

        Rectangle {
            id: dot
            objectName: "statusDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: row.item.broken ? Theme.aviso : row.item.runs ? Theme.accent : Theme.withAlpha(Theme.tinta, 0.2)
            HoverHandler { id: dotHover }
            ToolTip.visible: dotHover.hovered
            ToolTip.text: row.estado
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: contents.width - dot.width - trailing.width - 2 * contents.spacing
            spacing: 2
            Row {
                width: parent.width
                spacing: 6
                Label {
                    id: owner
                    objectName: "ownerText"
                    width: Math.min(implicitWidth, parent.width - (gone.visible ? gone.width + 6 : 0))
                    text: Formats.outside(row.item.owner)
                    font: Fonts.corpo(13, Font.Medium)
                    color: Theme.tinta
                    elide: Text.ElideRight
                }
                Label {
                    id: gone
                    objectName: "goneText"
                    visible: row.item.broken
                    anchors.baseline: owner.baseline
                    text: row.item.brokenText
                    font: Fonts.corpo(11)
                    color: Theme.aviso
                }
            }
            Label {
                objectName: "labelText"
                width: parent.width
                text: Formats.outside(row.item.label)
                font.family: "monospace"
                font.pixelSize: 11
                color: Theme.suave
                elide: Text.ElideRight
            }
        }

        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Symbol {
                objectName: "bolt"
                visible: row.item.runAtLoad
                anchors.verticalCenter: parent.verticalCenter
                name: "bolt"
                pointSize: 11
                color: Theme.suave
                HoverHandler { id: boltHover }
                ToolTip.visible: boltHover.hovered
                ToolTip.text: Words.local("Abre ao ligar o Mac")
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: row.item.domain
                font: Fonts.corpo(12)
                color: Theme.suave
            }
            RevealButton {
                objectName: "reveal"
                anchors.verticalCenter: parent.verticalCenter
                url: row.item.url
            }
            // A package's unit that the system switched on is not the
            // user's to remove: the button stays, off, and says why.
            Item {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: remove.implicitWidth
                implicitHeight: remove.implicitHeight
                Button {
                    id: remove
                    objectName: "remove"
                    anchors.fill: parent
                    ControlSize.size: ControlSize.Small
                    // A package's unit the user switched on can only be
                    // switched off: its file is the package's.
                    text: row.item.switchOffOnly ? "Desligar" : "Remover"
                    enabled: row.removable && row.item.removable
                    onClicked: row.removeAsked()
                }
                HoverHandler { id: removeHover }
                ToolTip.visible: removeHover.hovered && !row.item.removable
                ToolTip.text: "É de um pacote e foi ligado pelo sistema: não dá pra remover por aqui."
            }
        }
    }
}
