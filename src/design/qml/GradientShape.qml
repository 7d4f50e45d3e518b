import QtQuick
import Varrelo.Design

// A rounded rectangle (or its inner border) filled with a linear gradient (up to four stops, as
// Theme gives them: [{posicao, cor}]) running between two unit points.
ShaderEffect {
    property real raio: 0
    // A width draws only the border of that width inside the edge.
    property real borda: 0
    property var paradas: []
    property point de: Qt.point(0, 0)
    property point ate: Qt.point(0, 1)

    readonly property size tamanho: Qt.size(width, height)
    readonly property real contagem: paradas.length
    readonly property vector4d posicoes: Qt.vector4d(_p(0), _p(1), _p(2), _p(3))
    readonly property color cor0: _c(0)
    readonly property color cor1: _c(1)
    readonly property color cor2: _c(2)
    readonly property color cor3: _c(3)

    function _p(i) { return i < paradas.length ? paradas[i].posicao : 1 }
    function _c(i) { return i < paradas.length ? paradas[i].cor : "transparent" }

    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/shape.frag.qsb"
}
