import QtQuick
import Varrelo.Design

// A system symbol by its name, drawn in one colour. `tamanho` is the point
// size the symbol is set at, like a glyph of that font size.
Image {
    id: root
    property string name
    property real tamanho: 13
    property int weight: Font.Normal
    property color cor: Theme.tinta

    readonly property real lado: Math.round(tamanho * 1.15)
    width: lado
    height: lado
    opacity: cor.a
    sourceSize: Qt.size(Math.ceil(lado * 2), Math.ceil(lado * 2))
    smooth: true
    fillMode: Image.PreserveAspectFit
    source: name === "" ? "" : "image://symbol/" + name + "?color="
            + Qt.rgba(cor.r, cor.g, cor.b, 1).toString().substring(1) + "&weight=" + weight
}
