import QtQuick
import Varrelo.Design
import Varrelo.Monitor
import Qt5Compat.GraphicalEffects

// The open card's panel: the resource's verdict, who uses it now, its
// history and its facts, on an outline whose tooth points at the card.
Item {
    id: panel
    required property MonitorModel model
    property string recurso
    property var snapshot
    property var fechar: function (grupo, forcado) {}
    property real denteX: 0
    // Ids of the rows whose processes are shown.
    property var aberto: []

    readonly property bool ladoALado: width - 48 >= 766
    implicitHeight: body.height + 26 + 22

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
    Binding on leitura { value: panel.model.leitura; when: !panel.fechando; restoreMode: Binding.RestoreNone }
    Binding on itens { value: panel.model.itens; when: !panel.fechando; restoreMode: Binding.RestoreNone }
    Binding on resto { value: panel.model.resto; when: !panel.fechando; restoreMode: Binding.RestoreNone }
    Binding on medindo { value: panel.model.medindo; when: !panel.fechando; restoreMode: Binding.RestoreNone }

    // The panel grows down from under its row as it sharpens and fades in,
    // and leaves shrinking a little towards its top as it fades out. With
    // reduce motion only the fades are left.
    property real abertura
    property real saida
    property bool fechando: false
    signal fechado()
    function dismiss() {
        fechando = true
        openAnimation.stop()
        closeAnimation.from = saida
        closeAnimation.start()
    }
    NumberAnimation on abertura { id: openAnimation; from: 0; to: 1; duration: Motion.ilhaMs; easing: Motion.ilha }
    NumberAnimation {
        id: closeAnimation
        target: panel; property: "saida"; to: 1; duration: Motion.ilhaMs; easing: Motion.ilha
        onFinished: panel.fechado()
    }
    opacity: abertura * (1 - saida)
    transform: Scale {
        origin.x: panel.width / 2
        xScale: Motion.reduced ? 1 : (0.97 + 0.03 * panel.abertura) * (1 - 0.02 * panel.saida)
        yScale: Motion.reduced ? 1 : (0.55 + 0.45 * panel.abertura) * (1 - 0.02 * panel.saida)
    }
    // The blur only while it opens; the source reaches out to the tooth and
    // the shadow.
    layer.enabled: !Motion.reduced && openAnimation.running
    layer.sourceRect: Qt.rect(-24, -outline.alto - 24, width + 48, height + outline.alto + 48)
    layer.effect: FastBlur { radius: 8 * Math.max(0, 1 - panel.abertura) } // the spring overshoots

    // Another card of the row: the content comes in again blurred, the
    // tooth slides.
    onRecursoChanged: if (abertura === 1 && !fechando) contentIn.restart()
    property real troca: 0
    NumberAnimation { id: contentIn; target: panel; property: "troca"; from: 1; to: 0; duration: Motion.telaMs; easing: Motion.tela }

    property real denteAnimado: denteX
    Behavior on denteAnimado { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }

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
        denteX: panel.denteAnimado
        raio: 26
        meia: 16
        alto: 11
        preenchimento: Theme.superficie
        contorno: Theme.linha
    }

    Column {
        id: body
        x: 24
        y: 26
        width: panel.width - 48
        spacing: 22
        opacity: 1 - panel.troca
        transform: Scale {
            origin.x: body.width / 2
            origin.y: body.height / 2
            xScale: Motion.reduced ? 1 : 1 - 0.025 * panel.troca
            yScale: xScale
        }
        layer.enabled: !Motion.reduced && contentIn.running
        layer.effect: FastBlur { radius: 5 * Math.max(0, panel.troca) }

        Column {
            id: verdict
            visible: panel.leitura !== undefined
            width: parent.width
            spacing: 4
            readonly property string chave: panel.leitura ? panel.leitura.frase + panel.leitura.apoio : ""
            onChaveChanged: verdictIn.restart()
            ParallelAnimation {
                id: verdictIn
                NumberAnimation { target: verdict; property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
                NumberAnimation { target: verdictShift; property: "y"; from: 5; to: 0; duration: 400; easing.type: Easing.OutCubic }
            }
            transform: Translate { id: verdictShift }

            Text {
                objectName: "verdictTitle"
                width: parent.width
                textFormat: Text.StyledText
                text: panel.leitura ? panel.leitura.frase + "<font color=\"" + Theme.accent + "\">.</font>" : ""
                font: Fonts.spaced(Fonts.titulo(26, Font.Bold), -0.4)
                color: Theme.tinta
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: panel.leitura ? panel.leitura.apoio : ""
                font: Fonts.corpo(13)
                color: !panel.leitura ? Theme.suave : panel.leitura.tom === 2 ? Theme.danger
                     : panel.leitura.tom === 1 ? Theme.aviso : Theme.suave
                wrapMode: Text.WordWrap
            }
        }

        Item {
            width: parent.width
            height: panel.ladoALado ? Math.max(lista.height, historico.height) : lista.height + 24 + historico.height

            Column {
                id: lista
                objectName: "usageList"
                width: panel.ladoALado ? parent.width - 26 - 340 : parent.width
                spacing: 8
                readonly property string estado: MonitorCards.listState(panel.medindo, panel.itens.length)

                SectionTitle { text: MonitorCards.panelTitle(panel.recurso) }
                Text {
                    objectName: "listPlaceholder"
                    visible: lista.estado !== "itens"
                    width: parent.width
                    height: 120
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: lista.estado === "medindo" ? "Medindo…" : MonitorCards.emptyText(panel.recurso)
                    font: Fonts.corpo(13)
                    color: Theme.suave
                }
                Column {
                    id: usageRows
                    visible: lista.estado === "itens"
                    width: parent.width
                    spacing: 2
                    readonly property var porId: {
                        const m = {}
                        for (const i of panel.itens)
                            m[i.id] = i
                        return m
                    }
                    move: Transition {
                        enabled: !Motion.reduced
                        NumberAnimation { properties: "y"; duration: Motion.springMs; easing: Motion.spring }
                    }
                    Repeater {
                        model: KeyedRows { keys: lista.estado === "itens" ? panel.itens.map(i => i.id) : [] }
                        LinhaUso {
                            required property string key
                            objectName: "usageRow_" + key
                            width: lista.width
                            item: usageRows.porId[key]
                            aberto: panel.aberto.indexOf(key) >= 0
                            recurso: panel.recurso
                            onFechar: (grupo, forcado) => panel.fechar(grupo, forcado)
                            onAlternar: panel.alternar(key)
                        }
                    }
                }
                Text {
                    visible: panel.resto !== undefined
                    leftPadding: 10
                    topPadding: 4
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: panel.resto ?? ""
                    font: Fonts.corpo(11)
                    color: Theme.suave
                }
            }

            Column {
                id: historico
                x: panel.ladoALado ? parent.width - 340 : 0
                y: panel.ladoALado ? 0 : lista.height + 24
                width: panel.ladoALado ? 340 : parent.width
                spacing: 18
                HistoricoRecurso {
                    width: parent.width
                    model: panel.model
                    recurso: panel.recurso
                    colunas: 42
                }
                FatosRecurso {
                    width: parent.width
                    recurso: panel.recurso
                    s: panel.snapshot
                    t: panel.model.temperaturas
                }
            }
        }
    }
}
