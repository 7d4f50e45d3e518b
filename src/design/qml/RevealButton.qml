import QtQuick
import QtQuick.Controls
import Varrelo.Design

// A small folder button that opens the file manager with `url` selected.
IconButton {
    id: button
    property url url

    symbol: "folder"
    symbolSize: 13
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Words.local("Mostrar no Finder")
    Accessible.name: ToolTip.text
    onClicked: Reveal.inFileManager(url)
}
