import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App

// The one window. Its look comes from the user's choice only (Theme.escuro),
// never from the system's appearance. Its size comes with it, within the
// screen's available area.
ApplicationWindow {
    id: mainWindow
    required property AppContext context
    // The layout never goes below this: a smaller window scrolls over it.
    required property size layoutMinimum

    title: "Varrelo"
    visible: true
    color: Theme.fundo
    font: Fonts.corpo(13)
    palette.highlight: Theme.accent
    palette.windowText: Theme.tinta
    palette.text: Theme.tinta
    palette.buttonText: Theme.tinta

    Flickable {
        id: viewport
        objectName: "windowViewport"
        anchors.fill: parent
        contentWidth: Math.max(width, mainWindow.layoutMinimum.width)
        contentHeight: Math.max(height, mainWindow.layoutMinimum.height)
        interactive: contentWidth > width || contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: viewport.contentHeight > viewport.height }
        ScrollBar.horizontal: ScrollBar { visible: viewport.contentWidth > viewport.width }

        RootView {
            objectName: "rootView"
            width: viewport.contentWidth
            height: viewport.contentHeight
            context: mainWindow.context
        }
    }
}
