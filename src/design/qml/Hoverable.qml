import QtQuick
import Varrelo.Design

// Lifts a card under the pointer: 2 points up, a touch brighter, with a soft
// warm shadow. Wraps the card:  Hoverable { Cartao { ... } }
Item {
    id: root
    default property alias conteudo: body.data
    readonly property bool hovering: hover.hovered
    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    HoverHandler { id: hover }

    property real lift: hovering ? 1 : 0
    Behavior on lift { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }

    Shadow {
        target: body
        cornerRadius: 18
        color: "#62462A"
        strength: 0.10 * root.lift
        blur: 14
        dy: 8
    }
    Item {
        id: body
        width: root.width
        height: root.height
        y: -2 * root.lift
    }
    Rectangle {
        anchors.fill: body
        color: "white"
        opacity: 0.02 * root.lift
        radius: 18
    }
}
