import QtQuick
import Varrelo.Design

// The soft shadow of a rounded shape the size of `alvo`, placed behind it.
// `raio` is the blur radius (a Gaussian of half that deviation), `forca` the
// shadow's opacity.
ShaderEffect {
    id: shadow
    required property Item alvo
    property real cantos: alvo.height / 2
    property real raio: 8
    property real dx: 0
    property real dy: 0
    property color cor: "black"
    property real forca: 0.1

    readonly property real desvio: Math.max(raio / 2, 0.01)
    readonly property real margem: desvio * 3
    readonly property size tamanho: Qt.size(width, height)
    readonly property size forma: Qt.size(alvo.width, alvo.height)

    x: alvo.x + dx - margem
    y: alvo.y + dy - margem
    width: alvo.width + margem * 2
    height: alvo.height + margem * 2
    opacity: forca
    visible: forca > 0
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/shadow.frag.qsb"
}
