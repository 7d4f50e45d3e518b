import QtQuick
import Varrelo.Design

// A section heading of the side panel, shown as written.
Item {
    property alias title: textLabel.text
    width: parent ? parent.width : 0
    implicitHeight: textLabel.implicitHeight + 14 + 3
    height: visible ? implicitHeight : 0

    PlainText {
        id: textLabel
        x: 12
        y: 14
        font: Fonts.corpo(12, Font.Bold)
        color: Qt.rgba(1, 1, 1, 0.74)
    }
}
