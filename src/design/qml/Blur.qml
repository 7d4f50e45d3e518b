import QtQuick

// A layer effect that blurs its item by `radius` points in one pass:
//   layer.enabled: true; layer.effect: Blur { radius: 6 }
ShaderEffect {
    property real radius: 0
    readonly property size itemSize: Qt.size(width, height)
    fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/blur.frag.qsb"
}
