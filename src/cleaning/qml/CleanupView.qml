import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Cleaning

// The junk cleaner's page: an invitation to scan, the four categories with
// what they found, the selected total with the clean button, a confirmation
// before anything moves, and the result. Everything shown follows the model.
Item {
    id: view
    required property CleanupModel model
    required property TrashBinModel trashBin
    property bool confirming: false

    readonly property int fase: model.phase
    readonly property bool busy: fase === CleanupModel.Scanning || fase === CleanupModel.Cleaning
    readonly property bool showsBar: fase === CleanupModel.Ready || fase === CleanupModel.Scanning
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
        target: view.model
        function onPhaseChanged() { view.trashBin.measure() }
    }

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · O QUE SÓ OCUPA ESPAÇO"
        title: "Limpeza"
        subtitle: "Caches, logs e restos de build que só ocupam espaço."

        Button {
            objectName: "scanAgain"
            visible: view.fase !== CleanupModel.Idle
            enabled: !view.busy
            text: "Escanear de novo"
            onClicked: view.model.scan()
        }
    }

    EstadoTransition {
        id: contents
        objectName: "cleanupContent"
        y: heading.height
        width: parent.width
        height: parent.height - y
        key: view.estado
        viewComponent: view.estado === "convite" ? invite
                  : view.estado === "procurando" ? searching
                  : view.estado === "lista" ? list
                  : view.estado === "movendo" ? moving
                  : result
    }

    Component {
        id: invite
        EmptyState {
            symbol: "wind"
            title: "Procurar lixo"
            text: "Caches de apps, logs antigos e restos de build. Você revisa antes de qualquer coisa sair."
            morros: true
            PrimaryButton {
                objectName: "scan"
                text: "Escanear"
                fillColor: Theme.botao
                onClicked: view.model.scan()
            }
        }
    }

    Component {
        id: searching
        LoadingState { text: "Procurando lixo…"; morros: true }
    }

    Component {
        id: moving
        LoadingState { text: "Movendo pra Lixeira…"; morros: true }
    }

    Component {
        id: list
        Page {
            id: page
            objectName: "cleanupList"
            spacing: 24

            Surface {
                width: page.largura
                padding: 6
                Column {
                    width: parent.width
                    Repeater {
                        model: view.model.categories
                        delegate: Column {
                            id: cell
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
                            required property string leftOut
                            width: parent.width

                            RowDivider {
                                visible: cell.index > 0
                                width: parent.width
                                inset: 60
                            }
                            CategoryRow {
                                width: parent.width
                                limpeza: view.model
                                categoryId: cell.categoryId
                                name: cell.name
                                detail: cell.detail
                                symbol: cell.symbol
                                scanned: cell.scanned
                                itemCount: cell.itemCount
                                selectedTotal: cell.selectedTotal
                                on: cell.on
                                items: cell.items
                                leftOut: cell.leftOut
                            }
                            Appear { target: cell; index: cell.index }
                        }
                    }
                }
            }

            // The words above name the first few that stayed; with more,
            // each is listed here with its reason.
            Column {
                objectName: "stayedEach"
                visible: view.model.stayedEach.length > 3
                width: page.largura
                spacing: 4
                PlainText {
                    text: "Ficaram na pasta:"
                    font: Fonts.corpo(13, Font.DemiBold)
                    color: Theme.tinta
                }
                Repeater {
                    model: view.model.stayedEach
                    PlainText {
                        required property string modelData
                        width: page.largura
                        text: modelData
                        font: Fonts.corpo(12)
                        color: Theme.suave
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Surface {
                id: trashCard
                width: page.largura
                padding: 0
                TrashBinBar { width: trashCard.largura; model: view.trashBin }
                Appear { target: trashCard; index: view.model.categories.count }
            }

            Item { width: 1; height: 60 }
        }
    }

    Component {
        id: result
        Page {
            id: page
            objectName: "cleanupResult"
            spacing: 24
            // An emptying of the Trash finished while this result shows.
            property bool emptied: false
            Connections {
                target: view.trashBin
                function onEmptyingChanged() { if (!view.trashBin.emptying) page.emptied = true }
            }

            // The badge only when something moved; what stayed is counted,
            // and named with its reason when one is known (the count alone
            // would blame a use or a protection that may not be the cause). Once the Trash is emptied there is
            // nothing left to ask for.
            Celebracao {
                objectName: "celebration"
                visible: view.model.moved > 0
                width: page.largura
                height: Math.max(300, implicitHeight)
                valor: view.model.freed
                titulo: "foram pra Lixeira"
                detalhe: view.model.failed > 0
                         ? (view.model.leftInPlace !== "" ? view.model.leftInPlace
                            : Formats.count(view.model.failed) + " itens estavam em uso ou protegidos e ficaram.")
                       : page.emptied && view.trashBin.count === 0
                         ? undefined : "Pra liberar o espaço de verdade, esvazie a Lixeira."
            }
            EmptyState {
                objectName: "nothingMoved"
                visible: view.model.moved < 1
                width: page.largura
                height: 300
                symbol: "trash"
                title: "Nada foi pra Lixeira"
                text: view.model.leftInPlace
                tint: Theme.suave
            }

            // The words above name the first few that stayed; with more,
            // each is listed here with its reason.
            Column {
                objectName: "stayedEach"
                visible: view.model.stayedEach.length > 3
                width: page.largura
                spacing: 4
                PlainText {
                    text: "Ficaram na pasta:"
                    font: Fonts.corpo(13, Font.DemiBold)
                    color: Theme.tinta
                }
                Repeater {
                    model: view.model.stayedEach
                    PlainText {
                        required property string modelData
                        width: page.largura
                        text: modelData
                        font: Fonts.corpo(12)
                        color: Theme.suave
                        wrapMode: Text.WordWrap
                    }
                }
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
    // there are findings to choose from.
    ActionBar {
        id: bar
        objectName: "cleanupBar"
        width: parent.width
        property real mostrar: view.showsBar ? 1 : 0
        Behavior on mostrar { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        y: parent.height - height * mostrar
        opacity: mostrar
        visible: mostrar > 0

        leading: ActionSummary {
            objectName: "cleanupSummary"
            value: view.model.selectedSize
            // A new scan starts from nothing at once; what it finds then
            // rolls in.
            animated: view.fase !== CleanupModel.Scanning || view.model.scannedCount > 0
            caption: view.fase === CleanupModel.Scanning ? "achados até agora" : "selecionados"
        }
        trailing: PrimaryButton {
            objectName: "clean"
            text: "Limpar"
            fillColor: Theme.botao
            enabled: view.fase === CleanupModel.Ready && view.model.selectedSize !== 0
            onClicked: view.confirming = true
        }
    }

    ConfirmDialog {
        objectName: "cleanupConfirm"
        visible: view.confirming
        title: "Mover " + Formats.bytes(view.model.selectedSize) + " pra Lixeira?"
        // What the rules keep is named: the total counts only what goes.
        message: "Nada é apagado de vez: tudo vai pra Lixeira e dá pra recuperar até você esvaziá-la."
                 + (view.model.stayingText !== "" ? " " + view.model.stayingText : "")
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirming = false
            view.model.clean()
        }
        onCancelled: view.confirming = false
    }
}
