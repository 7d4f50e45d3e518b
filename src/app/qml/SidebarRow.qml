import QtQuick
import QtQuick.Templates as T
import Varrelo.Design
import Varrelo.App

// One module row: symbol, title, optional badge, and the dot of the
// selected row. The chip behind the selected row is the panel's.
T.AbstractButton {
    id: row
    required property string module
    property bool selected: false
    property string selo: ""

    implicitHeight: 38
    hoverEnabled: true
    Accessible.name: Modules.title(module)

    property real nudge: hovered && !selected ? 3 : 0
    Behavior on nudge { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }

    background: Rectangle {
        radius: 13
        color: Qt.rgba(1, 1, 1, 0.11)
        opacity: row.hovered && !row.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }

    contentItem: Item {
        Row {
            x: 12
            spacing: 11
            anchors.verticalCenter: parent.verticalCenter
            Item {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                Symbol {
                    id: glyph
                    anchors.centerIn: parent
                    name: Modules.symbol(row.module)
                    pointSize: 15
                    weight: Font.Medium
                    color: "white"
                }
            }
            PlainText {
                text: Modules.title(row.module)
                font: Fonts.corpo(14, Font.DemiBold)
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
                transform: Translate { x: row.nudge }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                visible: row.selo !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 10
                height: 15
                radius: 7.5
                color: "white"
                PlainText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: row.selo
                    font: Fonts.spaced(Fonts.corpo(8, Font.Black), 0.5)
                    color: Theme.botao
                }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: "white"
                scale: row.selected ? 1 : 0.01
                opacity: row.selected ? 1 : 0
                Behavior on scale { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                Behavior on opacity { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
            }
        }
    }

    // The symbol bounces once on every change of selection.
    onSelectedChanged: hop.restart()
    SequentialAnimation {
        id: hop
        NumberAnimation { target: glyph; property: "scale"; to: 1.22; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { target: glyph; property: "scale"; to: 1; duration: Motion.popMs; easing: Motion.pop }
    }
}
