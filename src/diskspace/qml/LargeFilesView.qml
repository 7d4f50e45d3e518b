import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.DiskSpace

// The large-files page: the size threshold, a search of the home folder,
// the age filter over the result, the ticked files with their total, and a
// confirmation before they go to the Trash. Everything shown follows the
// model; the page keeps only whether the confirmation is open.
Item {
    id: view
    required property LargeFilesModel model
    required property TrashBinModel trashBin
    property bool confirming: false
    // What the last move left in place, until the user acknowledges it.
    property string leftInPlace: ""
    // Its title: whether anything moved at all.
    property string leftInPlaceTitle: ""

    readonly property bool showingResults: model.scanned && !model.scanning
    readonly property string stage: model.scanning ? "searching" : model.scanned ? "results" : "invite"
    readonly property real rowHeight: 52

    // The Trash bar re-reads the Trash when the page opens and after a move.
    Component.onCompleted: trashBin.measure()
    Connections {
        target: view.model
        function onTrashFinished() {
            view.trashBin.measure()
            view.leftInPlace = view.model.leftInPlace
            view.leftInPlaceTitle = view.model.outcome.title
        }
    }

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · O QUE MAIS PESA"
        title: "Arquivos grandes"
        subtitle: "O que é pesado na sua pasta pessoal, e há quanto tempo você não abre."

        Row {
            spacing: 10
            PillTabs {
                id: sizes
                objectName: "sizePills"
                anchors.verticalCenter: parent.verticalCenter
                items: [
                    { valor: 50, titulo: "50 MB" },
                    { valor: 100, titulo: "100 MB" },
                    { valor: 500, titulo: "500 MB" },
                    { valor: 1000, titulo: "1 GB" }
                ]
                selection: view.model.minSizeMB
                onPicked: valor => view.model.minSizeMB = valor
                HoverHandler { id: sizesHover }
                ToolTip.visible: sizesHover.hovered
                ToolTip.delay: 600
                ToolTip.text: "Tamanho mínimo"
            }
            Button {
                objectName: "scanAgain"
                anchors.verticalCenter: parent.verticalCenter
                visible: view.model.scanned
                enabled: !view.model.scanning
                text: "Procurar de novo"
                onClicked: view.model.scan()
            }
        }
    }

    // The age filter, only over a finished result.
    Item {
        id: ages
        y: heading.height
        width: parent.width
        height: agePills.height
        opacity: view.showingResults ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
        PillTabs {
            id: agePills
            objectName: "agePills"
            anchors.horizontalCenter: parent.horizontalCenter
            items: [
                { valor: LargeFilesModel.Any, titulo: "Todos" },
                { valor: LargeFilesModel.SixMonths, titulo: "Não abertos há 6 meses" },
                { valor: LargeFilesModel.Year, titulo: "Não abertos há 1 ano" }
            ]
            selection: view.model.age
            onPicked: valor => view.model.age = valor
        }
    }

    EstadoTransition {
        id: contents
        objectName: "largeFilesContent"
        y: heading.height + (view.showingResults ? ages.height + 8 : 0)
        width: parent.width
        // Down to the action bar, never under it: a short list's Trash card
        // would otherwise rest half covered by the bar.
        height: parent.height - y - bar.height * bar.mostrar
        key: view.stage
        viewComponent: view.stage === "invite" ? invite : view.stage === "searching" ? searching : results
    }

    Component {
        id: invite
        EmptyState {
            symbol: "scalemass"
            title: "Achar o que pesa"
            text: "Lista os arquivos acima de " + view.model.minSizeMB + " MB, do maior pro menor, com a última vez que você abriu."
            morros: true
            PrimaryButton {
                objectName: "scan"
                text: "Procurar"
                fillColor: Theme.botao
                onClicked: view.model.scan()
            }
        }
    }

    Component {
        id: searching
        LoadingState { text: "Procurando arquivos grandes…"; morros: true }
    }

    // The result under the age filter; a new filter swaps the whole list.
    Component {
        id: results
        EstadoTransition {
            kind: EstadoTransition.Desfoque
            key: view.model.age
            viewComponent: fileList
        }
    }

    Component {
        id: fileList
        ListView {
            id: list
            objectName: "largeFilesList"
            readonly property real largura: Math.max(0, Math.min(width, 1144) - 64)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            topMargin: 6
            model: view.model.visible
            ScrollBar.vertical: ScrollBar {}

            // The card behind the rows, as tall as the rows it holds. It
            // starts where the first row does: rows that leave above the
            // view keep the rows in view in place and move the rows' origin
            // (every row is as tall, so the origin is the first row's top).
            CardBackground {
                id: card
                objectName: "largeFilesCard"
                parent: list.contentItem
                anchors.fill: undefined
                x: 32
                y: list.originY - 6
                z: -1
                width: list.largura
                height: list.count * view.rowHeight + 12
                visible: list.count > 0
                Appear { target: card; index: 0 }
            }

            delegate: Item {
                id: cell
                required property int index
                required property string url
                required property var size
                required property var lastOpened
                required property bool marked
                required property string fileId
                required property url location
                required property string reason
                required property bool tickable
                x: 32 + 6
                width: list.largura - 12
                height: view.rowHeight

                RowDivider {
                    visible: cell.index > 0
                    width: parent.width
                    inset: 70
                }
                FileRow {
                    objectName: "largeFile-" + cell.index
                    anchors.fill: parent
                    url: cell.url
                    location: cell.location
                    marked: cell.marked
                    tickable: cell.tickable
                    // Why the move would leave it, in place of when it was opened.
                    trailing: cell.reason !== "" ? cell.reason : FileRowTexts.opened(cell.lastOpened)
                    size: cell.size
                    onToggled: view.model.toggle(cell.fileId)
                }
            }

            footer: Column {
                x: 32
                width: list.largura
                topPadding: list.count > 0 ? 20 : 0
                spacing: 14
                EmptyState {
                    objectName: "nothingInFilter"
                    visible: list.count === 0
                    width: parent.width
                    height: 260
                    symbol: "checkmark"
                    text: "Nada nesse filtro."
                    tint: Theme.accent
                }
                Surface {
                    id: trashCard
                    objectName: "largeFilesTrashCard"
                    width: parent.width
                    padding: 0
                    TrashBinBar { width: trashCard.largura; model: view.trashBin }
                }
                Item { width: 1; height: 60 }
            }
        }
    }

    // The ticked total and the move button, over a finished result.
    ActionBar {
        id: bar
        objectName: "largeFilesBar"
        width: parent.width
        property real mostrar: view.showingResults ? 1 : 0
        Behavior on mostrar { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        y: parent.height - height * mostrar
        opacity: mostrar
        visible: mostrar > 0

        leading: ActionSummary {
            objectName: "largeFilesSummary"
            value: view.model.markedSize
            caption: Formats.counted(view.model.markedCount, "arquivo marcado", "arquivos marcados")
        }
        trailing: PrimaryButton {
            objectName: "moveToTrash"
            text: "Mover pra Lixeira"
            fillColor: Theme.botao
            enabled: view.model.markedCount > 0
            onClicked: view.confirming = true
        }
    }

    ConfirmDialog {
        objectName: "largeFilesConfirm"
        visible: view.confirming
        title: "Mover " + Formats.count(view.model.markedCount) + " arquivos (" + Formats.bytes(view.model.markedSize) + ") pra Lixeira?"
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirming = false
            view.model.trashMarked()
        }
        onCancelled: view.confirming = false
    }

    FailureAlert {
        objectName: "largeFilesLeftInPlace"
        visible: view.leftInPlace !== ""
        title: view.leftInPlaceTitle
        message: view.leftInPlace
        onDismissed: view.leftInPlace = ""
    }
}
