import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App

// One result of the palette: icon, title, subtitle and shortcut chip on a
// highlight that shows the selection. Hovering selects it, a click runs it.
Item {
    id: row
    required property var command
    property bool selected: false
    // The pointer moved onto the row (`scenePoint` is where it is now).
    signal hovered(point scenePoint)
    signal clicked()

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.selected ? Theme.par(0).fundo : Theme.withAlpha(Theme.par(0).fundo, 0)
        Behavior on color { ColorAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }

    Row {
        id: content
        x: 10
        y: 7
        width: row.width - 20
        spacing: 12

        Item {
            id: iconBox
            width: 28
            height: 28
            AppIcon {
                anchors.centerIn: parent
                visible: row.command.appURL != ""
                // The application's own picture or desktop entry, else its file.
                url: row.command.appIcon !== "" ? row.command.appIcon : row.command.appURL
                picture: row.command.appPicture
                size: 22
            }
            Symbol {
                anchors.centerIn: parent
                visible: row.command.appURL == ""
                name: row.command.symbol
                pointSize: 13
                color: Theme.withAlpha(Theme.tinta, 0.8)
            }
        }

        PlainText {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, content.width - iconBox.width - chip.width - 3 * content.spacing)
            text: row.command.title
            font: Fonts.corpo(14, Font.Medium)
            color: Theme.tinta
            elide: Text.ElideRight
        }

        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.command.subtitle !== ""
            width: Math.max(0, content.width - iconBox.width - titleText.width - chip.width - 4 * content.spacing)
            text: row.command.subtitle
            font: Fonts.corpo(12)
            color: Theme.suave
            elide: Text.ElideRight
        }
    }

    KeyChip {
        id: chip
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: row.command.shortcut !== ""
        text: row.command.shortcut
    }

    // A title cut short is read whole here, its control characters already
    // written out.
    ToolTip {
        objectName: "paletteRowTip"
        text: row.command.title
        visible: pointer.hovered && titleText.truncated
        delay: 600
    }

    // The pointer's place in the window as the event gives it: mapped back
    // from the row's own coordinates it is off by rounding while the palette
    // scales in, and the row would take a pointer at rest for one that moved.
    HoverHandler {
        id: pointer
        onPointChanged: if (pointer.hovered) row.hovered(pointer.point.scenePosition)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
