import QtQuick
import QtQuick.Controls
import Varrelo.Design

// The scrolling column of a module page: children stacked `spacing` apart,
// inset 32 left, right and bottom (the header above brings its own top), at
// most 1144 wide with the insets and kept against the leading edge however
// wide the window is.
Flickable {
    id: pagina
    property real spacing: 16
    default property alias content: coluna.data
    // Width the children should take.
    readonly property real largura: coluna.width

    contentWidth: width
    contentHeight: coluna.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: pagina.contentHeight > pagina.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    Column {
        id: coluna
        x: 32
        width: Math.max(0, Math.min(pagina.width, 1144) - 64)
        spacing: pagina.spacing
    }
}
