import QtQuick
import Varrelo.Design
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// The open card's panel: the resource's verdict, who uses it now, its
// history and its facts, on an outline whose tooth points at the card.
Item {
    id: panel
    required property MonitorModel model
    property string recurso
    property var snapshot
    property var fechar: function (grupo, forced) {}
    property real denteX: 0
    // Ids of the rows whose processes are shown.
    property var aberto: []

    readonly property bool sideBySide: width - 48 >= 766
    implicitHeight: contentHeight.value + 26 + 22

    function alternar(id) {
        const i = aberto.indexOf(id)
        const next = aberto.slice()
        if (i >= 0)
            next.splice(i, 1)
        else
            next.push(id)
        aberto = next
    }

    // What the panel shows, held still while it leaves: the model clears
    // its list as soon as the card closes.
    property var leitura
    property var itens
    property var resto
    property bool medindo
    Binding on leitura { value: panel.model.leitura; when: !panel.closing; restoreMode: Binding.RestoreNone }
    Binding on itens { value: panel.model.itens; when: !panel.closing; restoreMode: Binding.RestoreNone }
    Binding on resto { value: panel.model.resto; when: !panel.closing; restoreMode: Binding.RestoreNone }
    Binding on medindo { value: panel.model.medindo; when: !panel.closing; restoreMode: Binding.RestoreNone }

    // The panel grows down from under its row as it sharpens and fades in,
    // and leaves shrinking a little towards its top as it fades out. With
    // reduce motion only the fades are left.
    property real abertura
    property real saida
    property bool closing: false
    signal closed()
    function dismiss() {
        closing = true
        openAnimation.stop()
        closeAnimation.from = saida
        closeAnimation.start()
    }
    NumberAnimation on abertura { id: openAnimation; from: 0; to: 1; duration: Motion.islandMs; easing: Motion.ilha }
    NumberAnimation {
        id: closeAnimation
        target: panel; property: "saida"; to: 1; duration: Motion.islandMs; easing: Motion.ilha
        onFinished: panel.closed()
    }
    opacity: abertura * (1 - saida)
    // How much of its height the panel takes in the page's layout; with
    // reduce motion all of it until it leaves.
    readonly property real room: Motion.reduced ? (closing ? 0 : 1) : abertura * (1 - saida)
    transform: Scale {
        origin.x: panel.width / 2
        xScale: Motion.reduced ? 1 : (0.97 + 0.03 * panel.abertura) * (1 - 0.02 * panel.saida)
        yScale: Motion.reduced ? 1 : (0.55 + 0.45 * panel.abertura) * (1 - 0.02 * panel.saida)
    }
    // The blur only while it opens; the source reaches out to the tooth and
    // the shadow.
    layer.enabled: !Motion.reduced && openAnimation.running
    layer.sourceRect: Qt.rect(-24, -outline.alto - 24, width + 48, height + outline.alto + 48)
    layer.effect: Blur { radius: 8 * Math.max(0, 1 - panel.abertura) } // the spring overshoots

    property real toothX: denteX
    Behavior on toothX { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }

    Shadow {
        target: outline
        cornerRadius: 26
        color: Qt.rgba(20 / 255, 20 / 255, 20 / 255, 1)
        strength: 0.06
        blur: 16
        dy: 4
    }
    PainelDente {
        id: outline
        y: -alto
        width: parent.width
        height: parent.height + alto
        denteX: panel.toothX
        raio: 26
        meia: 16
        alto: 11
        fillColor: Theme.superficie
        strokeColor: Theme.linha
    }

    // Another card of the row: the tooth slides while the old content fades
    // out and the new one comes in blurred, and the outline takes the new
    // content's height on the same spring. The expanded rows are the
    // panel's, so they outlive the swap. The swap's span runs on the
    // animations' clock, as the motions it covers do.
    PauseAnimation { id: swapping; duration: 160 + Motion.screenMs }
    onRecursoChanged: swapping.restart()
    SpringFollower {
        id: contentHeight
        curve: Motion.Screen
        animated: !Motion.reduced && swapping.running
        target: content.height
    }
    EstadoTransition {
        id: content
        objectName: "panelContent"
        kind: EstadoTransition.Desfoque
        x: 24
        y: 26
        width: panel.width - 48
        height: current ? current.implicitHeight : 0
        key: panel.recurso
        viewComponent: Column {
            id: body
            // The resource this content was made for. Once another card is
            // chosen it keeps showing what it showed while it fades out; the
            // model moves on to the new card at once.
            property string recurso: panel.recurso
            Component.onCompleted: recurso = panel.recurso
            readonly property bool isCurrent: recurso === panel.recurso
            property var leitura
            property var itens
            property var resto
            property bool medindo
            Binding on leitura { value: panel.leitura; when: body.isCurrent; restoreMode: Binding.RestoreNone }
            Binding on itens { value: panel.itens; when: body.isCurrent; restoreMode: Binding.RestoreNone }
            Binding on resto { value: panel.resto; when: body.isCurrent; restoreMode: Binding.RestoreNone }
            Binding on medindo { value: panel.medindo; when: body.isCurrent; restoreMode: Binding.RestoreNone }

            spacing: 22

            VerdictSwap {
                id: verdict
                objectName: "verdict"
                visible: body.leitura !== undefined
                width: parent.width
                leitura: body.leitura
                offset: 5
                texts: Column {
                    property var leitura
                    spacing: 4
                    Text {
                        objectName: "verdictTitle"
                        width: parent.width
                        textFormat: Text.StyledText
                        text: parent.leitura ? Formats.headline(parent.leitura.frase, Theme.accent) : ""
                        font: Fonts.spaced(Fonts.titulo(26, Font.Bold), -0.4)
                        color: Theme.tinta
                        wrapMode: Text.WordWrap
                    }
                    PlainText {
                        objectName: "verdictSupport"
                        width: parent.width
                        text: parent.leitura ? parent.leitura.apoio : ""
                        font: Fonts.corpo(13)
                        color: !parent.leitura ? Theme.suave : parent.leitura.tom === 2 ? Theme.danger
                             : parent.leitura.tom === 1 ? Theme.aviso : Theme.suave
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Item {
                width: parent.width
                height: panel.sideBySide ? Math.max(lista.height, historico.height) : lista.height + 24 + historico.height

                Column {
                    id: lista
                    objectName: "usageList"
                    width: panel.sideBySide ? parent.width - 26 - 340 : parent.width
                    spacing: 8
                    readonly property string estado: MonitorCards.listState(body.medindo, body.itens.length)

                    SectionTitle { text: MonitorCards.panelTitle(body.recurso) }
                    PlainText {
                        objectName: "listPlaceholder"
                        visible: lista.estado !== "items"
                        width: parent.width
                        height: 120
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: lista.estado === "measuring" ? "Medindo…" : MonitorCards.emptyText(body.recurso)
                        font: Fonts.corpo(13)
                        color: Theme.suave
                    }
                    // One row per group, one under another. A row that stays
                    // glides to its new place; one that arrives slides in from
                    // the leading edge as it fades in, and one that goes slides
                    // out the same way, showing what it showed until it is gone.
                    Item {
                        id: usageRows
                        objectName: "usageRows"
                        visible: lista.estado === "items"
                        width: parent.width
                        height: listHeight.value
                        readonly property real spacing: 2
                        readonly property var byId: {
                            const m = {}
                            for (const i of body.itens)
                                m[i.id] = i
                            return m
                        }
                        // Where each row stands, in the rows' order: a leaving
                        // row takes no room from those after it. A row that
                        // unfolds counts at its final height, so the rows under
                        // it move on the same spring as it grows.
                        readonly property var slots: {
                            void keyed.revision
                            const offsets = []
                            let y = 0
                            for (let i = 0; i < rowsRepeater.count; ++i) {
                                offsets.push(y)
                                const r = rowsRepeater.itemAt(i)
                                if (r && !r.leaving)
                                    y += r.finalHeight + spacing
                            }
                            return { offsets: offsets, total: Math.max(0, y - spacing) }
                        }
                        // A row never moves under a resting pointer, and the
                        // list holds no more rows than the model lists.
                        HeldOrder {
                            id: held
                            objectName: "heldRows"
                            keys: lista.estado === "items" ? body.itens.map(i => i.id) : []
                            holding: listHover.hovered
                            limit: panel.model.maxRows
                        }
                        HoverHandler {
                            id: listHover
                        }
                        SpringFollower {
                            id: listHeight
                            // The first rows are taken at once.
                            animated: !Motion.reduced && value > 0
                            target: usageRows.slots.total
                        }

                        Repeater {
                            id: rowsRepeater
                            model: KeyedRows {
                                id: keyed
                                holdLeaving: true
                                keys: held.shown
                            }
                            LinhaUso {
                                id: usageRow
                                required property string key
                                required property bool leaving
                                required property bool entering
                                required property int index
                                objectName: "usageRow_" + key
                                width: usageRows.width
                                // The model forgets a group the sample dropped:
                                // the row keeps the last data it had.
                                readonly property var latest: usageRows.byId[key]
                                onLatestChanged: if (latest !== undefined) item = latest
                                aberto: panel.aberto.indexOf(key) >= 0
                                holding: held.holding
                                recurso: body.recurso
                                onFechar: (grupo, forced) => panel.fechar(grupo, forced)
                                onAlternar: panel.alternar(key)

                                y: place.value
                                x: Motion.reduced ? 0 : -width * (1 - presence.value)
                                opacity: presence.value
                                property bool arrived: !entering
                                SpringFollower {
                                    id: place
                                    animated: !Motion.reduced
                                }
                                Binding {
                                    target: place
                                    property: "target"
                                    value: usageRows.slots.offsets[usageRow.index]
                                    when: !usageRow.leaving && usageRows.slots.offsets[usageRow.index] !== undefined
                                    restoreMode: Binding.RestoreNone
                                }
                                SpringFollower {
                                    id: presence
                                    target: usageRow.arrived && !usageRow.leaving ? 1 : 0
                                    onMovingChanged: if (!moving && usageRow.leaving) keyed.release(usageRow.key)
                                }
                                Component.onCompleted: {
                                    item = latest
                                    arrived = true
                                }
                            }
                        }
                    }
                    PlainText {
                        visible: body.resto !== undefined
                        leftPadding: 10
                        topPadding: 4
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: body.resto ?? ""
                        font: Fonts.corpo(11)
                        color: Theme.suave
                    }
                }

                Column {
                    id: historico
                    x: panel.sideBySide ? parent.width - 340 : 0
                    y: panel.sideBySide ? 0 : lista.height + 24
                    width: panel.sideBySide ? 340 : parent.width
                    spacing: 18
                    HistoricoRecurso {
                        width: parent.width
                        model: panel.model
                        recurso: body.recurso
                        colunas: 42
                    }
                    FatosRecurso {
                        width: parent.width
                        recurso: body.recurso
                        s: panel.snapshot
                        t: panel.model.temperaturas
                    }
                }
            }
        }
    }
}
