import QtQuick
import Varrelo.Design

// The look of every card: radius 26, the surface colour, a hairline inside
// its edge and a faint shadow of a fixed colour. Fills its parent.
Item {
    id: backdrop
    anchors.fill: parent

    Shadow {
        target: card
        cornerRadius: 26
        color: "#141414"
        strength: 0.05
        blur: 12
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
