import QtQuick
import QtQuick.Controls
import Varrelo.Design

// The confirmation before a removal, over the whole window: a title that
// names the bytes, a sentence, the destructive button and "Cancelar", both
// in the window's button style as a platform confirmation draws them.
// Escape or a click outside counts as cancelling.
Popup {
    id: dialogo
    property string titulo
    property string mensagem
    property string acao
    signal confirmado()
    signal cancelado()

    property bool _escolhido: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: _escolhido = false
    onClosed: if (!_escolhido) cancelado()

    function _confirmar() {
        _escolhido = true
        close()
        confirmado()
    }

    Overlay.modal: Rectangle { color: Theme.alfa("#1A120A", Theme.escuro ? 0.5 : 0.28) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quickMs; easing: Motion.quick }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Motion.springMs; easing: Motion.spring }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Motion.quickMs; easing: Motion.quick }
    }

    background: null

    contentItem: Item {
        implicitWidth: 420
        implicitHeight: coluna.implicitHeight + 48

        CardBackground {}

        Column {
            id: coluna
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "confirmacaoTitulo"
                    width: parent.width
                    text: dialogo.titulo
                    font: Fonts.titulo(19, Font.Bold)
                    color: Theme.tinta
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "confirmacaoMensagem"
                    width: parent.width
                    text: dialogo.mensagem
                    font: Fonts.corpo(13)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    lineHeight: 1.15
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 10
                Button {
                    objectName: "confirmacaoCancelar"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Cancelar"
                    onClicked: dialogo.close()
                }
                Button {
                    objectName: "confirmacaoAcao"
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialogo.acao
                    destructive: true
                    onClicked: dialogo._confirmar()
                }
            }
        }
    }
}
