import QtQuick
import QtQuick.Templates as T
import Varrelo.Design
import Varrelo.App

// The search button: it only opens the command palette; typing happens there.
T.AbstractButton {
    id: search
    implicitHeight: 36
    hoverEnabled: true
    Accessible.name: "Buscar ou fazer…"

    background: Rectangle {
        radius: 13
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.38)
    }
    contentItem: Item {
        Row {
            x: 12
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                name: "magnifyingglass"
                pointSize: 12
                weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.9)
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                text: "Buscar ou fazer…"
                font: Fonts.corpo(13)
                color: Qt.rgba(1, 1, 1, 0.9)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        KeyChip {
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            claro: true
            text: KeyCaps.text("Ctrl+K")
            opacity: 0.9
        }
    }
}
