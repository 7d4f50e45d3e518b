import QtQuick
import Varrelo.Design

// The icon of an application or file at `size` points, cached per path and
// whole size; with `picture`, the file is itself the picture shown (an
// application's icon file).
Item {
    id: glyph
    property url url
    property real size: 22
    property bool picture: false

    implicitWidth: size
    implicitHeight: size

    FileIcon {
        anchors.fill: parent
        url: glyph.url
        iconSize: glyph.size
        picture: glyph.picture
    }
}
