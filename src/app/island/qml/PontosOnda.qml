import QtQuick

// Three orange dots that hop in turn, shown in the bar while there is no
// byte count yet.
Row {
    id: dots
    property color cor: "#FF6A2B"
    // Seconds on a free-running clock; only its phase matters.
    property real t: 0

    spacing: 4
    height: 5 + 3

    FrameAnimation {
        running: dots.visible
        onTriggered: dots.t = Date.now() / 1000
    }

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            width: 5
            height: 5
            radius: 2.5
            color: dots.cor
            y: 3 - 3 * Math.max(0, Math.sin(6 * dots.t - 0.8 * index))
        }
    }
}
