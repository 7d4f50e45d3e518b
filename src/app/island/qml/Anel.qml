import QtQuick
import Varrelo.Design
import Varrelo.Island

// The ring of running work: it grows with the fraction done, or turns once
// every 0.9 s while there is none. Reduce-motion does not change it.
Item {
    id: ring
    // The fraction done, or undefined.
    property var progresso
    property color cor: "#FF6A2B"
    readonly property bool indeterminate: progresso === undefined || progresso === null
    // Turning starts when the ring comes on screen without a fraction; once
    // a fraction arrives it stops for the life of this ring.
    property bool giro: false

    Component.onCompleted: giro = indeterminate
    onIndeterminateChanged: if (!indeterminate) giro = false
    onGiroChanged: {
        if (giro)
            return
        // Back to twelve o'clock by the shorter way.
        turn.to = arc.rotation > 180 ? 360 : 0
        turn.start()
    }

    AnelArc {
        id: arc
        anchors.fill: parent
        color: ring.cor
        length: spring.value
    }

    SpringFollower {
        id: spring
        curve: Motion.Spring
        target: arc.lengthFor(ring.progresso)
    }

    RotationAnimation {
        target: arc
        property: "rotation"
        running: ring.giro
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }

    NumberAnimation {
        id: turn
        target: arc
        property: "rotation"
        duration: Motion.springMs
        easing: Motion.spring
    }
}
