import QtQuick
import Varrelo.Design

// The selection chip behind the selected row. One chip serves every row and
// glides to the new one with the spring when the change was animated.
Item {
    id: chip
    property Item row: null
    property bool animated: true
    readonly property bool shown: row !== null && row.selected

    readonly property real targetY: row ? row.y + row.parent.y : 0
    SpringFollower { id: follower; target: chip.targetY; animated: chip.animated }

    y: follower.value
    height: row ? row.height : 38
    visible: shown

    Shadow {
        target: body
        cornerRadius: 13
        color: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        strength: 0.3
        blur: 8
        dy: 4
    }
    Item {
        id: body
        anchors.fill: parent
        GradientShape {
            anchors.fill: parent
            radius: 13
            stops: Theme.lateralChip
            from: Theme.lateralChipFrom
            to: Theme.lateralChipTo
        }
        GradientShape {
            anchors.fill: parent
            radius: 13
            from: Qt.point(0, 0.5)
            to: Qt.point(1, 0.5)
            stops: [{ position: 0.30, color: Qt.rgba(1, 1, 1, 0.14) }, { position: 0.62, color: Qt.rgba(1, 1, 1, 0) }]
        }
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.26)
        }
    }
}
