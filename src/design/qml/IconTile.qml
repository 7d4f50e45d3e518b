import QtQuick
import Varrelo.Design

// A symbol at 17 points in a 26 × 26 box, with no background of its own.
// Without a colour it draws in Theme.tinta.
Item {
    id: tile
    property string symbol
    property var color: undefined

    implicitWidth: 26
    implicitHeight: 26

    Symbol {
        anchors.centerIn: parent
        name: tile.symbol
        pointSize: 17
        color: tile.color === undefined ? Theme.tinta : tile.color
    }
}
