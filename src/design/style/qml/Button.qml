import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// The default button: an outlined capsule on the card surface.
T.Button {
    id: botao
    readonly property bool pequeno: ControlSize.pequeno
    readonly property bool realce: hovered && enabled
    // A button in the destructive role: its label in the danger colour, as
    // the platform marks such a button in a confirmation.
    property bool destructive: false

    hoverEnabled: true
    font: Fonts.corpo(pequeno ? 12 : 13.5, Font.DemiBold)
    leftPadding: pequeno ? 14 : 20
    rightPadding: leftPadding
    implicitHeight: pequeno ? 30 : 42
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    opacity: enabled ? 1 : 0.45
    scale: down ? 0.96 : 1
    transform: Translate {
        y: botao.realce && !botao.down ? -1 : 0
        Behavior on y { NumberAnimation { duration: Motion.botaoMs; easing: Motion.botao } }
    }
    Behavior on scale { NumberAnimation { duration: Motion.botaoMs; easing: Motion.botao } }

    contentItem: Text {
        text: botao.text
        font: botao.font
        color: botao.destructive ? Theme.danger : Theme.tinta
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        implicitHeight: botao.implicitHeight
        Shadow {
            alvo: capsula
            cor: "#62462A"
            forca: botao.realce ? 0.14 : 0.07
            raio: botao.realce ? 10 : 4
            dy: botao.realce ? 5 : 2
            Behavior on forca { NumberAnimation { duration: Motion.botaoMs; easing: Motion.botao } }
        }
        Rectangle {
            id: capsula
            anchors.fill: parent
            radius: height / 2
            color: Theme.superficie
            border.width: 1
            border.color: botao.realce ? Theme.alfa(Theme.tinta, 0.22) : Theme.linha
        }
        GradientShape {
            anchors.fill: parent
            anchors.margins: 1
            raio: height / 2
            borda: 1
            opacity: 0.7
            paradas: [{ posicao: 0, cor: Qt.rgba(1, 1, 1, 0.9) }, { posicao: 0.5, cor: Qt.rgba(1, 1, 1, 0) }]
        }
        ReflexoDoMouse {
            anchors.fill: parent
            forca: botao.enabled ? 0.1 : 0
            cor: Theme.accent
        }
    }
}
