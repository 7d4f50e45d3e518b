import QtQuick
import Varrelo.Design
import Varrelo.App

// The card at the foot of the side panel: free space on the home volume
// and how full it is. While on screen it reads at once and every 30 s
// through `read`, a function that returns {total, free} in bytes or nothing
// when the volume cannot be asked.
Item {
    id: disk
    property var read: function() { return undefined }
    readonly property alias gauge: diskGauge

    implicitHeight: stack.height + 28

    DiskGauge {
        id: diskGauge
        active: disk.visible
        onReadNow: {
            const d = disk.read()
            if (d && d.total !== undefined && d.free !== undefined)
                receive(d.total, d.free)
            else
                readFailed()
        }
    }

    Shadow {
        target: card
        cornerRadius: 16
        color: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        strength: 0.3
        blur: 8
        dy: 4
    }
    GradientShape {
        id: card
        anchors.fill: parent
        radius: 16
        stops: Theme.lateralChip
        from: Theme.lateralChipFrom
        to: Theme.lateralChipTo
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.26)
    }

    Column {
        id: stack
        x: 14
        y: 14
        width: disk.width - 28
        spacing: 9

        Item {
            width: parent.width
            height: labelText.implicitHeight

            PlainText {
                id: labelText
                text: "Disco"
                font: Fonts.corpo(13, Font.Bold)
                color: "white"
            }
            TextoRolando {
                objectName: "free"
                anchors.right: parent.right
                anchors.baseline: labelText.baseline
                texto: diskGauge.text
                fonte: Fonts.corpo(11, Font.Medium)
                cor: "white"
                response: 0.6
            }
        }
        BarraProgresso {
            objectName: "diskBar"
            width: parent.width
            height: 5
            valor: diskGauge.fraction
            cor: diskGauge.nearlyFull ? Qt.rgba(1, 210 / 255, 122 / 255, 1) : "white"
            trilho: Qt.rgba(1, 1, 1, 0.26)
        }
    }
}
