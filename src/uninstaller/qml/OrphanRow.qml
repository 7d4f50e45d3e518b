import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Uninstaller

// One group of leftovers of a deleted application: its tick (what of the
// group may go goes, or none of it), key, item count, size and a chevron; a tap outside the
// tick shows the items with their place, name, size and a reveal button.
Column {
    id: row
    required property UninstallerModel model
    required property var group
    property bool expanded: false
    objectName: "orphan-" + group.bundleID

    Item {
        id: header
        width: parent.width
        height: 10 + Math.max(tick.implicitHeight, texts.implicitHeight, total.implicitHeight) + 10
        LinhaHover { anchors.fill: parent }
        MouseArea {
            objectName: "orphanHeader"
            anchors.fill: parent
            onClicked: row.expanded = !row.expanded
        }
        CheckBox {
            id: tick
            objectName: "orphanTick"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            checked: row.model.orphanDeselected.indexOf(row.group.bundleID) < 0
            // Nothing of it may go: it stays unticked, its reasons shown.
            enabled: row.group.canGo
            onToggled: {
                row.model.toggle(row.group)
                checked = Qt.binding(() => row.model.orphanDeselected.indexOf(row.group.bundleID) < 0)
            }
        }
        Column {
            id: texts
            anchors.left: tick.right
            anchors.leftMargin: 12
            anchors.right: total.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            PlainText {
                id: groupTitle
                width: parent.width
                text: Formats.outside(row.group.title)
                font: Fonts.corpo(13, Font.Medium)
                color: Theme.tinta
                elide: Text.ElideRight
                maximumLineCount: 1
                HoverHandler { id: groupTitleHover }
                ToolTip.visible: groupTitleHover.hovered && groupTitle.truncated
                ToolTip.delay: 600
                ToolTip.text: groupTitle.text
            }
            Row {
                spacing: 4
                PlainText {
                    objectName: "orphanCount"
                    text: Formats.counted(row.group.items.length, "item", "itens")
                          + (row.group.canGo && row.group.staying > 0
                             ? " · " + Formats.counted(row.group.staying, "fica", "ficam") : "")
                    font: Fonts.corpo(11)
                    color: Theme.suave
                }
                AdminLock {
                    objectName: "orphanLock"
                    visible: row.group.needsAdmin
                }
            }
            // Why it starts unticked, whole.
            PlainText {
                objectName: "orphanOffWhy"
                visible: row.group.offWhy !== ""
                width: parent.width
                text: Formats.outside(row.group.offWhy)
                font: Fonts.corpo(11)
                color: Theme.aviso
                wrapMode: Text.Wrap
            }
        }
        PlainText {
            id: total
            anchors.right: chevron.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.group.totalText
            font: Fonts.tabular(Fonts.corpo(14, Font.DemiBold))
            color: Theme.tinta
        }
        Symbol {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            pointSize: 11
            weight: Font.DemiBold
            color: Theme.suave
            opacity: 0.75
            rotation: row.expanded ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        }
    }

    Column {
        objectName: "orphanItems"
        visible: row.expanded
        x: 40
        width: parent.width - 40 - 12
        bottomPadding: 10
        opacity: row.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.quickMs } }
        Repeater {
            model: row.expanded ? row.group.items : []
            delegate: Item {
                id: item
                required property var modelData
                width: parent.width
                height: 4 + Math.max(name.implicitHeight, reveal.height) + 4
                PlainText {
                    id: place
                    width: 130
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.place
                    font: Fonts.corpo(11)
                    color: Theme.suave
                    elide: Text.ElideRight
                }
                AdminLock {
                    id: itemLock
                    objectName: "lock-" + item.modelData.name
                    visible: item.modelData.needsAdmin
                    anchors.right: size.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: name
                    anchors.left: place.right
                    anchors.leftMargin: 10
                    anchors.right: itemLock.visible ? itemLock.left : size.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    PlainText {
                        id: itemName
                        width: parent.width
                        text: Formats.outside(item.modelData.name)
                        font: Fonts.corpo(12)
                        color: Theme.tinta
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        HoverHandler { id: itemNameHover }
                        ToolTip.visible: itemNameHover.hovered && itemName.truncated
                        ToolTip.delay: 600
                        ToolTip.text: itemName.text
                    }
                    // Why the move would leave it, or left it, whole.
                    PlainText {
                        objectName: "orphanItemWhy-" + item.modelData.name
                        visible: !item.modelData.defaultOn
                        width: parent.width
                        text: Formats.outside(item.modelData.reason)
                        font: Fonts.corpo(11)
                        color: Theme.aviso
                        wrapMode: Text.Wrap
                    }
                }
                PlainText {
                    id: size
                    anchors.right: reveal.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.sizeText
                    font: Fonts.tabular(Fonts.corpo(12))
                    color: Theme.suave
                }
                RevealButton {
                    id: reveal
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    url: item.modelData.location
                }
            }
        }
    }

    // The lock the uninstaller's own list shows on what needs the password.
    component AdminLock: Symbol {
        name: "lock"
        pointSize: 10
        color: Theme.suave
        HoverHandler { id: lockHover }
        ToolTip.visible: lockHover.hovered
        ToolTip.text: "Precisa da senha de admin"
    }
}
