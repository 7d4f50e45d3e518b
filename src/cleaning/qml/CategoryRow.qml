import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Cleaning

// One junk category: its tick, symbol, name and selected bytes, opening on
// a tap to the largest of its entries, each with its own tick.
Column {
    id: linha
    required property CleanupModel limpeza
    required property string categoryId
    required property string name
    required property string detail
    required property string symbol
    required property bool scanned
    required property int itemCount
    required property double selectedTotal
    required property bool on
    required property QtObject items
    property bool expanded: false

    readonly property int limite: 200
    readonly property bool temItens: itemCount > 0

    objectName: "category-" + categoryId

    Item {
        id: cabecalho
        objectName: "header-" + linha.categoryId
        width: linha.width
        height: 12 + conteudo.height + 12

        LinhaHover { anchors.fill: parent }
        TapHandler {
            onTapped: if (linha.temItens) linha.expanded = !linha.expanded
        }

        Row {
            id: conteudo
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 14

            CheckBox {
                id: marca
                objectName: "mark-" + linha.categoryId
                anchors.verticalCenter: parent.verticalCenter
                checked: linha.on
                enabled: linha.temItens
                onToggled: {
                    linha.limpeza.setCategory(linha.categoryId, checked)
                    checked = Qt.binding(() => linha.on)
                }
            }
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                symbol: linha.symbol
                color: Theme.suave
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: conteudo.width - marca.width - 26 - direita.width - 3 * conteudo.spacing
                spacing: 2
                Text {
                    text: linha.name
                    font: Fonts.corpo(14, Font.Medium)
                    color: Theme.tinta
                }
                Text {
                    width: parent.width
                    text: linha.detail
                    font: Fonts.corpo(12)
                    color: Theme.suave
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Row {
                id: direita
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                Text {
                    id: total
                    objectName: "total-" + linha.categoryId
                    anchors.verticalCenter: parent.verticalCenter
                    visible: linha.scanned
                    // Counts upward to a new total, straight down to a smaller one.
                    property real mostrado: linha.selectedTotal
                    Behavior on mostrado {
                        NumberAnimation { duration: Motion.springMs; easing: Motion.spring }
                    }
                    text: Formats.bytes(Math.round(mostrado))
                    font: Fonts.titulo(15, Font.DemiBold)
                    color: linha.temItens ? Theme.tinta : Theme.alfa(Theme.suave, 0.6)
                }
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !linha.scanned
                    scale: 0.6
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    tamanho: 11
                    weight: Font.DemiBold
                    cor: Theme.alfa(Theme.suave, 0.6)
                    opacity: linha.temItens ? 1 : 0
                    rotation: linha.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                }
            }
        }
    }

    Loader {
        id: entradas
        objectName: "entries-" + linha.categoryId
        x: 60
        width: linha.width - 60 - 14
        active: linha.expanded && linha.temItens
        visible: active
        height: active && item ? item.implicitHeight + 10 : 0
        Behavior on height { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        clip: true

        sourceComponent: Column {
            id: colunaEntradas
            opacity: 0
            transform: Translate { id: desce; y: -8 }
            Component.onCompleted: {
                opacity = 1
                desce.y = 0
            }
            Behavior on opacity { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }

            Repeater {
                objectName: "rows-" + linha.categoryId
                model: PrimeirasLinhas { sourceModel: linha.items; limite: linha.limite }
                delegate: Row {
                    id: entrada
                    required property string itemId
                    required property url url
                    required property string name
                    required property double size
                    required property bool selected
                    width: colunaEntradas.width
                    height: Math.max(marcaEntrada.implicitHeight, 24) + 10
                    spacing: 10

                    CheckBox {
                        id: marcaEntrada
                        anchors.verticalCenter: parent.verticalCenter
                        checked: entrada.selected
                        onToggled: {
                            linha.limpeza.toggle(entrada.itemId)
                            checked = Qt.binding(() => entrada.selected)
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: entrada.width - marcaEntrada.width - tamanhoEntrada.width - revelar.width - 3 * entrada.spacing
                        text: entrada.name
                        font: Fonts.corpo(13)
                        color: Theme.tinta
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    Text {
                        id: tamanhoEntrada
                        anchors.verticalCenter: parent.verticalCenter
                        text: Formats.bytes(entrada.size)
                        font: Fonts.corpo(12)
                        color: Theme.suave
                    }
                    RevealButton {
                        id: revelar
                        anchors.verticalCenter: parent.verticalCenter
                        url: entrada.url
                    }
                }
            }
            Text {
                objectName: "smaller-" + linha.categoryId
                visible: linha.itemCount > linha.limite
                width: parent.width
                topPadding: 5
                bottomPadding: 5
                text: "+ " + (linha.itemCount - linha.limite) + " itens menores"
                font: Fonts.corpo(11)
                color: Theme.suave
            }
        }
    }
}
