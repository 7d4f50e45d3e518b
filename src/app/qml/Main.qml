import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App

// The one window. Its look comes from the user's choice only (Theme.escuro),
// never from the system's appearance.
ApplicationWindow {
    id: janela
    required property RootController raiz
    required property QtObject cleanup
    required property QtObject rastros
    required property QtObject storage
    required property QtObject uninstaller
    required property QtObject duplicates
    required property QtObject largeFiles
    required property QtObject launchItems
    required property QtObject trashBin
    required property QtObject monitor
    required property QtObject iphone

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
        raiz: janela.raiz
        cleanup: janela.cleanup
        rastros: janela.rastros
        storage: janela.storage
        uninstaller: janela.uninstaller
        duplicates: janela.duplicates
        largeFiles: janela.largeFiles
        launchItems: janela.launchItems
        trashBin: janela.trashBin
        monitor: janela.monitor
        iphone: janela.iphone
    }
}
