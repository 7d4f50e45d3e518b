import QtQuick
import QtQuick.Shapes

// The balloon's pointer: base along the top edge, point at the bottom centre.
Shape {
    id: triangle
    property color color: "white"
    ShapePath {
        strokeWidth: -1
        fillColor: triangle.color
        startX: 0
        startY: 0
        PathLine { x: triangle.width; y: 0 }
        PathLine { x: triangle.width / 2; y: triangle.height }
        PathLine { x: 0; y: 0 }
    }
}
