import QtQuick
import Varrelo.Design

// The head of every module page: an eyebrow, a large title ending in an
// accent full stop, a subtitle, and an accessory on the right (usually the
// page's main button). On insertion the title rises 12 points and fades in
// with the subtitle, and 0.2 s later the full stop pops up from its
// baseline. Text updates do not replay it. A header made with its window
// is there whole in the window's first frame.
Item {
    id: heading
    property string eyebrow
    property string title
    property string subtitle
    default property alias accessory: accessorySlot.data
    property bool shown: false

    ControlSize.size: ControlSize.Large
    implicitHeight: 2 + column.height + 20
    implicitWidth: 64 + Math.max(eyebrowText.implicitWidth, texts.width + 16 + accessorySlot.width)

    readonly property real entrada: spring.value
    SpringFollower {
        id: spring
        curve: Motion.Spring
        target: heading.shown ? 1 : 0
    }

    Column {
        id: column
        x: 32
        y: 2
        width: Math.max(0, Math.min(heading.width, 1144) - 64)
        spacing: 18

        PlainText {
            id: eyebrowText
            text: heading.eyebrow
            font: Fonts.spaced(Fonts.corpo(10.5, Font.DemiBold), 1.7)
            color: Theme.suave
        }

        Item {
            width: parent.width
            height: Math.max(texts.height, accessorySlot.height)

            Column {
                id: texts
                anchors.bottom: parent.bottom
                width: Math.max(0, Math.min(Math.max(titleRow.implicitWidth, subtitleText.implicitWidth),
                                            parent.width - 16 - accessorySlot.width))
                spacing: 6

                Item {
                    id: titleRow
                    implicitWidth: titleText.implicitWidth + dot.implicitWidth
                    implicitHeight: titleText.implicitHeight
                    width: implicitWidth
                    height: implicitHeight

                    PlainText {
                        id: titleText
                        text: heading.title
                        font: Fonts.spaced(Fonts.titulo(38, Font.Bold), -1.5)
                        color: Theme.tinta
                        opacity: heading.entrada
                        transform: Translate { y: 12 * (1 - heading.entrada) }
                    }
                    PlainText {
                        id: dot
                        x: titleText.implicitWidth
                        anchors.baseline: titleText.baseline
                        text: "."
                        font: titleText.font
                        color: Theme.accent
                        transform: Scale {
                            origin.x: dot.width / 2
                            origin.y: dot.height
                            xScale: heading.dotScale
                            yScale: heading.dotScale
                        }
                    }
                }
                PlainText {
                    id: subtitleText
                    width: parent.width
                    text: heading.subtitle
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    opacity: heading.entrada
                }
            }

            Item {
                id: accessorySlot
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }

    property real dotScale: 0.01
    SequentialAnimation {
        id: pop
        PauseAnimation { duration: 200 }
        NumberAnimation { target: heading; property: "dotScale"; to: 1; duration: Motion.popMs; easing: Motion.pop }
    }

    Component.onCompleted: {
        // Made with its window, the header is whole in the window's first
        // frame rather than entering frames later.
        if (!heading.FirstFrame.shown && heading.Window.window !== null) {
            spring.snap(1)
            dotScale = 1
        } else {
            pop.start()
        }
        shown = true
    }
}
