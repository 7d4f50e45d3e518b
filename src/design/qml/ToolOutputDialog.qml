import QtQuick
import QtQuick.Controls
import Varrelo.Design

// A tool's own output read whole, over the window: a sentence on a page
// quotes only its last words, cut. The lines as they were kept (each
// control character written out), wrapped anywhere so one long line stays
// inside the card, scrolled, and selectable for copying.
Popup {
    id: dialog
    property string title
    property string output

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 64 : 640, 640)
    height: Math.min(parent ? parent.height - 64 : 480, 480)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.withAlpha("#1A120A", Theme.escuro ? 0.5 : 0.28) }
    background: null

    contentItem: Item {
        CardBackground {}
        PlainText {
            id: heading
            x: 24
            y: 24
            width: parent.width - 48
            text: dialog.title
            font: Fonts.titulo(17, Font.Bold)
            color: Theme.tinta
            wrapMode: Text.Wrap
        }
        ScrollView {
            id: scroller
            x: 24
            anchors.top: heading.bottom
            anchors.topMargin: 12
            anchors.bottom: close.top
            anchors.bottomMargin: 16
            width: parent.width - 48
            contentWidth: availableWidth
            clip: true
            TextArea {
                objectName: "toolOutputText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                text: dialog.output
                font.family: "monospace"
                font.pixelSize: 12
                color: Theme.tinta
                background: null
                padding: 0
            }
        }
        Button {
            id: close
            objectName: "toolOutputClose"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            text: "Fechar"
            onClicked: dialog.close()
        }
    }
}
