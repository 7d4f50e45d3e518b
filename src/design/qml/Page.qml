import QtQuick
import QtQuick.Controls
import Varrelo.Design

// The scrolling column of a module page: children stacked `spacing` apart,
// inset 32 left, right and bottom (the header above brings its own top), at
// most 1144 wide with the insets and kept against the leading edge however
// wide the window is.
Flickable {
    id: page
    property real spacing: 16
    default property alias content: column.data
    // Width the children should take.
    readonly property real largura: column.width

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: page.contentHeight > page.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    Column {
        id: column
        x: 32
        width: Math.max(0, Math.min(page.width, 1144) - 64)
        spacing: page.spacing
    }
}
