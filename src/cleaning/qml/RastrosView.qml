import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Cleaning

// The page of what AI coding agents leave behind: an invitation to search,
// the traces in three groups with their ticks and the age for conversations,
// the selected total with the clean button, a confirmation before anything
// moves, and the result with the Trash bar. Everything shown follows the
// model, so leaving the page and coming back shows the same state.
Item {
    id: view
    required property RastrosModel model
    required property TrashBinModel trashBin
    property bool confirmando: false
    // With "--procurar-rastros" the page searches when it comes on screen idle.
    property bool searchOnOpen: Qt.application.arguments.indexOf("--procurar-rastros") >= 0

    readonly property int fase: model.fase
    readonly property bool ocupado: fase === RastrosModel.Procurando || fase === RastrosModel.Limpando
    readonly property bool pronto: fase === RastrosModel.Pronto
    // The phase on screen: the model's, except that the loading state of a
    // search stays until it has fully come in, so a quick new search (a new
    // age) is seen as one and never as the old list waiting.
    readonly property int shownFase: contents.shownKey === RastrosModel.Procurando && !contents.settled
                                     ? RastrosModel.Procurando : fase
    // What the list shows, held as it was while the list leaves: the result
    // of a quick search or of a removal does not play out on the old list.
    property var itens: []
    property var totals: [0, 0, 0]
    property var deixados: []
    property var marcados: []
    property var abertos: []
    Binding on itens { value: view.model.itens; when: view.listShown; restoreMode: Binding.RestoreNone }
    Binding on totals { value: view.model.totals; when: view.listShown; restoreMode: Binding.RestoreNone }
    Binding on deixados { value: view.model.deixados; when: view.listShown; restoreMode: Binding.RestoreNone }
    Binding on marcados { value: view.model.marcados; when: view.listShown; restoreMode: Binding.RestoreNone }
    Binding on abertos { value: view.model.abertos; when: view.listShown; restoreMode: Binding.RestoreNone }
    readonly property bool listShown: shownFase === RastrosModel.Pronto

    // The groups as the model numbers them.
    readonly property int lixo: 0
    readonly property int baixados: 1
    readonly property int conversas: 2

    Component.onCompleted: if (searchOnOpen && fase === RastrosModel.Parado) model.procurar()
    // The Trash bar shows the Trash as a search or a removal left it.
    Connections {
        target: view.model
        function onFaseChanged() { view.trashBin.measure() }
        // A new age searches again at once, but only over a finished list.
        function onDiasChanged() { if (view.pronto) view.model.procurar() }
    }

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · O QUE OS AGENTES DEIXAM PRA TRÁS"
        title: "Rastros de agentes"
        subtitle: "Logs, caches e conversas antigas de Claude, Codex, Gemini, Cursor e OpenBot."

        Button {
            objectName: "searchAgain"
            visible: view.fase !== RastrosModel.Parado
            enabled: !view.ocupado && view.shownFase !== RastrosModel.Procurando
            text: "Procurar de novo"
            onClicked: view.model.procurar()
        }
    }

    EstadoTransition {
        id: contents
        objectName: "rastrosContent"
        y: heading.height
        width: parent.width
        height: parent.height - y
        key: view.shownFase
        // A new search over the list (a new age, "Procurar de novo") takes
        // the list off at once: nothing of it stays under the new question.
        cuts: (from, to) => from === RastrosModel.Pronto && to === RastrosModel.Procurando
        viewComponent: view.shownFase === RastrosModel.Parado ? invite
                  : view.shownFase === RastrosModel.Procurando ? searching
                  : view.shownFase === RastrosModel.Pronto ? list
                  : view.shownFase === RastrosModel.Limpando ? moving
                  : result
    }

    Component {
        id: invite
        EmptyState {
            symbol: "pawprint"
            title: "Procurar rastros"
            text: "Eu separo o lixo do que importa. Memórias, skills, configurações e logins ficam de fora."
            tint: Theme.suave
            morros: true
            PrimaryButton {
                objectName: "procurar"
                text: "Procurar"
                fillColor: Theme.botao
                onClicked: view.model.procurar()
            }
        }
    }

    Component {
        id: searching
        LoadingState { objectName: "rastrosSearching"; text: "Seguindo os rastros…"; morros: true }
    }

    Component {
        id: moving
        LoadingState { text: "Movendo pra Lixeira…"; morros: true }
    }

    Component {
        id: list
        Page {
            id: page
            objectName: "rastrosList"
            spacing: 24

            // The tools' folders the search left out, and why.
            PlainText {
                objectName: "rastrosDeixados"
                visible: view.deixados.length > 0
                width: page.largura
                text: view.deixados.join("\n")
                font: Fonts.corpo(12)
                color: Theme.aviso
                wrapMode: Text.Wrap
            }

            Secao {
                width: page.largura
                grupo: view.lixo
                titulo: "Lixo"
                explanation: "Recriado sozinho. Pode limpar sem medo."
                indice: 0
            }
            Secao {
                width: page.largura
                grupo: view.baixados
                titulo: "Ferramentas baixadas"
                explanation: "Baixam de novo quando precisar. Podem atrasar a próxima sessão."
                indice: 1
            }
            Secao {
                width: page.largura
                grupo: view.conversas
                titulo: "Conversas antigas"
                explanation: "Depois de limpar, essas sessões não dá mais pra retomar."
                indice: 2
                extra: ageComponent
            }

            Surface {
                id: note
                width: page.largura
                padding: 16
                Row {
                    width: note.largura
                    spacing: 14
                    IconTile {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "lock"
                        color: Theme.suave
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        PlainText {
                            text: "Nunca entram na lista"
                            font: Fonts.corpo(14, Font.Medium)
                            color: Theme.tinta
                        }
                        PlainText {
                            text: "Memórias, skills, plugins, configurações, logins e conversas recentes."
                            font: Fonts.corpo(12)
                            color: Theme.suave
                        }
                    }
                }
                Appear { target: note; index: 3 }
            }

            Item { width: 1; height: 60 }
        }
    }

    // The age after which a conversation counts as old.
    Component {
        id: ageComponent
        ComboBox {
            id: age
            objectName: "rastrosDias"
            readonly property var dias: [7, 30, 90]
            model: ["+ 7 dias", "+ 30 dias", "+ 90 dias"]
            currentIndex: dias.indexOf(view.model.dias)
            onActivated: index => view.model.dias = dias[index]
            implicitWidth: 118
            implicitHeight: 28
            font: Fonts.corpo(12, Font.Medium)
            background: Rectangle {
                radius: 8
                color: age.hovered ? Theme.withAlpha(Theme.tinta, 0.06) : Theme.superficie
                border.width: 1
                border.color: Theme.linha
            }
            contentItem: PlainText {
                leftPadding: 10
                text: age.displayText
                font: age.font
                color: Theme.tinta
                verticalAlignment: Text.AlignVCenter
            }
            indicator: Symbol {
                x: age.width - width - 9
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                pointSize: 10
                weight: Font.DemiBold
                color: Theme.suave
            }
            delegate: ItemDelegate {
                id: option
                required property int index
                required property string modelData
                width: age.width
                highlighted: age.highlightedIndex === index
                contentItem: PlainText {
                    text: option.modelData
                    font: age.font
                    color: Theme.tinta
                }
                background: Rectangle { color: option.highlighted ? Theme.withAlpha(Theme.tinta, 0.08) : "transparent" }
            }
            popup.background: Rectangle {
                radius: 8
                color: Theme.superficie
                border.width: 1
                border.color: Theme.linha
            }
        }
    }

    // One group: its title, explanation, header view and total, then its rows.
    component Secao: Surface {
        id: secao
        required property int grupo
        required property string titulo
        required property string explanation
        required property int indice
        property Component extra: null
        readonly property var itens: view.itens.filter(item => item.grupo === secao.grupo)

        objectName: "secao-" + grupo
        padding: 6

        Column {
            width: secao.largura

            Item {
                width: parent.width
                height: 12 + Math.max(texts.implicitHeight, extraSlot.height, total.implicitHeight) + 12
                Column {
                    id: texts
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28 - extraSlot.width - total.width - 2 * 12
                    spacing: 2
                    PlainText {
                        text: secao.titulo
                        font: Fonts.corpo(14, Font.DemiBold)
                        color: Theme.tinta
                    }
                    PlainText {
                        width: parent.width
                        text: secao.explanation
                        font: Fonts.corpo(12)
                        color: Theme.suave
                        elide: Text.ElideRight
                    }
                }
                Loader {
                    id: extraSlot
                    anchors.right: total.left
                    anchors.rightMargin: secao.extra ? 12 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: secao.extra
                    width: item ? item.implicitWidth : 0
                    height: item ? item.implicitHeight : 0
                }
                CountingBytes {
                    id: total
                    objectName: "total-" + secao.grupo
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    valor: view.totals[secao.grupo]
                    color: Theme.tinta
                }
            }

            PlainText {
                objectName: "vazio-" + secao.grupo
                visible: secao.itens.length === 0
                x: 14
                width: parent.width - 28
                bottomPadding: 12
                text: secao.grupo === view.conversas ? "Nenhuma conversa com essa idade." : "Nada por aqui."
                font: Fonts.corpo(12)
                color: Theme.suave
            }

            Repeater {
                model: secao.itens
                delegate: Column {
                    id: cell
                    required property var modelData
                    width: secao.largura
                    RowDivider { width: parent.width; inset: 14 }
                    LinhaRastro { width: parent.width; item: cell.modelData }
                }
            }
        }
        Appear { target: secao; index: secao.indice }
    }

    // One trace: its tick, name, tool with its detail (or why it cannot be
    // ticked: its application is open, or the move would leave it), size
    // and a reveal button.
    component LinhaRastro: Item {
        id: linha
        required property var item
        readonly property bool aberto: item.fechar !== "" && view.abertos.indexOf(item.fechar) >= 0
        readonly property bool retido: item.reason !== ""

        objectName: "rastro-" + item.id
        height: 8 + Math.max(mark.implicitHeight, lines.implicitHeight) + 8
        opacity: aberto ? 0.55 : 1

        LinhaHover { anchors.fill: parent }

        CheckBox {
            id: mark
            objectName: "marca-" + linha.item.id
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            enabled: !linha.aberto && !linha.retido
            checked: enabled && view.marcados.indexOf(linha.item.id) >= 0
            onToggled: {
                view.model.alternar(linha.item.id)
                checked = Qt.binding(() => enabled && view.marcados.indexOf(linha.item.id) >= 0)
            }
        }
        Column {
            id: lines
            anchors.left: mark.right
            anchors.leftMargin: 12
            anchors.right: size.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            PlainText {
                width: parent.width
                text: Formats.outside(linha.item.nome)
                font: Fonts.corpo(13, Font.Medium)
                color: Theme.tinta
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainText {
                objectName: "linha2-" + linha.item.id
                width: parent.width
                text: linha.retido ? linha.item.ferramenta + " · " + linha.item.reason
                      : linha.aberto ? linha.item.ferramenta + " · Feche o app pra limpar isto"
                      : linha.item.ferramenta + " · " + linha.item.detalhe
                font: Fonts.corpo(12)
                color: linha.retido ? Theme.aviso : Theme.suave
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        PlainText {
            id: size
            anchors.right: reveal.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: Formats.bytes(linha.item.size)
            font: Fonts.tabular(Fonts.corpo(13))
            color: Theme.suave
        }
        RevealButton {
            id: reveal
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            url: linha.item.url
        }
    }

    Component {
        id: result
        Page {
            id: page
            objectName: "rastrosResult"
            spacing: 24
            readonly property bool celebrates: view.model.moved > 0 || view.model.falhas < 1
            readonly property string stayed: view.model.leftInPlace !== "" ? view.model.leftInPlace
                                             : Formats.count(view.model.falhas) + " itens estavam em uso e ficaram."

            // The badge only when something moved; what stayed is counted,
            // and named with its reason when one is known.
            Celebracao {
                objectName: "rastrosCelebration"
                visible: page.celebrates
                width: page.largura
                height: Math.max(300, implicitHeight)
                valor: view.model.liberado
                titulo: "foram pra Lixeira"
                detalhe: view.model.falhas < 1 ? "Pra liberar o espaço de verdade, esvazie a Lixeira." : page.stayed
            }
            EmptyState {
                objectName: "rastrosNothingMoved"
                visible: !page.celebrates
                width: page.largura
                height: 300
                symbol: "trash"
                title: "Nada foi pra Lixeira"
                text: page.stayed
                tint: Theme.suave
            }

            Surface {
                id: trashCard
                width: page.largura
                padding: 0
                TrashBinBar { width: trashCard.largura; model: view.trashBin }
                Appear { target: trashCard; index: 1 }
            }
        }
    }

    // The selected total and the clean button, in from the bottom edge while
    // the list is ready.
    ActionBar {
        id: bar
        objectName: "rastrosBar"
        width: parent.width
        // It comes once the list is in and leaves with it, at once when a
        // new search cuts the list off.
        readonly property bool listed: contents.shownKey === RastrosModel.Pronto && contents.settled
        property real mostrar: listed ? 1 : 0
        Behavior on mostrar { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        y: parent.height - height * mostrar
        opacity: mostrar
        visible: mostrar > 0 && contents.shownKey !== RastrosModel.Procurando

        leading: ActionSummary {
            objectName: "rastrosSummary"
            value: view.model.tamanhoSelecionado
            caption: "selecionados"
        }
        trailing: PrimaryButton {
            objectName: "limpar"
            text: "Limpar"
            fillColor: Theme.botao
            enabled: view.pronto && bar.listed && view.model.tamanhoSelecionado !== 0
            onClicked: view.confirmando = true
        }
    }

    ConfirmDialog {
        objectName: "rastrosConfirm"
        visible: view.confirmando
        title: "Mover " + Formats.bytes(view.model.tamanhoSelecionado) + " pra Lixeira?"
        message: "Dá pra recuperar pela Lixeira até você esvaziá-la. Memórias, skills, configurações e logins não entram."
                 + (view.model.stayingText !== "" ? " " + view.model.stayingText : "")
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirmando = false
            view.model.limpar()
        }
        onCancelled: {
            view.confirmando = false
            Events.sad()
        }
    }
}
