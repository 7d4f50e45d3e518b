import QtQuick
import Varrelo.Design

// One verdict at a time, known by its headline and support sentence: a new
// one fades in rising `offset` points while the old one fades out sinking as
// far, both on a spring of response 0.4 and damping 1. The same texts again
// play nothing, so a changed tone alone only recolours. `texts` draws the
// verdict given in its `leitura`; the leaving copy keeps the old verdict.
// With reduce motion only the fades are left.
Item {
    id: swap
    property var leitura
    property real offset: 0
    property Component texts
    readonly property Item current: incoming.item
    readonly property bool swapping: incomingPresence.moving || outgoing.active

    implicitWidth: incoming.width
    implicitHeight: Math.max(incoming.height, outgoing.active ? outgoing.height : 0)

    function keyOf(l) { return l ? l.frase + l.apoio : "" }

    property string _shownKey
    property var _last
    function _follow() {
        const k = keyOf(leitura)
        // A verdict where there was none comes with the block that shows it.
        if (k !== _shownKey && _shownKey !== "") {
            // Snap first: stopping a fade still under way ends its copy.
            outgoingPresence.snap(1)
            outgoing.active = true
            outgoing.item.leitura = _last
            outgoingPresence.target = 0
            if (k !== "") {
                incomingPresence.snap(0)
                incomingPresence.target = 1
            }
        }
        _shownKey = k
        _last = leitura
    }
    onLeituraChanged: _follow()
    Component.onCompleted: _follow()

    SpringFollower {
        id: incomingPresence
        response: 0.4
        damping: 1.0
        target: 1
    }
    SpringFollower {
        id: outgoingPresence
        response: 0.4
        damping: 1.0
        target: 0
        onMovingChanged: if (!moving && target === 0) outgoing.active = false
    }

    Loader {
        id: incoming
        width: swap.width
        sourceComponent: swap.texts
        opacity: incomingPresence.value
        y: Motion.reduced ? 0 : swap.offset * (1 - incomingPresence.value)
        Binding {
            target: incoming.item
            property: "leitura"
            value: swap.leitura
        }
    }
    Loader {
        id: outgoing
        objectName: "verdictLeaving"
        width: swap.width
        active: false
        sourceComponent: swap.texts
        opacity: outgoingPresence.value
        y: Motion.reduced ? 0 : swap.offset * (1 - outgoingPresence.value)
    }
}
