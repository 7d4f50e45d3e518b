import QtQuick
import Varrelo.Design

// The dotted texture behind the lower part of the side panel. It enters
// once, waves while work runs (`trabalhando`) and brightens around the
// pointer. Its frame clock is paused whenever it does not wave.
Item {
    id: texture
    property real espaco: 5
    property bool trabalhando: false
    property bool reduce: Motion.reduced

    readonly property bool animating: trabalhando && !reduce
    property real entrada: 0
    property real forcaOnda: 0
    property real tempo: BackdropClock.time()
    readonly property alias luz: follower
    property int quadros: 0

    Accessible.ignored: true

    SegueMouse {
        id: follower
        ativo: !texture.reduce
    }

    ShaderEffect {
        anchors.fill: parent
        // Nothing shows before the entrance.
        visible: texture.entrada > 0
        readonly property size tamanho: Qt.size(width, height)
        readonly property real tempo: texture.tempo
        readonly property real forcaOnda: texture.forcaOnda
        readonly property real entrada: texture.entrada
        readonly property real espaco: texture.espaco
        readonly property point mouse: follower.ponto
        readonly property real luz: follower.forca
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/sidebarTexture.frag.qsb"
    }

    // Hover only: the panel's rows above keep their clicks.
    HoverHandler {
        id: hover
        enabled: follower.ativo
        onHoveredChanged: hovered ? follower.enter(point.position) : follower.leave()
        onPointChanged: if (hovered) follower.move(point.position)
    }

    FrameAnimation {
        running: texture.visible && texture.animating
        onTriggered: {
            texture.tempo = BackdropClock.time()
            texture.quadros++
        }
    }

    NumberAnimation {
        id: fadeIn
        target: texture
        property: "entrada"
        to: 1
        duration: 1200
    }
    NumberAnimation {
        id: ripple
        target: texture
        property: "forcaOnda"
        duration: 600
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    // The entrance runs once, from the window's first frame.
    readonly property bool shown: FirstFrame.shown
    function enter() {
        if (reduce)
            entrada = 1
        else if (shown && entrada === 0 && !fadeIn.running)
            fadeIn.start()
    }
    Component.onCompleted: enter()
    onShownChanged: enter()
    onAnimatingChanged: {
        ripple.to = animating ? 1 : 0
        ripple.restart()
    }
}
