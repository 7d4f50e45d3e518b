import QtQuick

// The brand block: the mascot's frame, 106 × 96, centred and pulled 24
// points up, with 2 points below.
Item {
    implicitHeight: 96 - 24 + 2
    Accessible.role: Accessible.Graphic
    Accessible.name: "Varrelo"

    Item {
        id: mascote
        width: 106
        height: 96
        x: (parent.width - width) / 2
        y: -24
    }
}
