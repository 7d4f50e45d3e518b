import QtQuick
import Varrelo.Design

// A key-cap label; `claro` is the variant for coloured backgrounds.
Rectangle {
    id: chip
    property alias text: labelText.text
    property bool claro: false

    implicitWidth: Math.max(20, labelText.implicitWidth + 12)
    implicitHeight: 20
    radius: 6
    color: claro ? Qt.rgba(1, 1, 1, 0.2) : Theme.painel

    PlainText {
        id: labelText
        anchors.centerIn: parent
        font: Fonts.corpo(11, Font.Medium)
        color: chip.claro ? "white" : Theme.suave
    }
}
