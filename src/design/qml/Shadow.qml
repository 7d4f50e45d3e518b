import QtQuick
import Varrelo.Design

// The soft shadow of a rounded shape the size of `target`, placed behind it.
// `blur` is the blur radius (a Gaussian of half that deviation), `strength` the
// shadow's opacity.
ShaderEffect {
    id: shadow
    required property Item target
    property real cornerRadius: target.height / 2
    property real blur: 8
    property real dx: 0
    property real dy: 0
    property color color: "black"
    property real strength: 0.1

    readonly property real deviation: Math.max(blur / 2, 0.01)
    readonly property real margin: deviation * 3
    readonly property size itemSize: Qt.size(width, height)
    readonly property size shapeSize: Qt.size(target.width, target.height)

    x: target.x + dx - margin
    y: target.y + dy - margin
    width: target.width + margin * 2
    height: target.height + margin * 2
    opacity: strength
    visible: strength > 0
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/shadow.frag.qsb"
}
