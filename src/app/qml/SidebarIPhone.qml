import QtQuick
import Varrelo.Design
import Varrelo.App

// The phone card of the side panel's slot: the last iPhone reading in the
// disk gauge's look. The panel keeps its slot empty, so nothing places it
// yet; it takes the reading's values as they are.
Item {
    id: card
    property bool hasReading: false
    property bool lendo: false
    property bool live: false
    property real total: 0
    property real livre: 0
    property date readAt
    property bool selecionado: false
    signal abrir()

    readonly property bool hovering: hover.hovered
    readonly property real fracao: Math.max(total - livre, 0) / Math.max(total, 1)
    readonly property string statusText: lendo ? "Lendo…" : live ? "Conectado agora" : "Lido " + Formats.relativeTextNamed(readAt)

    implicitHeight: stack.height + 28
    scale: hovering ? 1.015 : 1
    Behavior on scale { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }

    HoverHandler { id: hover }
    TapHandler { onTapped: card.abrir() }

    Shadow {
        target: backdrop
        cornerRadius: 16
        color: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        strength: 0.3
        blur: 8
        dy: 4
    }
    GradientShape {
        id: backdrop
        anchors.fill: parent
        radius: 16
        stops: Theme.lateralChip
        from: Theme.lateralChipFrom
        to: Theme.lateralChipTo
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, card.selecionado || card.hovering ? 0.55 : 0.26)
        Behavior on border.color { ColorAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }

    Column {
        id: stack
        x: 14
        y: 14
        width: card.width - 28
        spacing: 9

        Item {
            width: parent.width
            height: labelText.implicitHeight

            Symbol {
                id: glyph
                anchors.verticalCenter: labelText.verticalCenter
                name: "iphone"
                pointSize: 13
                weight: Font.Bold
                color: "white"
            }
            PlainText {
                id: labelText
                x: glyph.width + 6
                text: "iPhone"
                font: Fonts.corpo(13, Font.Bold)
                color: "white"
            }
            TextoRolando {
                anchors.right: parent.right
                anchors.baseline: labelText.baseline
                texto: card.hasReading ? Formats.bytes(card.livre) + " livres" : "Ler agora"
                fonte: Fonts.corpo(11, Font.Medium)
                cor: "white"
                response: 0.6
            }
        }
        BarraProgresso {
            visible: card.hasReading
            width: parent.width
            height: 5
            valor: card.fracao
            cor: card.fracao > 0.9 ? Qt.rgba(1, 210 / 255, 122 / 255, 1) : "white"
            trilho: Qt.rgba(1, 1, 1, 0.26)
        }
        PlainText {
            visible: card.hasReading
            text: card.statusText
            font: Fonts.corpo(10, Font.Medium)
            color: Qt.rgba(1, 1, 1, 0.72)
        }
    }
}
