import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// One entry of a context menu: its text in the ink colour on the panel, the
// row under the pointer (or the keyboard's) on the panel fill. An entry in
// the destructive role is drawn in the danger colour.
T.MenuItem {
    id: item
    property bool destructive: false
    readonly property color textColor: destructive ? Theme.danger : Theme.tinta

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true
    font: Fonts.corpo(13)
    opacity: enabled ? 1 : 0.45

    contentItem: PlainText {
        text: item.text
        font: item.font
        color: item.textColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 190
        implicitHeight: 28
        radius: 6
        // The hairline colour: the panel fill barely differs from the surface in dark.
        color: item.destructive ? Theme.withAlpha(Theme.danger, 0.14) : Theme.linha
        opacity: item.highlighted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
    }
}
