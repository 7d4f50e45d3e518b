import QtQuick
import Varrelo.Design

// The hairline between list rows, `inset` points short of the leading edge.
Item {
    id: divider
    property real inset: 0
    implicitHeight: 1

    Rectangle {
        x: divider.inset
        width: Math.max(0, divider.width - divider.inset)
        height: 1
        color: Theme.linha
    }
}
