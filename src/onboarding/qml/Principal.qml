import QtQuick
import QtQuick.Templates as T
import Varrelo.Design
import Varrelo.Onboarding

// The onboarding's main action: a filled capsule, cream or, with `destaque`,
// orange, growing under the pointer and shrinking while pressed.
T.Button {
    id: button
    property bool destaque: false
    // An SF Symbol name shown after the text, bold at 13.
    property string symbol: ""
    readonly property bool sobre: hovered
    // The scale springs with the hover's spring or the press's, whichever
    // state changed last. While pressed the hover does not move it, so its
    // spring is kept.
    property bool pressChangedLast: false
    onSobreChanged: if (!down) pressChangedLast = false
    onDownChanged: pressChangedLast = true

    hoverEnabled: true
    font: Fonts.corpo(15, Font.Bold)
    leftPadding: 26
    rightPadding: 26
    implicitHeight: 46
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    scale: scaleSpring.value

    SpringFollower {
        id: scaleSpring
        response: button.pressChangedLast ? 0.2 : 0.3
        damping: button.pressChangedLast ? 1.0 : 0.6
        target: button.down ? 0.96 : button.sobre ? 1.03 : 1
    }
    SpringFollower {
        id: highlight
        response: 0.6
        damping: 0.5
        target: button.destaque ? 1 : 0
    }
    SpringFollower {
        id: hoverGlow
        response: 0.3
        damping: 0.6
        target: button.sobre ? 1 : 0
    }

    contentItem: Row {
        spacing: 10
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: OnboardingColors.ink
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol !== ""
            name: button.symbol
            pointSize: 13
            weight: Font.Bold
            color: OnboardingColors.ink
        }
    }

    background: Item {
        implicitHeight: 46
        Shadow {
            objectName: "shadow"
            target: capsule
            dy: 6
            blur: 12 + 10 * hoverGlow.value
            color: Qt.tint(Qt.rgba(0, 0, 0, 1), Qt.rgba(OnboardingColors.laranjaOnb.r, OnboardingColors.laranjaOnb.g,
                                                        OnboardingColors.laranjaOnb.b, highlight.value))
            strength: 0.3 + 0.25 * highlight.value
        }
        Rectangle {
            id: capsule
            objectName: "capsule"
            anchors.fill: parent
            radius: height / 2
            color: Qt.tint(OnboardingColors.creme, Qt.rgba(OnboardingColors.laranjaOnb.r, OnboardingColors.laranjaOnb.g,
                                                           OnboardingColors.laranjaOnb.b, Math.max(0, Math.min(1, highlight.value))))
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.5)
        }
    }
}
