import QtQuick
import Varrelo.Design

// The volume's used space against its total, with the three byte counts.
Column {
    id: bar
    // A DiskInfo.
    property var disk
    readonly property real used: disk ? disk.total - disk.free : 0

    spacing: 6

    BarraProgresso {
        width: bar.width
        height: 6
        valor: bar.disk ? bar.used / Math.max(bar.disk.total, 1) : 0
        cor: Theme.accent
        trilho: Theme.linha
    }
    PlainText {
        objectName: "diskText"
        text: bar.disk ? Formats.bytes(bar.used) + " usados de " + Formats.bytes(bar.disk.total) + " · "
                         + Formats.bytes(bar.disk.free) + " livres" : ""
        font: Fonts.corpo(12)
        color: Theme.suave
    }
}
