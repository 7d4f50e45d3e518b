import QtQuick
import Varrelo.Design

// A thin capsule bar: the track in `trilho`, the fill in `cor` over
// `valor` (clamped to 0...1) of the width. It starts empty and fills 0.12 s
// after it is first shown; later changes glide with Motion.spring.
Item {
    id: bar
    property real valor: 0
    property color cor: Theme.accent
    property color trilho: Theme.linha
    property bool cheia: false

    readonly property real fracao: !cheia || isNaN(valor) ? 0 : Math.max(0, Math.min(1, valor))
    implicitHeight: 5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: bar.trilho
    }
    Rectangle {
        height: parent.height
        width: bar.width * Math.max(0, spring.value)
        radius: height / 2
        color: bar.cor
        visible: width > 0
    }

    SpringFollower {
        id: spring
        curve: Motion.Spring
        target: bar.fracao
    }
    // On the animations' clock, so the fill starts when the motions around it
    // expect it whatever the frame rate.
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 120 }
        PropertyAction { target: bar; property: "cheia"; value: true }
    }
}
