import QtQuick
import Varrelo.Design

// What a page shows when there is nothing to show yet, or nothing was
// found: a bouncing symbol, an optional title, a sentence and an optional
// action, over the dotted hills when `morros` is on. Enters with the first
// staggered slot; swap it with EstadoTransition for the state transition.
Item {
    id: emptyState
    property string symbol
    property string title: ""
    property string text
    property var tint: undefined
    property bool morros: false
    default property alias action: actionContent.data
    // The title's font and the widest line it has: what a page measures an
    // outside name by to fit it into the title.
    readonly property alias titleFont: titleText.font
    readonly property alias titleWidth: area.width

    implicitWidth: stack.implicitWidth + 80
    implicitHeight: stack.implicitHeight + 80 + (morros ? 90 : 0)

    Loader {
        active: emptyState.morros
        anchors.bottom: parent.bottom
        width: parent.width
        height: 210
        sourceComponent: Item {
            layer.enabled: true
            layer.effect: RoundedClip { radius: 28 }
            Halftone {
                anchors.fill: parent
                espaco: 6
                soDireita: false
                onda: false
                interativo: true
            }
        }
    }

    Item {
        id: area
        x: 40
        y: 40
        width: Math.max(0, emptyState.width - 80)
        height: Math.max(0, emptyState.height - 80 - (emptyState.morros ? 90 : 0))

        Column {
            id: stack
            anchors.centerIn: parent
            width: Math.min(area.width, Math.max(glyph.width, texts.width, actionButton.width))
            spacing: 14

            Symbol {
                id: glyph
                anchors.horizontalCenter: parent.horizontalCenter
                name: emptyState.symbol
                pointSize: 30
                color: emptyState.tint === undefined ? Theme.accent : emptyState.tint
                transformOrigin: Item.Bottom

                SequentialAnimation {
                    id: hop
                    NumberAnimation { target: glyph; property: "scale"; to: 0.82; duration: 110; easing.type: Easing.OutQuad }
                    NumberAnimation { target: glyph; property: "scale"; to: 1.0; duration: Motion.popMs; easing: Motion.pop }
                }
                Component.onCompleted: hop.start()
            }

            Column {
                id: texts
                anchors.horizontalCenter: parent.horizontalCenter
                // From the texts' widths on one line, measured apart: a
                // wrapped text's own implicit width changes with the width
                // given to it when that is only a few points, as while a
                // page is laid out before its window has its size, and
                // would loop back here.
                width: Math.min(area.width, Math.ceil(Math.max(titleText.visible ? titleLine.advanceWidth : 0,
                                                               Math.min(420, sentenceLine.advanceWidth))))
                spacing: 8

                TextMetrics { id: titleLine; font: titleText.font; text: titleText.text }
                TextMetrics { id: sentenceLine; font: sentence.font; text: sentence.text }

                PlainText {
                    id: titleText
                    visible: emptyState.title !== ""
                    width: parent.width
                    text: emptyState.title
                    font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
                    color: Theme.tinta
                    // A word wider than the state, a long name, breaks
                    // rather than run past it.
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                PlainText {
                    id: sentence
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 420)
                    text: emptyState.text
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeightMode: Text.FixedHeight
                    lineHeight: metrics.lineSpacing + 3
                    FontMetrics { id: metrics; font: sentence.font }
                }
            }

            Item {
                id: actionButton
                visible: actionContent.children.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                ControlSize.size: ControlSize.Large
                width: actionContent.width
                height: actionContent.height + 6

                Item {
                    id: actionContent
                    y: 6
                    width: childrenRect.width
                    height: childrenRect.height
                }
            }
        }
    }

    Appear { target: emptyState; index: 0 }
}
