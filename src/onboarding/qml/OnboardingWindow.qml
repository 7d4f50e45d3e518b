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

    DesktopBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
        opacity: window.controller.terminando ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 700; easing.type: Easing.InOutQuad } }
    }

    OnboardingView3D {
        anchors.fill: parent
        scene: window.scene
    }

    Camada {
        objectName: "overlay"
        anchors.fill: parent
        estado: window.estado
        opacity: window.controller.terminando ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 700; easing.type: Easing.InOutQuad } }
    }
}
