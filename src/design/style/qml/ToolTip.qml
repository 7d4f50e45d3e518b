import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// A tooltip: a short note on the card surface with a hairline, in the body
// font.
T.ToolTip {
    id: tip
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 6
    // A long note wraps past this width; a short one keeps one line. Set as
    // the implicit width: an attached tooltip has its width reset each time
    // it shows, which would leave a command line one line wider than the
    // window.
    implicitWidth: Math.min(340, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                          implicitContentWidth + leftPadding + rightPadding))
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
        wrapMode: Text.Wrap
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
