import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// The first tab: the verdict banner, the resource cards in rows as wide as
// the page allows, the open card's panel under its row, and the groups that
// use the most memory. The banner and the strip step aside while a card is
// open.
Flickable {
    id: overview
    required property MonitorModel model
    property var fechar: function (grupo, forced) {}
    property real vao: 14

    readonly property real largura: Math.max(0, Math.min(width, 1144) - 64)
    readonly property int colunas: MonitorCards.colunas(largura, vao)
    readonly property var shownResources: MonitorCards.visibleResources(model.snapshot, model.temperaturas)
    readonly property var fileiras: MonitorCards.fileiras(shownResources, colunas)
    readonly property bool aberto: model.selecionado !== ""
    readonly property int openRow: {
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
        if (openRow >= 0) {
            scrollDelay.rowIndex = openRow
            scrollDelay.restart()
        }
    }

    // A pause on the animations' clock: the rows it waits for are moving on it.
    SequentialAnimation {
        id: scrollDelay
        property int rowIndex: 0
        PauseAnimation { duration: 180 }
        ScriptAction { script: scrollDelay.scrollToRow() }
        function scrollToRow() {
            const row = rowsRepeater.itemAt(scrollDelay.rowIndex)
            if (!row)
                return
            // Where the row will stand once the banner and any leaving panel
            // have given back their room, which they are still doing now.
            const bannerRoom = overview.bannerShown ? banner.implicitHeight + 22 : 0
            let y = 0
            for (let i = 0; i < scrollDelay.rowIndex; ++i)
                y += rowsRepeater.itemAt(i).cardsHeight + overview.vao
            const end = bannerRoom + overview.cardRowsHeight + row.panelHeight + 32 - overview.height
            scroll.to = Math.max(0, Math.min(stack.y + bannerRoom + y, end))
            scroll.restart()
        }
    }
    NumberAnimation {
        id: scroll
        target: overview
        property: "contentY"
        duration: Motion.screenMs
        easing: Motion.tela
    }

    // The banner and the strip come and go with the selection, on the
    // island spring the panel opens with. With reduce motion they only fade.
    readonly property bool bannerShown: !aberto && model.leituraGeral !== undefined
    readonly property bool stripShown: !aberto
    SpringFollower {
        id: bannerPresence
        curve: Motion.Island
        target: overview.bannerShown ? 1 : 0
    }
    SpringFollower {
        id: stripPresence
        curve: Motion.Island
        target: overview.stripShown ? 1 : 0
    }
    // The card rows alone, without the panels under them.
    readonly property real cardRowsHeight: {
        let h = 0
        for (let i = 0; i < rowsRepeater.count; ++i) {
            const f = rowsRepeater.itemAt(i)
            if (f)
                h += f.cardsHeight + (i > 0 ? vao : 0)
        }
        return h
    }

    Column {
        id: stack
        x: 32
        width: overview.largura
        visible: overview.model.snapshot !== undefined

        // The banner leaves moving up as the rows rise into its room.
        Item {
            id: bannerSlot
            width: parent.width
            height: (banner.implicitHeight + 22) * (Motion.reduced ? (overview.bannerShown ? 1 : 0) : bannerPresence.value)
            visible: banner.opacity > 0

            BannerLeitura {
                id: banner
                objectName: "banner"
                width: parent.width
                y: Motion.reduced ? 0 : -height * (1 - bannerPresence.value)
                opacity: bannerPresence.value
                visible: opacity > 0
                enabled: overview.bannerShown
                // The last verdict stays while the banner fades out.
                Binding on leitura {
                    value: overview.model.leituraGeral ? overview.model.leituraGeral.leitura : undefined
                    when: overview.model.leituraGeral !== undefined
                    restoreMode: Binding.RestoreNone
                }
                onAbrir: overview.abrir(overview.model.leituraGeral.recurso)
            }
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
                    id: resourceRow
                    objectName: "fileira" + index
                    required property int index
                    readonly property var rowResources: overview.fileiras[index] ?? []
                    width: rows.width

                    Row {
                        id: cardRow
                        spacing: overview.vao
                        Repeater {
                            model: resourceRow.rowResources.length
                            Card {
                                required property int index
                                recurso: resourceRow.rowResources[index] ?? ""
                                width: overview.cardWidth
                            }
                        }
                    }
                    // The panel under this row: its card opens it; closing
                    // lets it play its way out before it goes.
                    readonly property bool opensPanel: overview.openRow === index
                    // The card the panel points at, kept while the panel leaves.
                    property string panelResource
                    readonly property string selectedHere: rowResources.indexOf(overview.model.selecionado) >= 0 ? overview.model.selecionado : ""
                    onSelectedHereChanged: if (selectedHere !== "") panelResource = selectedHere
                    onOpensPanelChanged: {
                        if (opensPanel) {
                            panelLoader.active = false
                            panelLoader.active = true
                        } else if (panelLoader.item) {
                            panelLoader.item.dismiss()
                        }
                    }
                    Component.onCompleted: {
                        panelResource = selectedHere
                        panelLoader.active = opensPanel
                    }

                    readonly property real cardsHeight: cardRow.height
                    // The panel 10 points under the row, with that gap.
                    readonly property real panelHeight: panelLoader.item ? 10 + panelLoader.item.implicitHeight : 0

                    // The room grows and shrinks with the panel's opening and
                    // exit, so the rows under it glide rather than jump.
                    Item {
                        width: parent.width
                        height: panelLoader.item ? resourceRow.panelHeight * panelLoader.item.room : 0
                        visible: panelLoader.active

                        Loader {
                            id: panelLoader
                            y: 10
                            width: parent.width
                            active: false
                            sourceComponent: DetalheRecurso {
                                model: overview.model
                                recurso: resourceRow.panelResource
                                snapshot: overview.model.snapshot
                                fechar: overview.fechar
                                denteX: MonitorCards.denteX(resourceRow.rowResources.indexOf(resourceRow.panelResource),
                                                            overview.largura, overview.vao, overview.colunas)
                                onClosed: panelLoader.active = false
                            }
                        }
                    }
                }
            }
        }

        // Always laid out, so the strip stands in its place from the first
        // frame it fades back in; it takes no room while it is gone.
        Item {
            width: parent.width
            height: memoryStrip.visible ? memoryStrip.height : 0

            Column {
                id: memoryStrip
                objectName: "memoryStrip"
                width: parent.width
                topPadding: 22
                spacing: 12
                opacity: stripPresence.value
                visible: opacity > 0
                SectionTitle { text: "Usando mais memória" }
                Surface {
                    width: parent.width
                    height: strip.height + 16
                    padding: 8
                    Item {
                        id: strip
                        width: parent.width
                        readonly property var grupos: {
                            void overview.model.groups.revision
                            return overview.model.groups.first(6)
                        }
                        readonly property var ids: grupos.map(g => g.id)
                        // A row never moves under a resting pointer: a group
                        // that left the first six keeps its row meanwhile.
                        HeldOrder {
                            id: stripOrder
                            objectName: "heldRows"
                            keys: strip.ids
                            holding: stripHover.hovered
                        }
                        HoverHandler {
                            id: stripHover
                        }
                        readonly property real escala: MonitorCards.topAppsScale(grupos)
                        readonly property real rowHeight: 22 + 20
                        height: stripHeight.value
                        SpringFollower {
                            id: stripHeight
                            response: 0.5
                            damping: 1.0
                            animated: !Motion.reduced
                            target: stripOrder.shown.length * strip.rowHeight
                        }
                        Repeater {
                            model: KeyedRows {
                                id: topKeyed
                                holdLeaving: true
                                keys: stripOrder.shown
                            }
                            Item {
                                id: topRow
                                required property string key
                                required property bool leaving
                                required property bool entering
                                readonly property int slot: stripOrder.shown.indexOf(key)
                                // The group as last shown, kept while its row fades out
                                // or is held under the pointer.
                                property var grupo
                                readonly property int sampled: strip.ids.indexOf(key)
                                readonly property var latest: sampled >= 0 ? strip.grupos[sampled] : undefined
                                onLatestChanged: if (latest !== undefined) grupo = latest
                                objectName: "topApp_" + key
                                width: strip.width
                                height: strip.rowHeight
                                // A new order slides the rows to their places; a group
                                // that comes in or goes out fades, on the same spring.
                                y: place.value
                                opacity: presence.value
                                property bool arrived: !entering
                                SpringFollower {
                                    id: place
                                    response: 0.5
                                    damping: 1.0
                                    animated: !Motion.reduced
                                }
                                Binding {
                                    target: place
                                    property: "target"
                                    value: Math.max(0, topRow.slot) * strip.rowHeight
                                    when: !topRow.leaving
                                    restoreMode: Binding.RestoreNone
                                }
                                SpringFollower {
                                    id: presence
                                    response: 0.5
                                    damping: 1.0
                                    target: topRow.arrived && !topRow.leaving ? 1 : 0
                                    onMovingChanged: if (!moving && topRow.leaving) topKeyed.release(topRow.key)
                                }
                                Component.onCompleted: {
                                    grupo = latest
                                    arrived = true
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
                                    PlainText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 170
                                        text: topRow.grupo ? Formats.outside(topRow.grupo.name) : ""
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
    }

    component Card: Item {
        id: card
        property string recurso
        readonly property var conteudo: MonitorCards.cardContent(recurso, overview.model.snapshot, overview.model.temperaturas)
        objectName: "card_" + recurso
        height: tile.implicitHeight

        Accessible.role: Accessible.Button
        Accessible.name: conteudo.accessibleName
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
        Appear { target: tile; index: card.conteudo.indice }
    }
}
