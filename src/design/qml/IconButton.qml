import QtQuick
import Varrelo.Design
import QtQuick.Templates as T

// An icon with no background that darkens and grows under the pointer.
T.Button {
    id: button
    property string symbol
    property real symbolSize: 16
    property int weight: Font.Normal
    property real side: 28

    hoverEnabled: true
    padding: 0
    implicitWidth: Math.max(28, side)
    implicitHeight: Math.max(28, side)
    scale: down ? 0.88 : hovered ? 1.1 : 1
    Behavior on scale { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }

    contentItem: Item {
        Symbol {
            id: glyph
            anchors.centerIn: parent
            name: button.symbol
            pointSize: button.symbolSize
            weight: button.weight
            color: button.hovered ? Theme.tinta : Theme.suave
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }
    }
    background: Item {}
}
