import QtQuick
import Varrelo.Design

// The painting behind the page area: filled to the area and top-aligned,
// reduced to three tones of the appearance, softened, and faded out toward
// the top. It is drawn once per size and appearance, never per frame. A
// missing painting leaves the area bare.
Item {
    id: painting
    readonly property bool escuro: Theme.escuro
    readonly property bool loaded: picture.status === Image.Ready

    Accessible.ignored: true
    clip: true
    // The finished picture is kept as one texture, so a frame of the window
    // only copies it; the tone and blur passes run when size or appearance
    // change.
    layer.enabled: loaded
    // It arrives after the window's first frame: it fades in, not pops.
    opacity: loaded ? 1 : 0
    Behavior on opacity {
        enabled: !Motion.reduced
        NumberAnimation { duration: Motion.screenMs; easing: Motion.tela }
    }

    Image {
        id: picture
        anchors.fill: parent
        // Decoded off the GUI thread once the window has shown its first
        // frame: its passes' shaders do not hold that frame back.
        source: painting.FirstFrame.shown ? "qrc:/Pinturas/sierra-nevada.jpg" : ""
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        verticalAlignment: Image.AlignTop
        cache: true
        visible: false
    }

    ShaderEffect {
        id: tones
        objectName: "tones"
        anchors.fill: parent
        visible: painting.loaded
        // One texel per point, so the pixel size below is in points.
        readonly property var source: ShaderEffectSource {
            sourceItem: picture
            hideSource: true
            textureSize: Qt.size(Math.max(1, Math.round(painting.width)), Math.max(1, Math.round(painting.height)))
            smooth: true
        }
        readonly property real pixel: 3
        readonly property real lightSet: painting.escuro ? 0 : 1
        readonly property color tone1: painting.escuro ? Qt.rgba(58 / 255, 26 / 255, 12 / 255, 1) : Qt.rgba(233 / 255, 201 / 255, 174 / 255, 1)
        readonly property color tone2: painting.escuro ? Qt.rgba(122 / 255, 52 / 255, 20 / 255, 1) : Qt.rgba(213 / 255, 138 / 255, 90 / 255, 1)
        readonly property color tone3: painting.escuro ? Qt.rgba(224 / 255, 102 / 255, 42 / 255, 1) : Qt.rgba(154 / 255, 62 / 255, 20 / 255, 1)
        fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/paintingPixel.frag.qsb"

        layer.enabled: true
        layer.smooth: true
        layer.effect: ShaderEffect {
            readonly property real blurRadius: 1.2
            readonly property real appearanceOpacity: painting.escuro ? 0.7 : 0.6
            fragmentShader: "qrc:/qt/qml/Varrelo/Design/shaders/paintingSmooth.frag.qsb"
        }
    }
}
