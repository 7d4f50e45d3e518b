import QtQuick
import QtQuick.Controls
import Varrelo.Design

// What a start that does not open says, in a small window of its own, the
// application's window never made: why, and "OK", which ends the start.
ApplicationWindow {
    id: window
    required property string heading
    required property string reason

    title: "Varrelo"
    width: 480
    height: column.implicitHeight + 56
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    color: Theme.fundo
    font: Fonts.corpo(13)

    Column {
        id: column
        x: 28
        y: 28
        width: window.width - 56
        spacing: 12

        Row {
            spacing: 10
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle"
                color: Theme.aviso
            }
            PlainText {
                objectName: "startHeading"
                anchors.verticalCenter: parent.verticalCenter
                text: window.heading
                font: Fonts.titulo(19, Font.Bold)
                color: Theme.tinta
            }
        }
        PlainText {
            objectName: "startReason"
            width: parent.width
            text: window.reason
            font: Fonts.corpo(13)
            color: Theme.suave
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "startOk"
            anchors.right: parent.right
            text: "OK"
            onClicked: window.close()
        }
    }
}
