import QtQuick
import Varrelo.Design

// The animated field of dotted hills behind the empty and loading states and
// other heroes. It enters when shown, can keep an idle wave running (`onda`),
// follows the pointer with a light and answers clicks with a ripple
// (`interativo`), and withdraws as SaidaDosMorros.saida rises. Its frame clock
// runs only while it waves or the pointer is over it; otherwise it draws
// nothing new and keeps its last frame.
Item {
    id: backdrop
    property real espaco: 6
    property bool soDireita: false
    property bool onda: false
    property bool interativo: false
    property bool reduce: Motion.reduced
    // The appearance the dots are drawn for; a view fixed in the dark one
    // (the island) sets it.
    property bool dark: Theme.escuro

    readonly property bool animating: onda && !reduce
    readonly property bool clockRuns: visible && (animating || follower.dentro)
    property real entrada: 0
    property real forcaOnda: 0
    property real tempo: BackdropClock.time()
    readonly property alias luz: follower
    // Frames the clock has driven (read by benchmarks and tests).
    property int quadros: 0

    Accessible.ignored: true

    SegueMouse {
        id: follower
        ativo: backdrop.interativo && !backdrop.reduce
    }

    ShaderEffect {
        anchors.fill: parent
        // Nothing shows before the entrance.
        visible: backdrop.entrada > 0
        readonly property size tamanho: Qt.size(width, height)
        readonly property real tempo: backdrop.tempo
        readonly property real forcaOnda: backdrop.forcaOnda
        readonly property real entrada: backdrop.entrada
        readonly property real saida: backdrop.SaidaDosMorros.saida
        readonly property real soDireita: backdrop.soDireita ? 1 : 0
        readonly property real escuro: backdrop.dark ? 1 : 0
        readonly property real espaco: backdrop.espaco
        readonly property point mouse: follower.ponto
        readonly property real luz: follower.forca
        readonly property point cliqueEm: follower.clique
        readonly property real toque: follower.toque
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/hills.frag.qsb"
    }

    // Takes the pointer only when interactive; otherwise everything passes
    // through to what lies behind.
    MouseArea {
        anchors.fill: parent
        enabled: backdrop.interativo
        hoverEnabled: true
        onEntered: follower.enter(Qt.point(mouseX, mouseY))
        onPositionChanged: mouse => follower.move(Qt.point(mouse.x, mouse.y))
        onExited: follower.leave()
        onClicked: mouse => follower.click(Qt.point(mouse.x, mouse.y))
    }

    FrameAnimation {
        running: backdrop.clockRuns
        onTriggered: {
            backdrop.tempo = BackdropClock.time()
            backdrop.quadros++
        }
    }

    NumberAnimation {
        id: fadeIn
        target: backdrop
        property: "entrada"
        to: 1
        duration: 800
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.3, 0.7, 0.3, 1, 1, 1]
    }
    NumberAnimation {
        id: ripple
        target: backdrop
        property: "forcaOnda"
        duration: 800
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    function playEntrance() {
        ripple.stop()
        forcaOnda = animating ? 1 : 0
        if (reduce) {
            fadeIn.stop()
            entrada = 1
        } else if (entrada < 1 && shown) {
            fadeIn.restart()
        }
    }
    // The entrance starts with the window's first frame.
    readonly property bool shown: FirstFrame.shown
    onShownChanged: if (shown) playEntrance()
    Component.onCompleted: playEntrance()
    onVisibleChanged: if (visible) playEntrance()
    onAnimatingChanged: {
        ripple.to = animating ? 1 : 0
        ripple.restart()
    }
}
