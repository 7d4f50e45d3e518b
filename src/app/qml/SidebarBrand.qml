import QtQuick
import Varrelo.Mascot

// The brand block: the mascot's frame, 106 × 96, centred and pulled 24
// points up, with 2 points below. The root view gives the mood.
Item {
    property alias humor: mascot.humor

    implicitHeight: 96 - 24 + 2
    Accessible.role: Accessible.Graphic
    Accessible.name: "Varrelo"

    Mascote3D {
        id: mascot
        objectName: "mascot"
        width: 106
        height: 96
        x: (parent.width - width) / 2
        y: -24
        humor: Mascote3D.Normal
    }
}
