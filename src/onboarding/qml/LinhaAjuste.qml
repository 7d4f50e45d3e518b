import QtQuick
import Varrelo.Design
import Varrelo.Onboarding

// A mock row of the settings list with the application's switch; it pops
// and glows green when access is granted.
Item {
    id: row
    property bool ligado: false
    property bool liberado: false

    width: 340
    height: 54
    scale: 1 + 0.06 * pop.value

    // The bouncy pop when access arrives: scale, glow and rim together.
    SpringFollower {
        id: pop
        response: 0.5
        damping: 0.5
        target: row.liberado ? 1 : 0
    }
    readonly property real lit: Math.max(0, Math.min(1, pop.value))
    // The switch flips with the mock's spring, or pops with the row when
    // access turns it on for good.
    SpringFollower {
        id: knob
        response: row.liberado ? 0.5 : 0.35
        damping: row.liberado ? 0.5 : 0.7
        target: row.ligado ? 1 : 0
    }

    Shadow {
        target: plate
        cornerRadius: 14
        blur: 24
        color: OnboardingColors.green
        strength: 0.35 * row.lit
    }
    Rectangle {
        id: plate
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08 * (1 - row.lit))
    }
    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        // The application's own icon.
        Image {
            objectName: "settingRowIcon"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/qt/qml/Varrelo/Design/varrelo.svg"
            sourceSize: Qt.size(60, 60)
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Varrelo"
            font: Fonts.corpo(14, Font.Medium)
            color: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.9)
        }
    }
    Rectangle {
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 24
        radius: 12
        readonly property real on: Math.max(0, Math.min(1, knob.value))
        color: Qt.rgba(1 + (OnboardingColors.green.r - 1) * on, 1 + (OnboardingColors.green.g - 1) * on,
                       1 + (OnboardingColors.green.b - 1) * on, 0.14 + 0.86 * on)
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: 2
            x: 2 + (parent.width - width - 4) * knob.value
            color: "white"
        }
    }
}
