import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// A context menu: a card-surface panel with a hairline and a soft shadow,
// its entries stacked inside a small inset.
T.Menu {
    id: menu
    objectName: "menu"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 5
    margins: 8
    overlap: 1
    font: Fonts.corpo(13)

    delegate: MenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > menu.height : false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: 30
        Shadow {
            target: panel
            cornerRadius: panel.radius
            color: "#141414"
            strength: 0.16
            blur: 16
            dy: 6
        }
        Rectangle {
            id: panel
            objectName: "menuPanel"
            anchors.fill: parent
            radius: 10
            color: Theme.superficie
            border.width: 1
            border.color: Theme.linha
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quickMs; easing: Motion.quick }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: Motion.quickMs; easing: Motion.quick }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quickMs; easing: Motion.quick }
    }
}
