import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// A tooltip: a short note on the card surface with a hairline, in the body
// font.
T.ToolTip {
    id: tip
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 6
    // A long note wraps past this width, between words; a short one keeps
    // one line. A word wider than that widens the note up to the window,
    // and only a word wider than the window is broken. Set as the implicit
    // width: an attached tooltip has its width reset each time it shows,
    // which would leave a command line one line wider than the window.
    readonly property real widest: Math.max(340, Math.min(longestWord.advanceWidth + leftPadding + rightPadding,
                                                          (tip.parent && tip.parent.Window.window ? tip.parent.Window.width : 340)
                                                          - 2 * margins))
    implicitWidth: Math.ceil(Math.min(widest, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                       implicitContentWidth + leftPadding + rightPadding)))
    TextMetrics {
        id: longestWord
        font: tip.font
        text: tip.text.split(/\s+/).reduce((a, b) => b.length > a.length ? b : a, "")
    }
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 8
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    font: Fonts.corpo(12)

    contentItem: PlainText {
        text: tip.text
        font: tip.font
        color: Theme.tinta
        wrapMode: longestWord.advanceWidth + tip.leftPadding + tip.rightPadding > tip.widest ? Text.Wrap : Text.WordWrap
    }

    background: Item {
        Shadow {
            target: box
            cornerRadius: box.radius
            color: "#141414"
            strength: 0.12
            blur: 10
            dy: 3
        }
        Rectangle {
            id: box
            objectName: "toolTipBox"
            anchors.fill: parent
            radius: 8
            color: Theme.superficie
            border.width: 1
            border.color: Theme.linha
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quickMs; easing: Motion.quick }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quickMs; easing: Motion.quick }
    }
}
