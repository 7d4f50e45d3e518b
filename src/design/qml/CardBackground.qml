import QtQuick
import Varrelo.Design

// The look of every card: radius 26, the surface colour, a hairline inside
// its edge and a faint shadow of a fixed colour. Fills its parent.
Item {
    id: backdrop
    anchors.fill: parent

    Shadow {
        alvo: card
        cantos: 26
        cor: "#141414"
        forca: 0.05
        raio: 12
        dy: 2
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 26
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha
    }
}
