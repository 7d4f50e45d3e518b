import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Uninstaller

// Leftovers grouped by the place they were found, each with its tick, name,
// lock mark when only the administrator may move it, reason (amber when it
// starts unticked), size and a reveal button.
Column {
    id: list
    required property UninstallerModel model
    // Rows {place, items} as the model groups them.
    required property KeyedList groups
    // Off where no action follows the ticks (the items a report lists).
    property bool ticks: true
    spacing: 16

    PlainText {
        objectName: "noLeftovers"
        visible: list.groups.count === 0
        width: list.width
        topPadding: 30
        bottomPadding: 30
        horizontalAlignment: Text.AlignHCenter
        text: "Nenhum resto encontrado fora do app."
        font: Fonts.corpo(13)
        color: Theme.suave
    }

    Repeater {
        model: list.groups
        delegate: Column {
            id: group
            required property var row
            objectName: "place-" + row.place
            width: list.width
            spacing: 4
            PlainText {
                leftPadding: 6
                text: group.row.place
                font: Fonts.corpo(11, Font.DemiBold)
                color: Theme.suave
                opacity: 0.75
            }
            Column {
                width: parent.width
                Repeater {
                    model: group.row.items
                    delegate: Column {
                        id: cell
                        required property var modelData
                        required property int index
                        width: group.width
                        RowDivider { visible: cell.index > 0; width: parent.width; inset: 34 }
                        LeftoverRow { width: parent.width; item: cell.modelData }
                    }
                }
            }
        }
    }

    component LeftoverRow: Item {
        id: row
        required property var item
        objectName: "leftover-" + item.name
        height: 7 + Math.max(tick.implicitHeight, lines.implicitHeight) + 7

        LinhaHover { anchors.fill: parent }
        CheckBox {
            id: tick
            objectName: "tick-" + row.item.name
            visible: list.ticks
            // What the move would leave by its rules is never ticked; its
            // reason says why.
            enabled: !row.item.refused
            x: 8
            width: visible ? implicitWidth : 0
            anchors.verticalCenter: parent.verticalCenter
            checked: list.model.deselected.indexOf(row.item.id) < 0
            onToggled: {
                list.model.toggle(row.item)
                checked = Qt.binding(() => list.model.deselected.indexOf(row.item.id) < 0)
            }
        }
        Column {
            id: lines
            anchors.left: tick.right
            anchors.leftMargin: list.ticks ? 10 : 0
            anchors.right: size.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                width: parent.width
                spacing: 4
                PlainText {
                    id: itemName
                    width: Math.min(implicitWidth, parent.width - (lock.visible ? lock.width + 4 : 0))
                    text: Formats.outside(row.item.name)
                    font: Fonts.corpo(13)
                    color: Theme.tinta
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    HoverHandler { id: itemNameHover }
                    ToolTip.visible: itemNameHover.hovered && itemName.truncated
                    ToolTip.delay: 600
                    ToolTip.text: itemName.text
                }
                Symbol {
                    id: lock
                    objectName: "lock-" + row.item.name
                    visible: row.item.needsAdmin
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    pointSize: 10
                    color: Theme.suave
                    HoverHandler { id: lockHover }
                    ToolTip.visible: lockHover.hovered
                    ToolTip.text: "Precisa da senha de admin"
                }
            }
            PlainText {
                objectName: "reason-" + row.item.name
                width: parent.width
                text: row.item.reason
                font: Fonts.corpo(11)
                color: row.item.defaultOn ? Theme.suave : Theme.aviso
                elide: Text.ElideRight
            }
        }
        PlainText {
            id: size
            anchors.right: reveal.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.item.sizeText
            font: Fonts.tabular(Fonts.corpo(12))
            color: Theme.suave
        }
        RevealButton {
            id: reveal
            objectName: "reveal-" + row.item.name
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            url: row.item.location
        }
    }
}
