import QtQuick
import Varrelo.Design

// A layer effect that clips its item to a rounded rectangle:
//   layer.enabled: true; layer.effect: RoundedClip { radius: 28 }
ShaderEffect {
    property real radius: 0
    readonly property size itemSize: Qt.size(width, height)
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/clip.frag.qsb"
}
