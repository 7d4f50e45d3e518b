import QtQuick
import Varrelo.Design

// An orange disc with a white arc of `progresso` (never shorter than 0.06
// of the circle) that keeps turning, one turn every 2.4 s, unless motion
// is reduced. Changes of progress grow the arc with Motion.spring.
Item {
    id: ring
    property real progresso: 0
    property real tamanho: 42
    property bool reduce: Motion.reduced

    readonly property real arc: Math.min(1, Math.max(isNaN(progresso) ? 0 : progresso, 0.06))
    readonly property bool spinning: spin.running

    implicitWidth: tamanho
    implicitHeight: tamanho

    Shadow {
        target: disk
        cornerRadius: ring.tamanho / 2
        color: Theme.botao
        strength: 0.35
        blur: 9
        dy: 4
    }
    Rectangle {
        id: disk
        width: ring.tamanho
        height: ring.tamanho
        radius: width / 2
        color: Theme.botao
    }
    GradientShape {
        anchors.fill: disk
        radius: ring.tamanho / 2
        stops: [{ position: 0, color: Qt.rgba(1, 1, 1, 0.22) }, { position: 0.5, color: Qt.rgba(1, 1, 1, 0) },
                  { position: 1, color: Qt.rgba(0, 0, 0, 0.08) }]
    }
    ShaderEffect {
        id: stroke
        anchors.fill: disk
        readonly property size tamanho: Qt.size(width, height)
        readonly property real inset: 7
        readonly property real thickness: 3
        readonly property real fracao: spring.value
        readonly property real giro: 0
        readonly property color trilho: Qt.rgba(1, 1, 1, 0.28)
        readonly property color arcColor: "white"
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/anel.frag.qsb"

        RotationAnimator on rotation {
            id: spin
            from: 0
            to: 360
            duration: 2400
            loops: Animation.Infinite
            running: !ring.reduce && ring.visible
        }
    }
    SpringFollower {
        id: spring
        curve: Motion.Spring
        target: ring.arc
    }
}
