import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Cleaning

// One junk category: its tick, symbol, name and selected bytes, opening on
// a tap to the largest of its entries, each with its own tick.
Column {
    id: row
    required property CleanupModel limpeza
    required property string categoryId
    required property string name
    required property string detail
    required property string symbol
    required property bool scanned
    required property int itemCount
    required property double selectedTotal
    required property bool on
    required property QtObject items
    required property string leftOut
    property bool expanded: false

    readonly property int limit: 200
    readonly property bool hasItems: itemCount > 0

    objectName: "category-" + categoryId

    Item {
        id: heading
        objectName: "header-" + row.categoryId
        width: row.width
        height: 12 + contents.height + 12

        LinhaHover { anchors.fill: parent }
        TapHandler {
            onTapped: if (row.hasItems) row.expanded = !row.expanded
        }

        Row {
            id: contents
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 14

            CheckBox {
                id: mark
                objectName: "mark-" + row.categoryId
                anchors.verticalCenter: parent.verticalCenter
                checked: row.on
                enabled: row.hasItems
                onToggled: {
                    row.limpeza.setCategory(row.categoryId, checked)
                    checked = Qt.binding(() => row.on)
                }
            }
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                symbol: row.symbol
                color: Theme.suave
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: contents.width - mark.width - 26 - rightSide.width - 3 * contents.spacing
                spacing: 2
                PlainText {
                    text: row.name
                    font: Fonts.corpo(14, Font.Medium)
                    color: Theme.tinta
                }
                PlainText {
                    width: parent.width
                    text: row.detail
                    font: Fonts.corpo(12)
                    color: Theme.suave
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                // The folders the search left out, and why.
                PlainText {
                    objectName: "leftOut-" + row.categoryId
                    visible: row.leftOut !== ""
                    width: parent.width
                    text: row.leftOut
                    font: Fonts.corpo(11)
                    color: Theme.aviso
                    wrapMode: Text.Wrap
                }
            }
            Row {
                id: rightSide
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                CountingBytes {
                    id: total
                    objectName: "total-" + row.categoryId
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.scanned
                    valor: row.selectedTotal
                    color: row.hasItems ? Theme.tinta : Theme.withAlpha(Theme.suave, 0.6)
                }
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.scanned
                    scale: 0.6
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    pointSize: 11
                    weight: Font.DemiBold
                    color: Theme.withAlpha(Theme.suave, 0.6)
                    opacity: row.hasItems ? 1 : 0
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                }
            }
        }
    }

    Loader {
        id: entries
        objectName: "entries-" + row.categoryId
        x: 60
        width: row.width - 60 - 14
        active: row.expanded && row.hasItems
        visible: active
        height: active && item ? item.implicitHeight + 10 : 0
        Behavior on height { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        clip: true

        sourceComponent: Column {
            id: entriesColumn
            opacity: 0
            transform: Translate { id: slideDown; y: -8 }
            Component.onCompleted: {
                opacity = 1
                slideDown.y = 0
            }
            Behavior on opacity { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }

            Repeater {
                objectName: "rows-" + row.categoryId
                model: FirstRowsModel { sourceModel: row.items; limit: row.limit }
                delegate: Row {
                    id: entry
                    required property string itemId
                    required property url url
                    required property string name
                    required property double size
                    required property bool selected
                    required property string reason
                    width: entriesColumn.width
                    height: Math.max(entryMark.implicitHeight, 24) + 10
                    spacing: 10

                    CheckBox {
                        id: entryMark
                        objectName: "mark-" + entry.itemId
                        anchors.verticalCenter: parent.verticalCenter
                        // What the move would leave cannot be ticked.
                        enabled: entry.reason === ""
                        checked: entry.selected
                        onToggled: {
                            row.limpeza.toggle(entry.itemId)
                            checked = Qt.binding(() => entry.selected)
                        }
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: entry.width - entryMark.width - entrySize.width - reveal.width - 3 * entry.spacing
                               - (entryReason.visible ? entryReason.implicitWidth + entry.spacing : 0)
                        text: Formats.outside(entry.name)
                        font: Fonts.corpo(13)
                        color: Theme.tinta
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    // Why the move would leave it, when it would.
                    PlainText {
                        id: entryReason
                        objectName: "reason-" + entry.itemId
                        visible: entry.reason !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.reason
                        font: Fonts.corpo(11)
                        color: Theme.aviso
                    }
                    PlainText {
                        id: entrySize
                        anchors.verticalCenter: parent.verticalCenter
                        text: Formats.bytes(entry.size)
                        font: Fonts.tabular(Fonts.corpo(12))
                        color: Theme.suave
                    }
                    RevealButton {
                        id: reveal
                        anchors.verticalCenter: parent.verticalCenter
                        url: entry.url
                    }
                }
            }
            PlainText {
                objectName: "smaller-" + row.categoryId
                visible: row.itemCount > row.limit
                width: parent.width
                topPadding: 5
                bottomPadding: 5
                text: "+ " + Formats.count(row.itemCount - row.limit) + " itens menores"
                font: Fonts.corpo(11)
                color: Theme.suave
            }
        }
    }
}
