import QtQuick
import Varrelo.Design

// The dotted texture behind the lower part of the side panel. It enters
// once, waves while work runs (`trabalhando`) and brightens around the
// pointer. Its frame clock is paused whenever it does not wave.
Item {
    id: textura
    property real espaco: 5
    property bool trabalhando: false
    property bool reduce: Motion.reduced

    readonly property bool animando: trabalhando && !reduce
    property real entrada: 0
    property real forcaOnda: 0
    property real tempo: BackdropClock.time()
    readonly property alias luz: segue
    property int quadros: 0

    Accessible.ignored: true

    SegueMouse {
        id: segue
        ativo: !textura.reduce
    }

    ShaderEffect {
        anchors.fill: parent
        readonly property size tamanho: Qt.size(width, height)
        readonly property real tempo: textura.tempo
        readonly property real forcaOnda: textura.forcaOnda
        readonly property real entrada: textura.entrada
        readonly property real espaco: textura.espaco
        readonly property point mouse: segue.ponto
        readonly property real luz: segue.forca
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/sidebarTexture.frag.qsb"
    }

    // Hover only: the panel's rows above keep their clicks.
    HoverHandler {
        id: hover
        enabled: segue.ativo
        onHoveredChanged: hovered ? segue.entrar(point.position) : segue.sair()
        onPointChanged: if (hovered) segue.mover(point.position)
    }

    FrameAnimation {
        running: textura.visible && textura.animando
        onTriggered: {
            textura.tempo = BackdropClock.time()
            textura.quadros++
        }
    }

    NumberAnimation {
        id: entra
        target: textura
        property: "entrada"
        to: 1
        duration: 1200
    }
    NumberAnimation {
        id: ondula
        target: textura
        property: "forcaOnda"
        duration: 600
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Component.onCompleted: {
        if (reduce)
            entrada = 1
        else
            entra.start()
    }
    onAnimandoChanged: {
        ondula.to = animando ? 1 : 0
        ondula.restart()
    }
}
