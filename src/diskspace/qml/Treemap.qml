import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.DiskSpace

// The children of one folder as blocks whose areas follow their sizes (the
// squarified layout of TreemapLayout), each with its name and size when it
// has room, outlined while it or its list row is under the pointer, and
// opening its folder on a click.
Item {
    id: map
    // StorageNodes in drawing order; the page passes at most 60.
    property var nodes: []
    // The id of the node under the pointer, shared with the page's list: the
    // page binds it and hears of changes through hoverMoved, so the binding
    // stays whole.
    property string hovered: ""
    signal hoverMoved(string nodeId)
    signal open(StorageNode node)

    readonly property var blocks: TreemapLayout.blocks(nodes, width, height)

    function pairFor(node) {
        const i = TreemapLayout.pairIndex(node, nodes)
        return i < 0 ? { fundo: Theme.linha, texto: Theme.suave } : Theme.pares[i]
    }

    Repeater {
        model: map.nodes
        delegate: Item {
            id: block
            required property int index
            required property StorageNode modelData
            readonly property rect box: map.blocks[index] ?? Qt.rect(0, 0, 0, 0)
            readonly property var colours: map.pairFor(modelData)
            readonly property bool highlighted: map.hovered === modelData.id
            objectName: "block-" + modelData.name
            x: box.x
            y: box.y
            width: box.width
            height: box.height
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
                Text {
                    width: parent.width
                    text: block.modelData.name
                    font: Fonts.corpo(11, Font.Bold)
                    color: block.colours.texto
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    width: parent.width
                    text: Formats.bytes(block.modelData.size)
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
                        map.hoverMoved(block.modelData.id)
                    else if (map.hovered === block.modelData.id)
                        map.hoverMoved("")
                }
            }
            TapHandler { onTapped: map.open(block.modelData) }
            ToolTip.visible: hover.hovered
            ToolTip.delay: 600
            ToolTip.text: block.modelData.name + " — " + Formats.bytes(block.modelData.size)
                          + (block.modelData.note !== "" ? "\n" + block.modelData.note : "")

            Appear { alvo: block; index: Math.min(block.index, 14) }
        }
    }
}
