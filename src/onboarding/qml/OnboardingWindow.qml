import QtQuick
import QtQuick.Window
import Varrelo.Onboarding

// The full-screen onboarding: the darkened desktop picture, the 3D scene
// and the overlay, back to front. The controller hears the keys.
Window {
    id: window
    required property Onboarding controller
    required property EstadoOnboarding estado
    required property OnboardingScene scene

    // Transparent so the main window shows through the closing fade where
    // a compositor blends windows; the backdrop is opaque until then.
    color: "transparent"
    title: "Varrelo"

    // The hand-back's fade, 0 to 1 over 0.7 s by the clock, however seldom
    // frames come while the main window draws its first ones; `cover` is
    // what is left of the backdrop and the overlay, eased in and out.
    property real fade: 0
    property real fadeFrom: 0
    readonly property real cover: 1 - (fade < 0.5 ? 2 * fade * fade : 1 - 2 * (1 - fade) * (1 - fade))
    FrameAnimation {
        running: window.controller.handingBack && window.fade < 1
        onRunningChanged: if (running && window.fadeFrom === 0) window.fadeFrom = Date.now()
        onTriggered: window.fade = Math.min(1, (Date.now() - window.fadeFrom) / 700)
    }

    // The main window's first frame where the main window lies, under the
    // fading backdrop: without a compositor the main window itself cannot
    // show through.
    Rectangle {
        x: window.controller.principalArea.x
        y: window.controller.principalArea.y
        width: window.controller.principalArea.width
        height: window.controller.principalArea.height
        visible: window.controller.handingBack
        color: window.controller.principalColor

        Image {
            objectName: "principalPicture"
            anchors.fill: parent
            source: window.controller.principalPicture
            cache: false
        }
    }

    DesktopBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
        opacity: window.cover
    }

    // The cloth covers the screen while it tears: ending then, the scene
    // fades with the backdrop, or the main window would return unseen. Only
    // the mascot flying home to the side panel stays.
    OnboardingView3D {
        objectName: "scene"
        anchors.fill: parent
        scene: window.scene
        opacity: window.controller.flyingHome ? 1 : window.cover
        visible: opacity > 0
    }

    Camada {
        objectName: "overlay"
        anchors.fill: parent
        estado: window.estado
        opacity: window.cover
    }
}
