import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Cleaning

// The junk cleaner's page: an invitation to scan, the four categories with
// what they found, the selected total with the clean button, a confirmation
// before anything moves, and the result. Everything shown follows the model.
Item {
    id: vista
    required property CleanupModel model
    required property TrashBinModel trashBin
    property bool confirming: false

    readonly property int fase: model.phase
    readonly property bool busy: fase === CleanupModel.Scanning || fase === CleanupModel.Cleaning
    readonly property bool comBarra: fase === CleanupModel.Ready || fase === CleanupModel.Scanning
    // What the content area shows; a new key swaps the view.
    readonly property string estado: {
        switch (fase) {
        case CleanupModel.Idle: return "convite"
        case CleanupModel.Scanning: return model.scannedCount > 0 ? "lista" : "procurando"
        case CleanupModel.Ready: return "lista"
        case CleanupModel.Cleaning: return "movendo"
        default: return "resultado"
        }
    }

    // The Trash bar re-reads the Trash when the page opens, when a scan starts
    // and ends and after a clean.
    Component.onCompleted: trashBin.measure()
    Connections {
        target: vista.model
        function onPhaseChanged() { vista.trashBin.measure() }
    }

    ModuleHeader {
        id: cabecalho
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · O QUE SÓ OCUPA ESPAÇO"
        title: "Limpeza"
        subtitle: "Caches, logs e restos de build que só ocupam espaço."

        Button {
            objectName: "escanearDeNovo"
            visible: vista.fase !== CleanupModel.Idle
            enabled: !vista.busy
            text: "Escanear de novo"
            onClicked: vista.model.scan()
        }
    }

    EstadoTransition {
        id: conteudo
        objectName: "conteudoLimpeza"
        y: cabecalho.height
        width: parent.width
        height: parent.height - y
        chave: vista.estado
        componente: vista.estado === "convite" ? convite
                  : vista.estado === "procurando" ? procurando
                  : vista.estado === "lista" ? lista
                  : vista.estado === "movendo" ? movendo
                  : resultado
    }

    Component {
        id: convite
        Item {
            id: areaConvite
            EmptyState {
                width: parent.width
                height: parent.height - (cartaoLixeira.visible ? cartaoLixeira.height + 24 : 0)
                symbol: "wind"
                title: "Procurar lixo"
                text: "Caches de apps, logs antigos e restos de build. Você revisa antes de qualquer coisa sair."
                morros: true
                PrimaryButton {
                    objectName: "escanear"
                    text: "Escanear"
                    cor: Theme.botao
                    onClicked: vista.model.scan()
                }
            }
            // Whatever the Trash holds shows before any scan too.
            Surface {
                id: cartaoLixeira
                visible: vista.trashBin.count > 0 && vista.fase === CleanupModel.Idle
                x: 32
                y: areaConvite.height - height - 24
                width: Math.max(0, Math.min(areaConvite.width, 1144) - 64)
                padding: 0
                TrashBinBar { width: cartaoLixeira.largura; model: vista.trashBin }
            }
        }
    }

    Component {
        id: procurando
        LoadingState { text: "Procurando lixo…"; morros: true }
    }

    Component {
        id: movendo
        LoadingState { text: "Movendo pra Lixeira…"; morros: true }
    }

    Component {
        id: lista
        Page {
            id: pagina
            objectName: "listaLimpeza"
            spacing: 24

            Surface {
                width: pagina.largura
                padding: 6
                Column {
                    width: parent.width
                    Repeater {
                        model: vista.model.categories
                        delegate: Column {
                            id: celula
                            required property int index
                            required property string categoryId
                            required property string name
                            required property string detail
                            required property string symbol
                            required property bool scanned
                            required property int itemCount
                            required property double selectedTotal
                            required property bool on
                            required property QtObject items
                            width: parent.width

                            RowDivider {
                                visible: celula.index > 0
                                width: parent.width
                                inset: 60
                            }
                            CategoryRow {
                                width: parent.width
                                limpeza: vista.model
                                categoryId: celula.categoryId
                                name: celula.name
                                detail: celula.detail
                                symbol: celula.symbol
                                scanned: celula.scanned
                                itemCount: celula.itemCount
                                selectedTotal: celula.selectedTotal
                                on: celula.on
                                items: celula.items
                            }
                            Appear { alvo: celula; index: celula.index }
                        }
                    }
                }
            }

            Surface {
                id: cartaoLixeira
                width: pagina.largura
                padding: 0
                TrashBinBar { width: cartaoLixeira.largura; model: vista.trashBin }
                Appear { alvo: cartaoLixeira; index: vista.model.categories.count }
            }

            Item { width: 1; height: 60 }
        }
    }

    Component {
        id: resultado
        Page {
            id: pagina
            objectName: "resultadoLimpeza"
            spacing: 24
            // An emptying of the Trash finished while this result shows.
            property bool esvaziada: false
            Connections {
                target: vista.trashBin
                function onEmptyingChanged() { if (!vista.trashBin.emptying) pagina.esvaziada = true }
            }

            // The badge only when something moved; what stayed is named
            // with its reason. Once the Trash is emptied there is nothing
            // left to ask for.
            Celebracao {
                objectName: "celebracao"
                visible: vista.model.moved > 0
                width: pagina.largura
                height: 300
                valor: vista.model.freed
                titulo: "foram pra Lixeira"
                detalhe: vista.model.failed > 0 ? vista.model.leftInPlace
                       : pagina.esvaziada && vista.trashBin.count === 0
                         ? undefined : "Pra liberar o espaço de verdade, esvazie a Lixeira."
            }
            EmptyState {
                objectName: "nadaMovido"
                visible: vista.model.moved < 1
                width: pagina.largura
                height: 300
                symbol: "trash"
                title: "Nada foi pra Lixeira"
                text: vista.model.leftInPlace
                tint: Theme.suave
            }

            Surface {
                id: cartaoLixeira
                width: pagina.largura
                padding: 0
                TrashBinBar { width: cartaoLixeira.largura; model: vista.trashBin }
                Appear { alvo: cartaoLixeira; index: 1 }
            }
        }
    }

    // The selected total and the clean button, in from the bottom edge while
    // there are findings to choose from.
    ActionBar {
        id: barra
        objectName: "barraLimpeza"
        width: parent.width
        property real mostrar: vista.comBarra ? 1 : 0
        Behavior on mostrar { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        y: parent.height - height * mostrar
        opacity: mostrar
        visible: mostrar > 0

        leading: ActionSummary {
            objectName: "resumoLimpeza"
            value: vista.model.selectedSize
            caption: vista.fase === CleanupModel.Scanning ? "achados até agora" : "selecionados"
        }
        trailing: PrimaryButton {
            objectName: "limpar"
            text: "Limpar"
            cor: Theme.botao
            enabled: vista.fase === CleanupModel.Ready && vista.model.selectedSize !== 0
            onClicked: vista.confirming = true
        }
    }

    Confirmacao {
        objectName: "confirmacaoLimpeza"
        visible: vista.confirming
        titulo: "Mover " + Formats.bytes(vista.model.selectedSize) + " pra Lixeira?"
        mensagem: "Nada é apagado de vez: tudo vai pra Lixeira e dá pra recuperar até você esvaziá-la."
        acao: "Mover pra Lixeira"
        onConfirmado: {
            vista.confirming = false
            vista.model.clean()
        }
        onCancelado: vista.confirming = false
    }
}
