import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App

// The one window. Its look comes from the user's choice only (Theme.escuro),
// never from the system's appearance.
ApplicationWindow {
    id: mainWindow
    required property AppContext context

    title: "Varrelo"
    width: 1200
    height: 780
    minimumWidth: 1060
    minimumHeight: 680
    visible: true
    color: Theme.fundo
    font: Fonts.corpo(13)
    palette.highlight: Theme.accent
    palette.windowText: Theme.tinta
    palette.text: Theme.tinta
    palette.buttonText: Theme.tinta

    RootView {
        anchors.fill: parent
        context: mainWindow.context
    }
}
