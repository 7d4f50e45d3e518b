import QtQuick
import Varrelo.Design

// The hairline between two Smart Care cells, 10 short of each edge.
Item {
    width: 1
    Rectangle {
        y: 10
        width: 1
        height: parent.height - 20
        color: Theme.linha
    }
}
