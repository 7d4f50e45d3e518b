import QtQuick
import Varrelo.Design

// The selection chip behind the selected row. One chip serves every row and
// glides to the new one with the spring when the change was animated.
Item {
    id: chip
    property Item linha: null
    property bool animado: true
    readonly property bool mostrado: linha !== null && linha.selected

    readonly property real alvoY: linha ? linha.y + linha.parent.y : 0
    SpringFollower { id: follower; target: chip.alvoY; animated: chip.animado }

    y: follower.value
    height: linha ? linha.height : 38
    visible: mostrado

    Shadow {
        alvo: body
        cantos: 13
        cor: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        forca: 0.3
        raio: 8
        dy: 4
    }
    Item {
        id: body
        anchors.fill: parent
        GradientShape {
            anchors.fill: parent
            raio: 13
            paradas: Theme.lateralChip
            de: Theme.lateralChipFrom
            ate: Theme.lateralChipTo
        }
        GradientShape {
            anchors.fill: parent
            raio: 13
            de: Qt.point(0, 0.5)
            ate: Qt.point(1, 0.5)
            paradas: [{ posicao: 0.30, cor: Qt.rgba(1, 1, 1, 0.14) }, { posicao: 0.62, cor: Qt.rgba(1, 1, 1, 0) }]
        }
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.26)
        }
    }
}
