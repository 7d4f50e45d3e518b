import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Mascot
import Varrelo.Removal

// The card over the whole window that explains one permission request of
// the broker and lets the user go on or decline. Escape, "Agora não" and a
// click on the dimmed backdrop answer no; the primary button (Return)
// answers yes at once for a Finder request not denied before, and sends the
// user to the settings with the guide otherwise.
Item {
    id: card
    required property var pedido
    property bool entrou: false

    readonly property bool finderAllowed: pedido.finder && !pedido.negado
    readonly property string titulo: pedido.finder
                                     ? (pedido.negado ? Words.local("O Finder não deixou") : Words.local("Posso chamar o Finder"))
                                     : Words.local("O macOS segurou o ") + Formats.outside(pedido.app)
    readonly property string explanation: pedido.finder
        ? (pedido.negado
           ? Words.local("Antes você não deixou eu falar com o Finder. Liga o Varrelo na lista do Finder e eu termino de esvaziar.")
           : Words.local("Uns itens da Lixeira estão em uso ou travados, e só o Finder apaga esses. O macOS vai perguntar se eu posso falar com ele: é só tocar em OK."))
        : Words.local("Pra mandar um app pra Lixeira, o macOS pede o Gerenciamento de Apps. Liga a chavinha do Varrelo e eu tento de novo.")
    readonly property string caminho: finderAllowed ? ""
        : pedido.finder ? Words.local("Ajustes › Privacidade e Segurança › Automação")
                        : Words.local("Ajustes › Privacidade e Segurança › Gerenciamento de Apps")

    function decline() {
        Permissoes.responder(false)
    }
    function proceed() {
        if (finderAllowed)
            Permissoes.responder(true)
        else
            Permissoes.abrirAjustes()
    }

    Component.onCompleted: entrou = true

    Shortcut {
        sequence: "Escape"
        enabled: card.enabled
        onActivated: card.decline()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: card.enabled
        onActivated: card.proceed()
    }

    Rectangle {
        objectName: "permissionBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.28)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: card.decline()
        }
    }

    Item {
        id: panel
        objectName: "permissionCard"
        width: 440
        height: column.implicitHeight + 64
        anchors.centerIn: parent
        opacity: card.entrou ? 1 : 0
        scale: card.entrou ? 1 : 0.94
        Behavior on opacity { NumberAnimation { duration: Motion.popMs; easing: Motion.pop } }
        Behavior on scale { NumberAnimation { duration: Motion.popMs; easing: Motion.pop } }

        Shadow {
            target: surface
            cornerRadius: 28
            blur: 30
            dy: 12
            strength: 0.18
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 28
            color: Theme.superficie
            border.width: 1
            border.color: Theme.linha
        }
        // Clicks on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 18

            Mascote3D {
                objectName: "permissionMascot"
                width: 120
                height: 104
                anchors.horizontalCenter: parent.horizontalCenter
                humor: Mascote3D.Normal
            }

            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "permissionTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.StyledText
                    text: Formats.headline(card.titulo, Theme.accent)
                    font: Fonts.spaced(Fonts.titulo(26, Font.Bold), -0.6)
                    color: Theme.tinta
                }
                PlainText {
                    objectName: "permissionText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: card.explanation
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    lineHeight: 1.1
                }
            }

            Rectangle {
                objectName: "permissionPath"
                visible: card.caminho !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: pathText.implicitWidth + 24
                height: pathText.implicitHeight + 12
                radius: height / 2
                color: Theme.withAlpha(Theme.linha, 0.6)
                PlainText {
                    id: pathText
                    anchors.centerIn: parent
                    text: card.caminho
                    font: Fonts.corpo(11.5, Font.Medium)
                    color: Theme.suave
                }
            }

            Item {
                width: parent.width
                height: buttons.height + 4
                Row {
                    id: buttons
                    y: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Button {
                        objectName: "permissionDecline"
                        text: "Agora não"
                        onClicked: card.decline()
                    }
                    PrimaryButton {
                        objectName: "permissionPrimary"
                        text: card.finderAllowed ? "Continuar" : Words.local("Abrir Ajustes")
                        fillColor: Theme.botao
                        onClicked: card.proceed()
                    }
                }
            }
        }
    }
}
