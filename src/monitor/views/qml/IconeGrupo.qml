import QtQuick
import Varrelo.Design

// A group's icon: its application's icon, else a computer for the system
// group, people for the other accounts' and a terminal for plain processes.
Item {
    id: icon
    property var grupo
    property real tamanho: 22
    implicitWidth: tamanho
    implicitHeight: tamanho

    // A row that is leaving may already have lost its group.
    readonly property bool hasApp: !!icon.grupo && icon.grupo.appURL !== undefined
    AppIcon {
        visible: icon.hasApp
        anchors.fill: parent
        url: icon.hasApp ? icon.grupo.appURL : ""
        size: icon.tamanho
    }
    Symbol {
        visible: !icon.hasApp
        anchors.centerIn: parent
        name: !icon.grupo ? "terminal"
            : icon.grupo.id === "system" ? "applelogo"
            : icon.grupo.id === "others" ? "person.2" : "terminal"
        color: Theme.suave
    }
}
