import QtQuick
import Varrelo.Design
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects

// The call to action: a filled capsule in `fillColor`, with a gloss, a coloured
// glow and a light that follows the pointer.
T.Button {
    id: button
    property color fillColor: Theme.botao
    readonly property bool small: ControlSize.pequeno
    readonly property bool raised: hovered && enabled

    hoverEnabled: true
    font: Fonts.corpo(small ? 12 : 13.5, Font.DemiBold)
    leftPadding: small ? 14 : 22
    rightPadding: leftPadding
    implicitHeight: small ? 30 : 42
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    opacity: enabled ? 1 : 0.42
    scale: down ? 0.96 : raised ? 1.02 : 1
    transform: Translate {
        y: button.raised && !button.down ? -1 : 0
        Behavior on y { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
    }
    Behavior on scale { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }

    onPressedChanged: if (pressed && enabled) Haptics.alignment()

    // Saturation 0.6 while disabled.
    layer.enabled: !enabled
    layer.effect: Desaturate { desaturation: 0.4 }

    contentItem: Item {
        implicitWidth: labelText.implicitWidth
        implicitHeight: labelText.implicitHeight
        PlainText {
            x: 0
            y: 0.5
            text: button.text
            font: button.font
            color: Qt.rgba(0, 0, 0, 0.18)
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 0.5
        }
        PlainText {
            id: labelText
            anchors.centerIn: parent
            text: button.text
            font: button.font
            color: "white"
        }
    }

    background: Item {
        implicitHeight: button.implicitHeight
        Shadow {
            target: capsule
            color: button.fillColor
            strength: button.enabled ? (button.raised ? 0.45 : 0.30) : 0
            blur: button.raised ? 16 : 9
            dy: button.raised ? 8 : 4
            Behavior on strength { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
        }
        Shadow {
            target: capsule
            strength: button.enabled ? 0.08 : 0
            blur: 1
            dy: 1
        }
        Rectangle {
            id: capsule
            anchors.fill: parent
            radius: height / 2
            color: button.fillColor
        }
        GradientShape {
            anchors.fill: parent
            radius: height / 2
            stops: [{ position: 0, color: Qt.rgba(1, 1, 1, 0.22) }, { position: 0.5, color: Qt.rgba(1, 1, 1, 0) },
                      { position: 1, color: Qt.rgba(0, 0, 0, 0.08) }]
        }
        GradientShape {
            anchors.fill: parent
            radius: height / 2
            borderWidth: 1
            stops: [{ position: 0, color: Qt.rgba(1, 1, 1, 0.6) }, { position: 0.5, color: Qt.rgba(1, 1, 1, 0.08) },
                      { position: 1, color: Qt.rgba(0, 0, 0, 0.1) }]
        }
        ReflexoDoMouse {
            anchors.fill: parent
            forca: button.enabled ? 0.3 : 0
            cor: "white"
        }
    }
}
