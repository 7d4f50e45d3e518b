import QtQuick
import QtQuick.Controls
import Varrelo.Design

// The confirmation before a removal, over the whole window: a title that
// names the bytes, a sentence, the destructive button and "Cancelar", both
// in the window's button style as a platform confirmation draws them.
// Escape or a click outside counts as cancelling.
Popup {
    id: dialog
    property string title
    property string message
    property string actionText
    // Off for an action that loses nothing (closing an app normally).
    property bool destructive: true
    signal confirmed()
    signal cancelled()

    property bool _chosen: false
    // The texts the card opened with, held while it fades out: what they
    // name often changes the moment the action starts.
    property bool _closing: false
    property string _closingTitle
    property string _closingMessage

    parent: Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: {
        _chosen = false
        _closing = false
    }
    onAboutToHide: {
        _closingTitle = title
        _closingMessage = message
        _closing = true
    }
    onClosed: if (!_chosen) cancelled()

    function _confirm() {
        _chosen = true
        close()
        confirmed()
    }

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
        implicitWidth: 420
        implicitHeight: column.implicitHeight + 48

        CardBackground {}

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            // A word wider than the card, a long name, breaks rather than
            // run past it.
            Column {
                width: parent.width
                spacing: 8
                PlainText {
                    objectName: "confirmTitle"
                    width: parent.width
                    text: dialog._closing ? dialog._closingTitle : dialog.title
                    font: Fonts.titulo(19, Font.Bold)
                    color: Theme.tinta
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "confirmMessage"
                    visible: text !== ""
                    width: parent.width
                    text: dialog._closing ? dialog._closingMessage : dialog.message
                    font: Fonts.corpo(13)
                    color: Theme.suave
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 10
                Button {
                    objectName: "confirmCancel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Cancelar"
                    onClicked: dialog.close()
                }
                Button {
                    objectName: "confirmAction"
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.actionText
                    destructive: dialog.destructive
                    onClicked: dialog._confirm()
                }
            }
        }
    }
}
