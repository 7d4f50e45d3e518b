import QtQuick
import Varrelo.Design
import Varrelo.IPhone

// The phone drawn in dots: the storage slices fill its orange screen from
// the bottom, a band sweeps up while a reading runs, and the creature sits
// in the island.
Item {
    id: phone
    // [{id, titulo, valor, cor}]
    property var fatias: []
    property real total: 0
    property bool lendo: false
    property string destaque: ""
    readonly property bool reduce: Motion.reduced
    property real nivel: 0

    Accessible.role: Accessible.Graphic
    Accessible.name: fatias.map(f => f.titulo + " " + Formats.bytes(f.valor)).join(", ")

    PhoneDotsCanvas {
        id: canvas
        anchors.fill: parent
        fatias: phone.fatias
        total: phone.total
        destaque: phone.destaque
        nivel: phone.nivel
        sweeping: phone.lendo && !phone.reduce
        tinta: Theme.tinta
        t: 0
    }
    // A change of highlight fades the dots with Motion.quick.
    property string shownHighlight: ""
    onDestaqueChanged: {
        canvas.previousHighlight = shownHighlight
        shownHighlight = destaque
        canvas.transition = 0
        fade.restart()
    }
    NumberAnimation {
        id: fade
        target: canvas
        property: "transition"
        to: 1
        duration: Motion.quickMs
        easing: Motion.quick
    }

    FrameAnimation {
        running: canvas.sweeping
        onTriggered: canvas.t = (Date.now() / 1000 - 978307200) % 3600
    }

    Bichinho {
        x: phone.width / 2 - 30
        y: 21
        width: 60
        height: 18
        lendo: phone.lendo
        destaque: phone.destaque
    }

    NumberAnimation {
        id: fill
        target: phone
        property: "nivel"
        to: 1
        duration: phone.reduce ? 0 : 900
        easing.type: Easing.OutQuad
    }
    Component.onCompleted: fill.start()
}
