import QtQuick
import Varrelo.Design

// Behind a capsule button's label: a spot of light that follows the pointer
// and, on each entry, a band that sweeps once across. Never hit-testable.
ShaderEffect {
    id: reflection
    property real forca: 0
    property color cor: "white"

    readonly property size tamanho: Qt.size(Math.max(width, 1), Math.max(height, 1))
    readonly property point ponto: Qt.point(followerX.value, followerY.value)
    property real insideStrength: 0
    readonly property real spotStrength: forca * insideStrength
    property real varrida: -1

    SpringFollower { id: followerX; response: 0.35; damping: 0.85 }
    SpringFollower { id: followerY; response: 0.35; damping: 0.85 }

    NumberAnimation {
        id: enter
        target: reflection; property: "insideStrength"; to: 1; duration: 300
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: exit
        target: reflection; property: "insideStrength"; to: 0; duration: 450
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: sweep
        target: reflection; property: "varrida"; from: -1; to: 1; duration: 800
        easing.type: Easing.Bezier; easing.bezierCurve: [0.3, 0, 0.2, 1, 1, 1]
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered) {
                followerX.snap(point.position.x)
                followerY.snap(point.position.y)
                followerX.target = point.position.x
                followerY.target = point.position.y
                exit.stop()
                enter.start()
                if (!Motion.reduced)
                    sweep.restart()
            } else {
                enter.stop()
                exit.start()
            }
        }
        onPointChanged: {
            if (hovered) {
                followerX.target = point.position.x
                followerY.target = point.position.y
            }
        }
    }

    visible: forca > 0 && (insideStrength > 0 || sweep.running)
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/reflexo.frag.qsb"
}
