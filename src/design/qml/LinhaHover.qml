import QtQuick
import Varrelo.Design

// Behind a list row: a soft panel and an accent bar that grows from the
// row's middle while the pointer is over it. Place it first inside the row.
Item {
    id: backdrop
    anchors.fill: parent
    readonly property bool hovering: hover.hovered

    // Handled by the row itself, not by this backdrop beside its contents:
    // hover reaches the row on its way up from whatever the pointer is on, a
    // text with a tooltip included, so the row lights over every part of it.
    // A handler beside them was passed over there, and once a wheel turn lit
    // it nothing ever told it the pointer had left.
    HoverHandler { id: hover; parent: backdrop.parent }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.painel
        opacity: backdrop.hovering ? 0.75 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
    }
    Rectangle {
        x: 3
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: backdrop.hovering ? 18 : 0
        radius: 1.5
        color: Theme.accent
        opacity: backdrop.hovering ? 1 : 0
        Behavior on height { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
        Behavior on opacity { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
    }
}
