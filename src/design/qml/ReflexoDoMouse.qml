import QtQuick
import Varrelo.Design

// Behind a capsule button's label: a spot of light that follows the pointer
// and, on each entry, a band that sweeps once across. Never hit-testable.
ShaderEffect {
    id: reflexo
    property real forca: 0
    property color cor: "white"

    readonly property size tamanho: Qt.size(Math.max(width, 1), Math.max(height, 1))
    readonly property point ponto: Qt.point(segueX.value, segueY.value)
    property real dentroForca: 0
    readonly property real mancha: forca * dentroForca
    property real varrida: -1

    SpringFollower { id: segueX; response: 0.35; damping: 0.85 }
    SpringFollower { id: segueY; response: 0.35; damping: 0.85 }

    NumberAnimation {
        id: entrada
        target: reflexo; property: "dentroForca"; to: 1; duration: 300
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: saida
        target: reflexo; property: "dentroForca"; to: 0; duration: 450
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: varredura
        target: reflexo; property: "varrida"; from: -1; to: 1; duration: 800
        easing.type: Easing.Bezier; easing.bezierCurve: [0.3, 0, 0.2, 1, 1, 1]
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered) {
                segueX.snap(point.position.x)
                segueY.snap(point.position.y)
                segueX.target = point.position.x
                segueY.target = point.position.y
                saida.stop()
                entrada.start()
                if (!Motion.reduced)
                    varredura.restart()
            } else {
                entrada.stop()
                saida.start()
            }
        }
        onPointChanged: {
            if (hovered) {
                segueX.target = point.position.x
                segueY.target = point.position.y
            }
        }
    }

    visible: forca > 0 && (dentroForca > 0 || varredura.running)
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/reflexo.frag.qsb"
}
