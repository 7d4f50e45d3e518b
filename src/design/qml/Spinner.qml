import QtQuick
import Varrelo.Design

// The indeterminate progress indicator: twelve spokes fading round a circle.
Item {
    id: indicatorItem
    property color color: Theme.suave
    implicitWidth: 32
    implicitHeight: 32

    Item {
        id: wheel
        anchors.fill: parent
        Repeater {
            model: 12
            Rectangle {
                id: tick
                required property int index
                x: wheel.width / 2 - width / 2
                y: wheel.height * 0.06
                width: wheel.width * 0.09
                height: wheel.height * 0.27
                radius: width / 2
                color: indicatorItem.color
                opacity: 0.2 + 0.8 * (tick.index / 11)
                transform: Rotation {
                    origin.x: tick.width / 2
                    origin.y: wheel.height / 2 - wheel.height * 0.06
                    angle: tick.index * 30
                }
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: indicatorItem.visible
        }
    }
}
