import QtQuick
import Varrelo.Design

// The animated field of dotted hills behind the empty and loading states and
// other heroes. It enters when shown, can keep an idle wave running (`onda`),
// follows the pointer with a light and answers clicks with a ripple
// (`interativo`), and withdraws as MorroSaida.saida rises. Its frame clock
// runs only while it waves or the pointer is over it; otherwise it draws
// nothing new and keeps its last frame.
Item {
    id: fundo
    property real espaco: 6
    property bool soDireita: false
    property bool onda: false
    property bool interativo: false
    property bool reduce: Motion.reduced
    // The appearance the dots are drawn for; a view fixed in the dark one
    // (the island) sets it.
    property bool dark: Theme.escuro

    readonly property bool animando: onda && !reduce
    readonly property bool relogioCorre: visible && (animando || segue.dentro)
    property real entrada: 0
    property real forcaOnda: 0
    property real tempo: BackdropClock.time()
    readonly property alias luz: segue
    // Frames the clock has driven (read by benchmarks and tests).
    property int quadros: 0

    Accessible.ignored: true

    SegueMouse {
        id: segue
        ativo: fundo.interativo && !fundo.reduce
    }

    ShaderEffect {
        anchors.fill: parent
        readonly property size tamanho: Qt.size(width, height)
        readonly property real tempo: fundo.tempo
        readonly property real forcaOnda: fundo.forcaOnda
        readonly property real entrada: fundo.entrada
        readonly property real saida: fundo.MorroSaida.saida
        readonly property real soDireita: fundo.soDireita ? 1 : 0
        readonly property real escuro: fundo.dark ? 1 : 0
        readonly property real espaco: fundo.espaco
        readonly property point mouse: segue.ponto
        readonly property real luz: segue.forca
        readonly property point cliqueEm: segue.clique
        readonly property real toque: segue.toque
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/hills.frag.qsb"
    }

    // Takes the pointer only when interactive; otherwise everything passes
    // through to what lies behind.
    MouseArea {
        anchors.fill: parent
        enabled: fundo.interativo
        hoverEnabled: true
        onEntered: segue.entrar(Qt.point(mouseX, mouseY))
        onPositionChanged: mouse => segue.mover(Qt.point(mouse.x, mouse.y))
        onExited: segue.sair()
        onClicked: mouse => segue.clicar(Qt.point(mouse.x, mouse.y))
    }

    FrameAnimation {
        running: fundo.relogioCorre
        onTriggered: {
            fundo.tempo = BackdropClock.time()
            fundo.quadros++
        }
    }

    NumberAnimation {
        id: entra
        target: fundo
        property: "entrada"
        to: 1
        duration: 800
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.3, 0.7, 0.3, 1, 1, 1]
    }
    NumberAnimation {
        id: ondula
        target: fundo
        property: "forcaOnda"
        duration: 800
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    function aparecer() {
        ondula.stop()
        forcaOnda = animando ? 1 : 0
        if (reduce) {
            entra.stop()
            entrada = 1
        } else if (entrada < 1) {
            entra.restart()
        }
    }
    Component.onCompleted: aparecer()
    onVisibleChanged: if (visible) aparecer()
    onAnimandoChanged: {
        ondula.to = animando ? 1 : 0
        ondula.restart()
    }
}
