import QtQuick
import Varrelo.Design
import Varrelo.App

// The phone card of the side panel's slot: the last iPhone reading in the
// disk gauge's look. The panel keeps its slot empty, so nothing places it
// yet; it takes the reading's values as they are.
Item {
    id: cartao
    property bool temLeitura: false
    property bool lendo: false
    property bool aoVivo: false
    property real total: 0
    property real livre: 0
    property date lidoEm
    property bool selecionado: false
    signal abrir()

    readonly property bool hovering: hover.hovered
    readonly property real fracao: Math.max(total - livre, 0) / Math.max(total, 1)
    readonly property string situacao: lendo ? "Lendo…" : aoVivo ? "Conectado agora" : "Lido " + Formats.relativeTextNamed(lidoEm)

    implicitHeight: pilha.height + 28
    scale: hovering ? 1.015 : 1
    Behavior on scale { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }

    HoverHandler { id: hover }
    TapHandler { onTapped: cartao.abrir() }

    Shadow {
        alvo: fundo
        cantos: 16
        cor: Qt.rgba(120 / 255, 48 / 255, 0, 1)
        forca: 0.3
        raio: 8
        dy: 4
    }
    GradientShape {
        id: fundo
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
        border.color: Qt.rgba(1, 1, 1, cartao.selecionado || cartao.hovering ? 0.55 : 0.26)
        Behavior on border.color { ColorAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }

    Column {
        id: pilha
        x: 14
        y: 14
        width: cartao.width - 28
        spacing: 9

        Item {
            width: parent.width
            height: rotulo.implicitHeight

            Symbol {
                id: icone
                anchors.verticalCenter: rotulo.verticalCenter
                name: "iphone"
                tamanho: 13
                weight: Font.Bold
                cor: "white"
            }
            Text {
                id: rotulo
                x: icone.width + 6
                text: "iPhone"
                font: Fonts.corpo(13, Font.Bold)
                color: "white"
            }
            TextoRolando {
                anchors.right: parent.right
                anchors.baseline: rotulo.baseline
                texto: cartao.temLeitura ? Formats.bytes(cartao.livre) + " livres" : "Ler agora"
                fonte: Fonts.corpo(11, Font.Medium)
                cor: "white"
                resposta: 0.6
            }
        }
        BarraProgresso {
            visible: cartao.temLeitura
            width: parent.width
            height: 5
            valor: cartao.fracao
            cor: cartao.fracao > 0.9 ? Qt.rgba(1, 210 / 255, 122 / 255, 1) : "white"
            trilho: Qt.rgba(1, 1, 1, 0.26)
        }
        Text {
            visible: cartao.temLeitura
            text: cartao.situacao
            font: Fonts.corpo(10, Font.Medium)
            color: Qt.rgba(1, 1, 1, 0.72)
        }
    }
}
