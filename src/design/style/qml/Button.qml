import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// The default button: an outlined capsule on the card surface.
T.Button {
    id: button
    readonly property bool small: ControlSize.pequeno
    readonly property bool raised: hovered && enabled
    // A button in the destructive role: its label in the danger colour, as
    // the platform marks such a button in a confirmation.
    property bool destructive: false

    hoverEnabled: true
    font: Fonts.corpo(small ? 12 : 13.5, Font.DemiBold)
    leftPadding: small ? 14 : 20
    rightPadding: leftPadding
    implicitHeight: small ? 30 : 42
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    opacity: enabled ? 1 : 0.45
    scale: down ? 0.96 : 1
    transform: Translate {
        y: button.raised && !button.down ? -1 : 0
        Behavior on y { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
    }
    Behavior on scale { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }

    contentItem: PlainText {
        text: button.text
        font: button.font
        color: button.destructive ? Theme.danger : Theme.tinta
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        implicitHeight: button.implicitHeight
        Shadow {
            target: capsule
            color: "#62462A"
            strength: button.raised ? 0.14 : 0.07
            blur: button.raised ? 10 : 4
            dy: button.raised ? 5 : 2
            Behavior on strength { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
        }
        Rectangle {
            id: capsule
            anchors.fill: parent
            radius: height / 2
            color: Theme.superficie
            border.width: 1
            border.color: button.raised ? Theme.withAlpha(Theme.tinta, 0.22) : Theme.linha
        }
        GradientShape {
            anchors.fill: parent
            anchors.margins: 1
            radius: height / 2
            borderWidth: 1
            opacity: 0.7
            stops: [{ position: 0, color: Qt.rgba(1, 1, 1, 0.9) }, { position: 0.5, color: Qt.rgba(1, 1, 1, 0) }]
        }
        ReflexoDoMouse {
            anchors.fill: parent
            forca: button.enabled ? 0.1 : 0
            cor: Theme.accent
        }
    }
}
