import QtQuick
import Varrelo.Design

// A row of capsule pills with a dark chip that slides to the chosen one.
// `items` is a list of {valor, titulo}; `selection` holds the chosen valor
// and `picked(valor)` reports each click.
Item {
    id: tabs
    property var items: []
    property var selection
    property var hover: undefined
    signal picked(var valor)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 34 + 8
    width: implicitWidth
    height: implicitHeight

    function choose(valor) {
        if (selection !== valor)
            Haptics.alignment()
        selection = valor
        picked(valor)
    }
    function hoverIn(valor) { hover = valor }
    function hoverOut(valor) { if (hover === valor) hover = undefined }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha
    }

    readonly property Item chosenPill: {
        for (let i = 0; i < repeater.count; ++i) {
            const p = repeater.itemAt(i)
            if (p && p.valor === selection)
                return p
        }
        return null
    }

    Shadow {
        target: chip
        color: "black"
        strength: chip.visible ? 0.15 : 0
        blur: 6
        dy: 3
    }
    Rectangle {
        id: chip
        visible: tabs.chosenPill !== null
        x: 4 + chipX.value
        y: 4
        width: chipWidth.value
        height: 34
        radius: 17
        color: Theme.tintaFundo
    }
    // The chip takes its first place without sliding.
    property bool placed: false
    SpringFollower {
        id: chipX
        curve: Motion.Spring
        animated: tabs.placed
        target: tabs.chosenPill ? tabs.chosenPill.x : 0
    }
    SpringFollower {
        id: chipWidth
        curve: Motion.Spring
        animated: tabs.placed
        target: tabs.chosenPill ? tabs.chosenPill.width : 0
        onTargetChanged: if (target > 0 && !tabs.placed) Qt.callLater(() => tabs.placed = true)
    }

    Row {
        id: row
        x: 4
        y: 4
        spacing: 2
        Repeater {
            id: repeater
            model: tabs.items
            delegate: Item {
                id: pill
                required property var modelData
                readonly property var valor: modelData.valor
                readonly property bool chosen: tabs.selection === valor
                readonly property bool hovered: tabs.hover === valor

                objectName: "pill-" + valor
                width: labelText.implicitWidth + 32
                height: 34

                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: Theme.painel
                    opacity: pill.hovered && !pill.chosen ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
                }
                PlainText {
                    id: labelText
                    anchors.centerIn: parent
                    text: pill.modelData.titulo
                    font: Fonts.corpo(13, pill.chosen ? Font.DemiBold : Font.Medium)
                    color: pill.chosen ? "white" : pill.hovered ? Theme.tinta : Theme.suave
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: tabs.hoverIn(pill.valor)
                    onExited: tabs.hoverOut(pill.valor)
                    onClicked: tabs.choose(pill.valor)
                }
            }
        }
    }
}
