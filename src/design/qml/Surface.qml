import QtQuick
import Varrelo.Design

// A card: its content inset by `padding` on every edge, as wide as it is
// offered, on CardBackground. Children are laid out by the caller inside
// the inset area (`width` of the area is `largura`).
Item {
    id: surface
    property real padding: 16
    default property alias content: area.data
    readonly property real largura: area.width

    implicitWidth: area.childrenRect.width + 2 * padding
    implicitHeight: area.childrenRect.height + 2 * padding

    CardBackground {}
    Item {
        id: area
        x: surface.padding
        y: surface.padding
        width: Math.max(0, surface.width - 2 * surface.padding)
        height: Math.max(0, surface.height - 2 * surface.padding)
    }
}
