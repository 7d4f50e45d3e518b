import QtQuick

// The balloon's pointer: base along the top edge, point at the bottom centre.
// A square turned 45° with its upper half clipped away draws it exactly for
// a pointer twice as wide as it is high.
Item {
    id: triangle
    property color color: "white"
    clip: true

    Rectangle {
        readonly property real side: triangle.width / Math.SQRT2
        width: side
        height: side
        x: (triangle.width - side) / 2
        y: -side / 2
        rotation: 45
        antialiasing: true
        color: triangle.color
    }
}
