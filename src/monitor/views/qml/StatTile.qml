import QtQuick
import Varrelo.Design

// The card of one resource: symbol and title, the big value, a detail line
// and the live sparkline. Selected, it takes the side panel's gradient and
// white texts and grows 1.5 %; an alert colours the dot, detail and line.
Item {
    id: tile
    property string title
    property string simbolo
    property string value
    property string unit
    property string detail
    property var history: []
    property var maxValue: undefined
    property bool alert: false
    property bool selecionado: false

    implicitHeight: stack.implicitHeight + 36

    // Selecting and deselecting carry the fill, the colours, the chevron's
    // turn and the growth together on the island spring.
    property real selection: selecionado ? 1 : 0
    Behavior on selection { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
    function bySelection(normal, selected) { return Theme.mix(normal, selected, Math.min(1, Math.max(0, selection))) }
    readonly property color tinta: bySelection(Theme.tinta, "white")
    readonly property color secondary: bySelection(Theme.suave, Qt.rgba(1, 1, 1, 0.7))
    scale: 1 + 0.015 * selection

    Hoverable {
        anchors.fill: parent
        Item {
            anchors.fill: parent
            CardBackground {}
            GradientShape {
                anchors.fill: parent
                radius: 26
                stops: Theme.lateral
                from: Theme.lateralFrom
                to: Theme.lateralTo
                opacity: tile.selection
                visible: opacity > 0
            }
            Column {
                id: stack
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 6

                Row {
                    width: parent.width
                    spacing: 6
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: tile.simbolo
                        pointSize: 12
                        weight: Font.Medium
                        color: tile.secondary
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tile.title
                        font: Fonts.corpo(13, Font.Medium)
                        color: tile.secondary
                    }
                    Rectangle {
                        objectName: "alertDot"
                        visible: tile.alert
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: tile.bySelection(Theme.aviso, "white")
                    }
                }
                BigNumber {
                    value: tile.value
                    unit: tile.unit
                    size: 34
                    cor: tile.tinta
                    corUnidade: tile.bySelection(Theme.suave, Qt.rgba(1, 1, 1, 0.8))
                }
                PlainText {
                    objectName: "tileDetail"
                    width: parent.width
                    text: tile.detail
                    // A narrow card shrinks its line rather than cut the
                    // figures at its end.
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: Math.ceil(font.pointSize * 0.7)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.corpo(12)
                    color: tile.bySelection(tile.alert ? Theme.aviso : Theme.suave, Qt.rgba(1, 1, 1, 0.85))
                }
                Item {
                    width: parent.width
                    height: 52
                    Sparkline {
                        y: 8
                        width: parent.width
                        height: 44
                        values: tile.history
                        maxValue: tile.maxValue
                        tint: tile.bySelection(tile.alert ? Theme.aviso : Theme.accent, "white")
                    }
                }
            }
            Symbol {
                x: parent.width - 18 - width
                y: 18 + 2
                name: "chevron.down"
                pointSize: 10
                weight: Font.Bold
                color: tile.bySelection(Theme.withAlpha(Theme.tinta, 0.35), Qt.rgba(1, 1, 1, 0.5))
                rotation: 180 * tile.selection
            }
        }
    }
}
