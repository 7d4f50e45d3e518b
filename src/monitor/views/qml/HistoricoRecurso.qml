import QtQuick
import Varrelo.Design
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// How one resource behaved over 5 min, 1 h or 24 h: averaged columns of
// dots, and a line with the hovered column's age and value, or the mean
// and the peak.
Column {
    id: chart
    required property MonitorModel model
    property string recurso
    property int colunas: 42
    property int faixa: 0
    property int cursor: -1

    spacing: 10

    // The per-minute ranges age against the clock of the last change.
    readonly property var serie: MonitorCharts.serie(faixa, model.vivo[recurso], faixa === 0 ? [] : model.minutos,
                                                     faixa === 0 ? 0 : Date.now(), recurso, colunas)
    readonly property var leitura: MonitorCharts.leitura(serie, cursor, faixa, recurso, colunas)

    Item {
        width: parent.width
        height: pills.height
        SectionTitle {
            anchors.verticalCenter: parent.verticalCenter
            text: "Histórico"
        }
        PillTabs {
            id: pills
            objectName: "faixaTabs"
            anchors.right: parent.right
            ControlSize.size: ControlSize.Small
            items: [{ valor: 0, titulo: "5 min" }, { valor: 1, titulo: "1 h" }, { valor: 2, titulo: "24 h" }]
            selection: chart.faixa
            onPicked: (valor) => chart.faixa = valor
        }
    }

    GraficoPontos {
        id: dots
        objectName: "graficoPontos"
        width: parent.width
        height: 104
        valores: chart.serie.valores
        medido: chart.serie.medido
        teto: chart.serie.teto
        cursor: chart.cursor
        linhas: 10
        cor: Theme.accent
        hairlineColor: Theme.linha

        HoverHandler {
            id: hover
            onPointChanged: chart.cursor = hovered ? MonitorCharts.cursorFor(point.position.x, dots.width, chart.colunas) : -1
            onHoveredChanged: if (!hovered) chart.cursor = -1
        }
    }

    Item {
        objectName: "readingRow"
        width: parent.width
        height: 16
        PlainText {
            objectName: "readingLeft"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - right.width - 8
            elide: Text.ElideRight
            text: chart.leitura.left
            font: Fonts.tabular(Fonts.corpo(11))
            color: Theme.suave
        }
        PlainText {
            id: right
            objectName: "readingRight"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: chart.leitura.right
            font: Fonts.tabular(Fonts.corpo(11, chart.leitura.leitura ? Font.DemiBold : Font.Normal))
            color: chart.leitura.leitura ? Theme.tinta : Theme.suave
        }
    }
}
