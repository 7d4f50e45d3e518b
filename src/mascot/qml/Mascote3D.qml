import QtQuick
import Varrelo.Design
import Varrelo.Mascot

// The mascot for a mood, filling the frame its caller gives it over a
// transparent background. When the 3D scene cannot start nothing is drawn,
// and the page around it carries on.
VistaMascote {
    id: view

    enum Humor { Normal, Trabalhando, Comendo, Feliz }

    // Callers pass (0, 0); the gaze follows the pointer instead.
    property point olhar: Qt.point(0, 0)

    Accessible.role: Accessible.Graphic
    Accessible.name: "Varrelo"

    Loader {
        id: stage
        anchors.fill: parent
        readonly property bool canRender: GraphicsInfo.api !== GraphicsInfo.Unknown
                                     && GraphicsInfo.api !== GraphicsInfo.Software
                                     && GraphicsInfo.api !== GraphicsInfo.OpenVG
        // The scene's shaders are compiled after the window's first frame.
        readonly property bool shown: FirstFrame.shown
        onCanRenderChanged: load()
        onShownChanged: load()
        Component.onCompleted: load()

        function load() {
            if (canRender && shown && !item)
                setSource("MascotScene.qml", { view: view })
        }
    }
}
