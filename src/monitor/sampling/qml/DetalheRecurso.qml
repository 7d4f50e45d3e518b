import QtQuick
import Varrelo.Design
import Varrelo.Monitor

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

    // The panel grows down from under its row as it fades in.
    property real abertura
    NumberAnimation on abertura { from: 0; to: 1; duration: Motion.ilhaMs; easing: Motion.ilha }
    opacity: abertura
    transform: Scale {
        origin.x: panel.width / 2
        xScale: 0.97 + 0.03 * panel.abertura
        yScale: 0.55 + 0.45 * panel.abertura
    }

    // Another card of the row: the content comes in again, the tooth slides.
    onRecursoChanged: if (abertura === 1) recursoIn.restart()
    NumberAnimation { id: recursoIn; target: body; property: "opacity"; from: 0; to: 1; duration: Motion.telaMs; easing: Motion.tela }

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

        Column {
            id: verdict
            visible: panel.model.leitura !== undefined
            width: parent.width
            spacing: 4
            readonly property string chave: panel.model.leitura ? panel.model.leitura.frase + panel.model.leitura.apoio : ""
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
                text: panel.model.leitura ? panel.model.leitura.frase + "<font color=\"" + Theme.accent + "\">.</font>" : ""
                font: Fonts.spaced(Fonts.titulo(26, Font.Bold), -0.4)
                color: Theme.tinta
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: panel.model.leitura ? panel.model.leitura.apoio : ""
                font: Fonts.corpo(13)
                color: !panel.model.leitura ? Theme.suave : panel.model.leitura.tom === 2 ? Theme.danger
                     : panel.model.leitura.tom === 1 ? Theme.aviso : Theme.suave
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
                readonly property string estado: MonitorCards.listState(panel.model.medindo, panel.model.itens.length)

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
                    visible: lista.estado === "itens"
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: lista.estado === "itens" ? panel.model.itens.length : 0
                        LinhaUso {
                            required property int index
                            width: lista.width
                            item: panel.model.itens[index]
                            aberto: item ? panel.aberto.indexOf(item.id) >= 0 : false
                            recurso: panel.recurso
                            onFechar: (grupo, forcado) => panel.fechar(grupo, forcado)
                            onAlternar: panel.alternar(item.id)
                        }
                    }
                }
                Text {
                    visible: panel.model.resto !== undefined
                    leftPadding: 10
                    topPadding: 4
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: panel.model.resto ?? ""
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
