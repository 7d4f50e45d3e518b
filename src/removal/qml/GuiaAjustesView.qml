import QtQuick
import QtQuick.Controls
import Varrelo.Design

// The guide panel's content: the swinging icon, what to do in the settings,
// an optional footer, "Voltar" and the optional action button. It draws
// with its own colours, never the theme's.
Item {
    id: guide
    // {titulo, subtitulo, rodape, botao (text or null), arrastavel, app}
    required property var c
    signal botao()
    signal voltar()

    readonly property color creme: Qt.rgba(1, 0.95, 0.89, 1)
    readonly property color escuro: Qt.rgba(0.08, 0.06, 0.05, 1)
    readonly property bool hasButton: c.botao !== null && c.botao !== undefined

    // At least the panel's size; a title or sentence that needs more lines
    // makes it taller, never cut.
    width: 360
    height: Math.max(150, content.implicitHeight + 40)
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity { NumberAnimation { duration: 350 } }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: guide.escuro
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    // The panel moves when dragged by its background.
    MouseArea {
        anchors.fill: parent
        onPressed: guide.Window.window.startSystemMove()
    }

    Column {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16

        Row {
            width: parent.width
            spacing: 14

            Item {
                id: icon
                objectName: "guideIcon"
                width: 56
                height: 56
                anchors.verticalCenter: parent.verticalCenter
                // Swings whatever the reduce-motion wish.
                SequentialAnimation on rotation {
                    loops: Animation.Infinite
                    NumberAnimation { from: 6; to: -6; duration: 700; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: -6; to: 6; duration: 700; easing.type: Easing.InOutQuad }
                }

                AppIcon {
                    anchors.fill: parent
                    url: guide.c.app
                    size: 56
                }

                Item {
                    id: dragged
                    width: 56
                    height: 56
                    Drag.dragType: Drag.Automatic
                    Drag.active: iconDrag.drag.active
                    Drag.supportedActions: Qt.CopyAction
                    Drag.mimeData: ({ "text/uri-list": guide.c.app.toString() })
                }
                MouseArea {
                    id: iconDrag
                    anchors.fill: parent
                    enabled: guide.c.arrastavel
                    hoverEnabled: true
                    drag.target: dragged
                    onReleased: {
                        dragged.x = 0
                        dragged.y = 0
                    }
                    ToolTip.visible: guide.c.arrastavel && containsMouse && !drag.active
                    ToolTip.delay: 500
                    ToolTip.text: "Arraste pra lista"
                }
            }

            Column {
                width: parent.width - 56 - 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                PlainText {
                    objectName: "guideTitle"
                    width: parent.width
                    text: guide.c.titulo
                    font: Fonts.corpo(15, Font.Bold)
                    color: guide.creme
                    wrapMode: Text.WordWrap
                }
                PlainText {
                    objectName: "guideSubtitle"
                    width: parent.width
                    text: guide.c.subtitulo
                    font: Fonts.corpo(13, Font.Medium)
                    color: Theme.withAlpha(guide.creme, 0.55)
                    wrapMode: Text.WordWrap
                }
            }
        }

        Item {
            width: parent.width
            height: 32

            PlainText {
                objectName: "guideFooter"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: guide.c.rodape !== ""
                text: guide.c.rodape
                font: Fonts.corpo(12, Font.Medium)
                color: Theme.withAlpha(guide.creme, 0.35)
            }

            Row {
                anchors.right: parent.right
                height: parent.height
                spacing: 6

                AbstractButton {
                    id: back
                    objectName: "guideBack"
                    height: 32
                    leftPadding: 12
                    rightPadding: 12
                    text: "Voltar"
                    font: Fonts.corpo(13, Font.DemiBold)
                    contentItem: PlainText {
                        text: back.text
                        font: back.font
                        color: Theme.withAlpha(guide.creme, 0.6)
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: guide.voltar()
                }

                AbstractButton {
                    id: action
                    objectName: "guideAction"
                    visible: guide.hasButton
                    height: 32
                    leftPadding: 16
                    rightPadding: 16
                    text: guide.hasButton ? guide.c.botao : ""
                    font: Fonts.corpo(13, Font.Bold)
                    contentItem: PlainText {
                        text: action.text
                        font: action.font
                        color: guide.escuro
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: guide.creme
                    }
                    onClicked: guide.botao()
                }
            }
        }
    }
}
