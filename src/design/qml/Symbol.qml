import QtQuick
import Varrelo.Design

// A system symbol by its name, drawn in one colour. `pointSize` is the point
// size the symbol is set at, like a glyph of that font size.
Image {
    id: root
    property string name
    property real pointSize: 13
    property int weight: Font.Normal
    property color color: Theme.tinta

    readonly property real side: Math.round(pointSize * 1.15)
    width: side
    height: side
    opacity: color.a
    sourceSize: Qt.size(Math.ceil(side * 2), Math.ceil(side * 2))
    smooth: true
    fillMode: Image.PreserveAspectFit
    source: name === "" ? "" : "image://symbol/" + name + "?color="
            + Qt.rgba(color.r, color.g, color.b, 1).toString().substring(1) + "&weight=" + weight
}
