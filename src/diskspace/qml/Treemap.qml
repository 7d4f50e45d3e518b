import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.DiskSpace

// The children of one folder as blocks whose areas follow their sizes (the
// squarified layout, which the rows' model makes), each with its name and
// size when it has room, outlined while it or its list row is under the
// pointer, and opening its folder on a click.
Item {
    id: map
    // The blocks to draw, in drawing order: a StorageItems whose rows carry
    // their node and their block in this item's size. The page passes the
    // first 60 children of its folder.
    property StorageItems items: null
    readonly property int count: blocks.count
    // The id of the node under the pointer, shared with the page's list: the
    // page binds it and hears of changes through hoverMoved, so the binding
    // stays whole.
    property string hovered: ""
    signal hoverMoved(string nodeId)
    signal open(StorageNode node)

    Binding {
        target: map.items
        when: map.items !== null
        property: "layoutSize"
        value: Qt.size(map.width, map.height)
    }

    function pairFor(node, index) {
        const i = TreemapLayout.pairIndex(node, index)
        return i < 0 ? { fundo: Theme.linha, texto: Theme.suave } : Theme.pares[i]
    }

    Repeater {
        id: blocks
        model: map.items
        delegate: Item {
            id: block
            required property int index
            required property StorageNode node
            required property rect area
            readonly property var colours: map.pairFor(block.node, Math.max(block.index, 0))
            readonly property bool highlighted: map.hovered === block.node?.id
            objectName: "block-" + (block.node?.name ?? "")
            x: block.area.x
            y: block.area.y
            width: block.area.width
            height: block.area.height
            visible: width > 0 && height > 0

            Rectangle {
                id: tile
                anchors.fill: parent
                radius: Math.min(14, width / 2, height / 2)
                color: block.colours.fundo
            }
            Column {
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 1
                visible: TreemapLayout.showsLabel(block.width, block.height)
                PlainText {
                    width: parent.width
                    text: Formats.outside(block.node?.name ?? "")
                    font: Fonts.corpo(11, Font.Bold)
                    color: block.colours.texto
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PlainText {
                    width: parent.width
                    text: Formats.bytes(block.node?.size ?? 0)
                    font: Fonts.corpo(10)
                    color: block.colours.texto
                    opacity: 0.85
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: tile.radius
                color: "transparent"
                border.width: 1.5
                border.color: block.colours.texto
                opacity: block.highlighted ? 0.7 : 0
            }

            HoverHandler {
                id: hover
                onHoveredChanged: {
                    if (hovered)
                        map.hoverMoved(block.node?.id)
                    else if (map.hovered === block.node?.id)
                        map.hoverMoved("")
                }
            }
            TapHandler { onTapped: map.open(block.node) }
            ToolTip.visible: hover.hovered
            ToolTip.delay: 600
            ToolTip.text: !block.node ? "" : Formats.outside(block.node.name) + " — " + Formats.bytes(block.node.size)
                                             + (block.node.note !== "" ? "\n" + block.node.note : "")

            // A block on its way out has no index left.
            Appear { target: block; index: Math.max(0, Math.min(block.index, 14)) }
        }
    }
}
