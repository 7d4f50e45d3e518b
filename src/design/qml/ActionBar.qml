import QtQuick
import Varrelo.Design

// The floating bar at the foot of a module page: a summary on the left and
// the action buttons on the right, in large controls, on a capsule that
// lines up with the Page column (32 in from the left, at most 1080 wide).
Item {
    id: bar
    property alias leading: leftSide.data
    property alias trailing: rightSide.data
    // The width the leading side has beside the trailing one; a long text
    // there wraps to it.
    readonly property real leadingRoom: Math.max(0, capsule.width - 24 - 10 - 24 - rightSide.width)

    ControlSize.size: ControlSize.Large
    implicitHeight: capsule.height + 20
    implicitWidth: 64 + 24 + 10 + leftSide.width + 24 + rightSide.width

    Shadow {
        target: capsule
        color: "#62462A"
        strength: 0.16
        blur: 20
        dy: 8
    }
    Rectangle {
        id: capsule
        x: 32
        width: Math.max(0, Math.min(bar.width, 1144) - 64)
        height: Math.max(leftSide.height, rightSide.height) + 20
        radius: height / 2
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha

        Item {
            id: leftSide
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(childrenRect.width, bar.leadingRoom)
            height: childrenRect.height
        }
        Item {
            id: rightSide
            x: capsule.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
