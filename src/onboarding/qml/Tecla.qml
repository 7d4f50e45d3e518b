import QtQuick
import Varrelo.Design

// A small outlined key cap with a key's name; it takes its text colour from
// where it sits.
Item {
    id: cap
    property string texto
    property color color: "white"

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 4

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.25)
    }
    PlainText {
        id: label
        anchors.centerIn: parent
        text: cap.texto
        font: Fonts.corpo(10, Font.DemiBold)
        color: cap.color
    }
}
