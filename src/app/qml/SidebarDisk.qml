import QtQuick
import Varrelo.Design
import Varrelo.App

// The card at the foot of the side panel: free space on the home volume
// and how full it is. While on screen it reads at once and every 30 s
// through `ler`, a function that returns {total, free} in bytes or nothing
// when the volume cannot be asked.
Item {
    id: disk
    property var ler: function() { return undefined }
    readonly property alias medidor: gauge

    implicitHeight: stack.height + 28

    DiskGauge {
        id: gauge
        ativo: disk.visible
        onLerAgora: {
            const d = disk.ler()
            if (d && d.total !== undefined && d.free !== undefined)
                receber(d.total, d.free)
            else
                falhou()
        }
    }

    Shadow {
        alvo: card
        cantos: 16
        cor: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        forca: 0.3
        raio: 8
        dy: 4
    }
    GradientShape {
        id: card
        anchors.fill: parent
        raio: 16
        paradas: Theme.lateralChip
        de: Theme.lateralChipFrom
        ate: Theme.lateralChipTo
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

            Text {
                id: labelText
                text: "Disco"
                font: Fonts.corpo(13, Font.Bold)
                color: "white"
            }
            TextoRolando {
                objectName: "free"
                anchors.right: parent.right
                anchors.baseline: labelText.baseline
                texto: gauge.texto
                fonte: Fonts.corpo(11, Font.Medium)
                cor: "white"
                resposta: 0.6
            }
        }
        BarraProgresso {
            objectName: "diskBar"
            width: parent.width
            height: 5
            valor: gauge.fracao
            cor: gauge.quaseCheio ? Qt.rgba(1, 210 / 255, 122 / 255, 1) : "white"
            trilho: Qt.rgba(1, 1, 1, 0.26)
        }
    }
}
