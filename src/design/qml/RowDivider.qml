import QtQuick
import Varrelo.Design

// The hairline between list rows, `inset` points short of the leading edge.
Item {
    id: divisor
    property real inset: 0
    implicitHeight: 1

    Rectangle {
        x: divisor.inset
        width: Math.max(0, divisor.width - divisor.inset)
        height: 1
        color: Theme.linha
    }
}
