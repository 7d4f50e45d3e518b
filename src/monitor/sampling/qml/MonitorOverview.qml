import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor

// The first tab: the verdict banner, the resource cards in rows as wide as
// the page allows, the open card's panel under its row, and the groups that
// use the most memory. The banner and the strip step aside while a card is
// open.
Flickable {
    id: overview
    required property MonitorModel model
    property var fechar: function (grupo, forcado) {}
    property real vao: 14

    readonly property real largura: Math.max(0, Math.min(width, 1144) - 64)
    readonly property int colunas: MonitorCards.colunas(largura, vao)
    readonly property var recursos: MonitorCards.visibleResources(model.snapshot, model.temperaturas)
    readonly property var fileiras: MonitorCards.fileiras(recursos, colunas)
    readonly property bool aberto: model.selecionado !== ""
    readonly property int fileiraAberta: {
        for (let i = 0; i < fileiras.length; ++i) {
            if (fileiras[i].indexOf(model.selecionado) >= 0)
                return i
        }
        return -1
    }
    readonly property real cardWidth: (largura - vao * (colunas - 1)) / colunas

    contentWidth: width
    contentHeight: stack.height + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    function abrir(recurso) {
        Haptics.alignment()
        model.selecionar(recurso)
        if (fileiraAberta >= 0) {
            scrollTimer.fileira = fileiraAberta
            scrollTimer.restart()
        }
    }

    Timer {
        id: scrollTimer
        property int fileira: 0
        interval: 180
        onTriggered: {
            const row = rowsRepeater.itemAt(fileira)
            if (!row)
                return
            scroll.to = Math.max(0, Math.min(row.y + rows.y + stack.y, overview.contentHeight - overview.height))
            scroll.restart()
        }
    }
    NumberAnimation {
        id: scroll
        target: overview
        property: "contentY"
        duration: Motion.telaMs
        easing: Motion.tela
    }

    Column {
        id: stack
        x: 32
        width: overview.largura
        spacing: 22
        visible: overview.model.snapshot !== undefined

        BannerLeitura {
            objectName: "banner"
            width: parent.width
            visible: !overview.aberto && overview.model.leituraGeral !== undefined
            leitura: overview.model.leituraGeral ? overview.model.leituraGeral.leitura : undefined
            onAbrir: overview.abrir(overview.model.leituraGeral.recurso)
        }

        Column {
            id: rows
            width: parent.width
            spacing: overview.vao

            Repeater {
                id: rowsRepeater
                // A count, so a pass that keeps the same rows keeps their items.
                model: overview.fileiras.length
                Column {
                    id: fileira
                    objectName: "fileira" + index
                    required property int index
                    readonly property var recursos: overview.fileiras[index] ?? []
                    width: rows.width
                    spacing: 10

                    Row {
                        spacing: overview.vao
                        Repeater {
                            model: fileira.recursos.length
                            Card {
                                required property int index
                                recurso: fileira.recursos[index] ?? ""
                                width: overview.cardWidth
                            }
                        }
                    }
                    // The panel under this row: its card opens it; closing
                    // lets it play its way out before it goes.
                    readonly property bool abrePainel: overview.fileiraAberta === index
                    // The card the panel points at, kept while the panel leaves.
                    property string painelRecurso
                    readonly property string escolhido: recursos.indexOf(overview.model.selecionado) >= 0 ? overview.model.selecionado : ""
                    onEscolhidoChanged: if (escolhido !== "") painelRecurso = escolhido
                    onAbrePainelChanged: {
                        if (abrePainel) {
                            panelLoader.active = false
                            panelLoader.active = true
                        } else if (panelLoader.item) {
                            panelLoader.item.dismiss()
                        }
                    }
                    Component.onCompleted: {
                        painelRecurso = escolhido
                        panelLoader.active = abrePainel
                    }

                    Loader {
                        id: panelLoader
                        width: parent.width
                        active: false
                        visible: active
                        sourceComponent: DetalheRecurso {
                            model: overview.model
                            recurso: fileira.painelRecurso
                            snapshot: overview.model.snapshot
                            fechar: overview.fechar
                            denteX: MonitorCards.denteX(fileira.recursos.indexOf(fileira.painelRecurso),
                                                        overview.largura, overview.vao, overview.colunas)
                            onFechado: panelLoader.active = false
                        }
                    }
                }
            }
        }

        Column {
            objectName: "memoryStrip"
            width: parent.width
            spacing: 12
            visible: !overview.aberto
            SectionTitle { text: "Usando mais memória" }
            Surface {
                width: parent.width
                height: strip.height + 16
                padding: 8
                Item {
                    id: strip
                    width: parent.width
                    readonly property var grupos: overview.model.groups.slice(0, 6)
                    readonly property var ids: grupos.map(g => g.id)
                    readonly property real escala: MonitorCards.topAppsScale(grupos)
                    readonly property real rowHeight: 22 + 20
                    height: grupos.length * rowHeight
                    Repeater {
                        model: KeyedRows { keys: strip.ids }
                        Item {
                            id: topRow
                            required property string key
                            readonly property int slot: strip.ids.indexOf(key)
                            readonly property var grupo: slot >= 0 ? strip.grupos[slot] : undefined
                            objectName: "topApp_" + key
                            width: strip.width
                            height: strip.rowHeight
                            // A new order slides the rows to their places.
                            y: place.value
                            SpringFollower {
                                id: place
                                response: 0.5
                                damping: 1.0
                                animated: !Motion.reduced
                                target: Math.max(0, topRow.slot) * strip.rowHeight
                            }
                            Row {
                                x: 12
                                width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                IconeGrupo {
                                    anchors.verticalCenter: parent.verticalCenter
                                    grupo: topRow.grupo
                                    tamanho: 22
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 170
                                    text: topRow.grupo ? topRow.grupo.name : ""
                                    elide: Text.ElideRight
                                    font: Fonts.corpo(13)
                                    color: Theme.tinta
                                }
                                BarraProgresso {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 22 - 170 - 80 - 3 * 12
                                    height: 5
                                    valor: topRow.grupo ? topRow.grupo.memory / strip.escala : 0
                                }
                                Item {
                                    width: 80
                                    height: memoryText.height
                                    anchors.verticalCenter: parent.verticalCenter
                                    TextoRolando {
                                        id: memoryText
                                        anchors.right: parent.right
                                        texto: topRow.grupo ? MonitorCards.memoryText(topRow.grupo.memory) : ""
                                        fonte: Fonts.corpo(13)
                                        cor: Theme.suave
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component Card: Item {
        id: card
        property string recurso
        readonly property var conteudo: MonitorCards.cardContent(recurso, overview.model.snapshot, overview.model.temperaturas)
        objectName: "card_" + recurso
        height: tile.implicitHeight

        Accessible.role: Accessible.Button
        Accessible.name: conteudo.acessivel
        Accessible.description: "Abre quem tá consumindo"

        StatTile {
            id: tile
            anchors.fill: parent
            title: card.conteudo.titulo
            simbolo: card.conteudo.simbolo
            value: card.conteudo.valor
            unit: card.conteudo.unidade
            detail: card.conteudo.detalhe
            maxValue: card.conteudo.teto
            alert: card.conteudo.alerta
            history: MonitorCards.tileHistory(overview.model.vivo[card.recurso])
            selecionado: overview.model.selecionado === card.recurso
        }
        TapHandler {
            onTapped: overview.abrir(card.recurso)
        }
        Appear { alvo: tile; index: card.conteudo.indice }
    }
}
