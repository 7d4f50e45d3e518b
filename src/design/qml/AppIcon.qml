import QtQuick
import Varrelo.Design

// The icon of an application or file at `size` points, cached per path and
// whole size.
Item {
    id: glyph
    property url url
    property real size: 22

    implicitWidth: size
    implicitHeight: size

    FileIcon {
        anchors.fill: parent
        url: glyph.url
        iconSize: glyph.size
    }
}
