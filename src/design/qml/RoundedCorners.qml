import QtQuick
import Varrelo.Design

// Rounds the corners of the item it fills by painting `color`, the colour
// behind that item, outside them. Unlike a RoundedClip layer, what lies
// inside is drawn as it is, never again into a texture of its own.
Item {
    id: corners
    property real radius: 0
    property color color: "transparent"

    Accessible.ignored: true

    Repeater {
        // The circle's centre in each corner square: top left, top right,
        // bottom left, bottom right.
        model: [Qt.point(1, 1), Qt.point(0, 1), Qt.point(1, 0), Qt.point(0, 0)]
        delegate: ShaderEffect {
            required property point modelData
            x: modelData.x === 1 ? 0 : corners.width - width
            y: modelData.y === 1 ? 0 : corners.height - height
            width: corners.radius
            height: corners.radius
            readonly property size itemSize: Qt.size(width, height)
            readonly property point centre: modelData
            readonly property color color: corners.color
            fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/corner.frag.qsb"
        }
    }
}
