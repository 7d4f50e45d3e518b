import QtQuick
import QtQuick.Controls
import Varrelo.Design

// A failure the user only acknowledges: a title, a sentence and one "OK".
// Escape or a click outside dismisses it too.
Popup {
    id: alert
    property string title
    property string message
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: dismissed()

    Overlay.modal: Rectangle { color: Theme.withAlpha("#1A120A", Theme.escuro ? 0.5 : 0.28) }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quickMs; easing: Motion.quick }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Motion.springMs; easing: Motion.spring }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Motion.quickMs; easing: Motion.quick }
    }
    background: null

    contentItem: Item {
        implicitWidth: 380
        implicitHeight: column.implicitHeight + 48

        CardBackground {}

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            Column {
                width: parent.width
                spacing: 8
                PlainText {
                    objectName: "alertTitle"
                    width: parent.width
                    text: alert.title
                    font: Fonts.titulo(19, Font.Bold)
                    color: Theme.tinta
                    wrapMode: Text.Wrap
                }
                PlainText {
                    width: parent.width
                    text: alert.message
                    font: Fonts.corpo(13)
                    color: Theme.suave
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: "alertOk"
                anchors.right: parent.right
                text: "OK"
                onClicked: alert.close()
            }
        }
    }
}
