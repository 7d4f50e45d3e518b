import QtQuick
import Varrelo.Design

// A rounded rectangle (or its inner border) filled with a linear gradient (up to four stops, as
// Theme gives them: [{position, color}]) running between two unit points.
ShaderEffect {
    property real radius: 0
    // A width draws only the border of that width inside the edge.
    property real borderWidth: 0
    property var stops: []
    property point from: Qt.point(0, 0)
    property point to: Qt.point(0, 1)

    readonly property size itemSize: Qt.size(width, height)
    readonly property real count: stops.length
    readonly property vector4d positions: Qt.vector4d(_p(0), _p(1), _p(2), _p(3))
    readonly property color color0: _c(0)
    readonly property color color1: _c(1)
    readonly property color color2: _c(2)
    readonly property color color3: _c(3)

    function _p(i) { return i < stops.length ? stops[i].position : 1 }
    function _c(i) { return i < stops.length ? stops[i].color : "transparent" }

    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/shape.frag.qsb"
}
