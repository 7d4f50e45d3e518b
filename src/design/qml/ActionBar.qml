import QtQuick
import Varrelo.Design

// The floating bar at the foot of a module page: a summary on the left and
// the action buttons on the right, in large controls, on a capsule that
// lines up with the Page column (32 in from the left, at most 1080 wide).
Item {
    id: barra
    property alias leading: esquerda.data
    property alias trailing: direita.data

    ControlSize.size: ControlSize.Large
    implicitHeight: capsula.height + 20
    implicitWidth: 64 + 24 + 10 + esquerda.width + 24 + direita.width

    Shadow {
        alvo: capsula
        cor: "#62462A"
        forca: 0.16
        raio: 20
        dy: 8
    }
    Rectangle {
        id: capsula
        x: 32
        width: Math.max(0, Math.min(barra.width, 1144) - 64)
        height: Math.max(esquerda.height, direita.height) + 20
        radius: height / 2
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha

        Item {
            id: esquerda
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(childrenRect.width, Math.max(0, capsula.width - 24 - 10 - 24 - direita.width))
            height: childrenRect.height
        }
        Item {
            id: direita
            x: capsula.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
