import QtQuick
import QtQuick.Templates as T
import Varrelo.Design
import Varrelo.Onboarding

// The onboarding's secondary action: text on nothing, a faint pill only
// under the pointer.
T.Button {
    id: button
    property string symbol: ""
    // The key cap after the text, when there is one ("esc").
    property string keyCap: ""
    // A label that sets its own colour keeps it (the play invitation).
    property color textColor: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b,
                                      hovered ? 0.95 : 0.5)
    property bool symbolFirst: false

    hoverEnabled: true
    font: Fonts.corpo(14, Font.DemiBold)
    leftPadding: 12
    rightPadding: 12
    implicitHeight: 36
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    scale: pressSpring.value

    SpringFollower {
        id: pressSpring
        response: 0.2
        damping: 1.0
        target: button.down ? 0.95 : 1
    }
    // The hover's ease-out.
    Behavior on textColor {
        ColorAnimation { duration: 180; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    contentItem: Row {
        spacing: button.keyCap !== "" ? 6 : 8
        layoutDirection: button.symbolFirst ? Qt.RightToLeft : Qt.LeftToRight
        PlainText {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.textColor
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol !== ""
            name: button.symbol
            pointSize: button.symbolFirst ? 10 : 13
            weight: Font.Bold
            color: button.textColor
        }
        Tecla {
            objectName: "keyCap"
            anchors.verticalCenter: parent.verticalCenter
            visible: button.keyCap !== ""
            texto: button.keyCap
            color: button.textColor
        }
    }

    background: Rectangle {
        objectName: "pill"
        implicitHeight: 36
        radius: height / 2
        color: Qt.rgba(1, 1, 1, button.hovered ? 0.06 : 0)
        Behavior on color {
            ColorAnimation { duration: 180; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }
}
