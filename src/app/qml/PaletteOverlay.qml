import QtQuick
import Varrelo.Design
import Varrelo.App

// The command palette over the dimmed window while the root view's flag is
// set. A click on the dimmed area closes it; every opening starts a fresh
// palette with an empty search.
Item {
    id: overlay
    objectName: "paletteOverlay"
    required property AppContext context
    readonly property RootController raiz: context.root
    readonly property bool open: raiz.paletteOpen

    // Shown from the moment it opens, not from the fade's first step: keys
    // typed before that frame reach the field.
    visible: open || opacity > 0
    opacity: open ? 1 : 0
    Behavior on opacity {
        enabled: overlay.raiz.paletteAnimated
        NumberAnimation { duration: Motion.quickMs; easing: Motion.quick }
    }

    PaletteCommands {
        id: commandList
        objectName: "paletteCommands"
        context: overlay.context
    }

    Rectangle {
        objectName: "paletteDim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.18)

        // Takes the hover as well as the clicks while open: nothing behind
        // the dim lights or shows its tooltip over the palette. Closing lets
        // the hover through again, to what the pointer is over then.
        MouseArea {
            anchors.fill: parent
            enabled: overlay.open
            hoverEnabled: overlay.open
            onClicked: overlay.raiz.paletteOpen = false
        }
    }

    Loader {
        id: panel
        objectName: "commandPalette"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 90
        focus: true
        // Kept while it fades out.
        active: overlay.visible
        transformOrigin: Item.Top
        scale: overlay.open ? 1 : 0.97
        Behavior on scale {
            enabled: overlay.raiz.paletteAnimated
            NumberAnimation { duration: Motion.quickMs; easing: Motion.quick }
        }
        sourceComponent: paletteComponent
    }

    Component {
        id: paletteComponent
        CommandPalette {
            commands: commandList.list
            raiz: overlay.raiz
        }
    }

    onOpenChanged: {
        if (!open)
            return
        // Reopened while the last one was still fading out: start afresh.
        panel.sourceComponent = null
        panel.sourceComponent = paletteComponent
        panel.forceActiveFocus()
    }
}
