import QtQuick
import Varrelo.Design
import Varrelo.Onboarding

// A speech balloon with its pointer at the bottom centre.
Item {
    id: balloon
    property string texto

    implicitWidth: box.width
    implicitHeight: box.height + 9

    Shadow {
        target: box
        cornerRadius: 16
        blur: 14
        dy: 6
        strength: 0.35
    }
    Rectangle {
        id: box
        width: label.implicitWidth + 36
        height: label.implicitHeight + 22
        radius: 16
        color: OnboardingColors.creme
        PlainText {
            id: label
            anchors.centerIn: parent
            text: balloon.texto
            font: Fonts.corpo(16, Font.Bold)
            color: OnboardingColors.ink
        }
    }
    Triangulo {
        anchors.top: box.bottom
        anchors.horizontalCenter: box.horizontalCenter
        width: 18
        height: 9
        color: OnboardingColors.creme
    }
}
