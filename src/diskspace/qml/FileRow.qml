import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.DiskSpace

// One file in the large-files and duplicates lists: its tick, icon, name and
// folder, an optional word and size, and a button that shows it in the file
// manager. The row never changes `marked` itself: a click reports `toggled`
// and the page's model decides.
Item {
    id: row
    // The path as text, for the name and folder; `location` is the file URL
    // that keeps the path's own bytes, for the icon and the reveal.
    property string url
    property url location
    property bool marked: false
    // False for a file the move would leave: its tick is off and stays off.
    property bool tickable: true
    property string trailing: ""
    // A byte count, or undefined for no size column.
    property var size: undefined
    signal toggled()

    readonly property bool hasSize: size !== undefined && size !== null
    readonly property string fileName: {
        const slash = url.lastIndexOf("/")
        return slash < 0 ? url : url.substring(slash + 1)
    }

    implicitHeight: 9 + Math.max(28, texts.implicitHeight) + 9
    opacity: FileRowTexts.opacity(marked, hasSize, trailing)

    LinhaHover {}

    Row {
        id: contents
        x: 12
        width: row.width - 24
        height: row.height
        spacing: 12

        CheckBox {
            id: mark
            objectName: "fileMark"
            anchors.verticalCenter: parent.verticalCenter
            checked: row.marked
            enabled: row.tickable || row.marked
            Accessible.name: row.fileName
            onToggled: {
                row.toggled()
                checked = Qt.binding(() => row.marked)
            }
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            url: row.location
            size: 26
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, contents.width - mark.width - 26 - rightSide.width - 4 * contents.spacing)
            spacing: 2
            PlainText {
                width: parent.width
                text: Formats.outside(row.fileName)
                font: Fonts.corpo(13, Font.Medium)
                color: Theme.tinta
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            PlainText {
                objectName: "fileFolder"
                width: parent.width
                text: FileRowTexts.folder(row.url)
                font: Fonts.corpo(11)
                color: Theme.suave
                elide: Text.ElideLeft
                maximumLineCount: 1
            }
        }
        Row {
            id: rightSide
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            PlainText {
                objectName: "fileTrailing"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.trailing !== ""
                text: row.trailing
                font: Fonts.corpo(12)
                color: row.trailing === "fica" ? Theme.accent : Theme.suave
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.hasSize
                width: 76
                horizontalAlignment: Text.AlignRight
                text: row.hasSize ? Formats.bytes(row.size) : ""
                font: Fonts.tabular(Fonts.corpo(13, Font.DemiBold))
                color: Theme.tinta
            }
            RevealButton {
                anchors.verticalCenter: parent.verticalCenter
                url: row.location
            }
        }
    }
}
