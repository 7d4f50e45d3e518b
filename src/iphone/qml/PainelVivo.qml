import QtQuick
import Varrelo.Design
import Varrelo.IPhone

// One device's live signals as small blocks: a row of fixed-size blocks
// that scrolls sideways (compacto) or a two-column grid.
Item {
    id: panel
    // The signals as Ponte gives them (its `outro`).
    property var s: ({})
    property var cpuHist: []
    property var memHist: []
    property bool compacto: true

    readonly property var blocos: LivePanelText.blocks(s)

    function cor(name) {
        switch (name) {
        case "laranja": return Qt.rgba(1, 0.353, 0.078, 1)
        case "verde": return Qt.rgba(0.32, 0.85, 0.54, 1)
        case "vermelho": return Qt.rgba(1, 0.29, 0.23, 1)
        case "amarelo": return Qt.rgba(1, 0.75, 0.2, 1)
        }
        return Theme.suave
    }

    implicitHeight: compacto ? 112 : grid.implicitHeight

    Flickable {
        visible: panel.compacto
        anchors.fill: parent
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: row
            spacing: 10
            Repeater {
                model: panel.compacto ? panel.blocos : []
                delegate: Block { width: 168; height: 112; block: modelData }
            }
        }
    }

    Grid {
        id: grid
        visible: !panel.compacto
        width: parent.width
        columns: 2
        spacing: 10
        Repeater {
            model: panel.compacto ? [] : panel.blocos
            delegate: Block { width: (grid.width - 10) / 2; height: Math.max(104, implicitHeight); block: modelData }
        }
    }

    component Block: Rectangle {
        id: blockView
        property var block
        readonly property color tint: panel.cor(block.cor)
        radius: 18
        color: Theme.withAlpha(Theme.tinta, 0.06)
        implicitHeight: content.implicitHeight + 24

        Column {
            id: content
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4

            Row {
                spacing: 5
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: blockView.block.simbolo
                    pointSize: 12
                    weight: Font.Bold
                    color: blockView.tint
                }
                PlainText {
                    text: blockView.block.titulo
                    font: Fonts.corpo(12, Font.Bold)
                    color: blockView.tint
                }
            }
            TextoRolando {
                visible: blockView.block.numeric
                texto: blockView.block.valor
                fonte: Fonts.titulo(blockView.block.tamanho, Font.Bold)
            }
            PlainText {
                visible: !blockView.block.numeric
                width: parent.width
                text: blockView.block.valor
                font: Fonts.titulo(blockView.block.tamanho, Font.Bold)
                color: Theme.tinta
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: blockView.block.tamanho * 0.6
                elide: Text.ElideNone
            }
            Faisca {
                visible: blockView.block.extra === "cpuSparkline" || blockView.block.extra === "memorySparkline"
                width: parent.width
                height: blockView.block.extra === "cpuSparkline" ? 22 : 14
                valores: blockView.block.extra === "cpuSparkline" ? panel.cpuHist : panel.memHist
                cor: blockView.block.extra === "cpuSparkline" ? panel.cor("laranja") : panel.cor("amarelo")
            }
            Barra {
                visible: blockView.block.extra === "bar"
                width: parent.width
                fracao: blockView.block.fracao
                cor: blockView.tint
            }
            PlainText {
                visible: blockView.block.linha !== ""
                width: parent.width
                text: blockView.block.linha
                font: Fonts.corpo(12, Font.Medium)
                color: panel.cor(blockView.block.lineColor)
                elide: Text.ElideRight
            }
        }
    }

    component Faisca: Canvas {
        id: spark
        property var valores: []
        property color cor
        readonly property var pontos: LivePanelText.faisca(valores, width, height)
        onPontosChanged: requestPaint()
        onCorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (pontos.length < 2)
                return
            ctx.strokeStyle = cor
            ctx.lineWidth = 2
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            ctx.beginPath()
            ctx.moveTo(pontos[0].x, pontos[0].y)
            for (let i = 1; i < pontos.length; ++i)
                ctx.lineTo(pontos[i].x, pontos[i].y)
            ctx.stroke()
        }
    }

    component Barra: Item {
        id: bar
        property real fracao: 0
        property color cor
        height: 6
        Rectangle {
            anchors.fill: parent
            radius: 3
            color: Theme.withAlpha(Theme.tinta, 0.1)
        }
        Rectangle {
            width: Math.max(0, Math.min(1, bar.fracao)) * bar.width
            height: 6
            radius: 3
            color: bar.cor
        }
    }
}
