import QtQuick
import Varrelo.Design

// The row under a module header that holds its tab control, aligned with
// the Page column (32 in on both sides, 18 below, at most 1144 wide).
Item {
    id: row
    default property alias content: area.data

    implicitHeight: area.childrenRect.height + 18
    implicitWidth: area.childrenRect.width + 64

    Item {
        id: area
        x: 32
        width: Math.max(0, Math.min(row.width, 1144) - 64)
        height: childrenRect.height
    }
}
