import QtQuick
import Varrelo.Design

// Lifts a card under the pointer: 2 points up, a touch brighter, with a soft
// warm shadow. Wraps the card:  Hoverable { Cartao { ... } }
Item {
    id: raiz
    default property alias conteudo: corpo.data
    readonly property bool hovering: hover.hovered
    implicitWidth: corpo.childrenRect.width
    implicitHeight: corpo.childrenRect.height

    HoverHandler { id: hover }

    property real elevacao: hovering ? 1 : 0
    Behavior on elevacao { NumberAnimation { duration: Motion.botaoMs; easing: Motion.botao } }

    Shadow {
        alvo: corpo
        cantos: 18
        cor: "#62462A"
        forca: 0.10 * raiz.elevacao
        raio: 14
        dy: 8
    }
    Item {
        id: corpo
        width: raiz.width
        height: raiz.height
        y: -2 * raiz.elevacao
    }
    Rectangle {
        anchors.fill: corpo
        color: "white"
        opacity: 0.02 * raiz.elevacao
        radius: 18
    }
}
