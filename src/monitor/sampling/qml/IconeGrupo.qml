import QtQuick
import Varrelo.Design

// A group's icon: its application's icon, else a computer for the system
// group and a terminal for plain processes.
Item {
    id: icon
    property var grupo
    property real tamanho: 22
    implicitWidth: tamanho
    implicitHeight: tamanho

    AppIcon {
        visible: icon.grupo && icon.grupo.appURL !== undefined
        anchors.fill: parent
        url: visible ? icon.grupo.appURL : ""
        size: icon.tamanho
    }
    Symbol {
        visible: !icon.grupo || icon.grupo.appURL === undefined
        anchors.centerIn: parent
        name: icon.grupo && icon.grupo.id === "system" ? "applelogo" : "terminal"
        color: Theme.suave
    }
}
