import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Cleaning
import Varrelo.DiskSpace

// The duplicates page: the folders to search, the search's progress, one
// card per group of identical files (at most 150, the largest waste first)
// with every copy but the one that stays ticked, and a confirmation before
// the ticked copies go to the Trash. Everything shown follows the model.
Item {
    id: view
    required property DuplicatesModel model
    required property TrashBinModel trashBin
    property bool confirming: false
    // What the last move left in place, until the user acknowledges it.
    property string leftInPlace: ""
    // Its title: whether anything moved at all.
    property string leftInPlaceTitle: ""

    readonly property int cardLimit: 150
    readonly property string stage: model.scanning ? "searching"
                                   : model.scanned && model.groups.count > 0 ? "groups"
                                   : model.scanned ? "empty" : "invite"

    // Copies the last move left in place, told once the move is done.
    property bool keptBackShown: false

    // The Trash bar re-reads the Trash when the page opens and after a move.
    Component.onCompleted: trashBin.measure()
    Connections {
        target: view.model
        function onTrashFinished() {
            view.trashBin.measure()
            view.keptBackShown = view.model.keptBack > 0
            view.leftInPlace = view.model.leftInPlace
            view.leftInPlaceTitle = view.model.outcome.title
        }
    }

    function pickFolders() { chooser.open() }

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · CÓPIAS IDÊNTICAS"
        title: "Duplicados"
        subtitle: "Cópias idênticas, conferidas byte a byte, nas suas pastas."

        Row {
            spacing: 10
            Button {
                objectName: "chooseFolders"
                enabled: !view.model.scanning
                text: "Escolher pastas…"
                onClicked: view.pickFolders()
            }
            Button {
                objectName: "scanAgain"
                visible: view.model.scanned
                enabled: !view.model.scanning
                text: "Procurar de novo"
                onClicked: view.model.scan()
            }
        }
    }

    EstadoTransition {
        id: contents
        objectName: "duplicatesContent"
        y: heading.height
        width: parent.width
        // Down to the action bar, never under it: a short list's Trash card
        // would otherwise rest half covered by the bar.
        height: parent.height - y - bar.height * bar.mostrar
        key: view.stage
        viewComponent: view.stage === "invite" ? invite
                     : view.stage === "searching" ? searching
                     : view.stage === "groups" ? groupList
                     : nothingLeft
    }

    Component {
        id: invite
        EmptyState {
            symbol: "square.on.square.dashed"
            title: "Achar arquivos repetidos"
            text: "Em " + view.model.roots.map(r => Formats.outside(FolderListing.nameOf(r))).join(", ")
                  + ". O mais antigo de cada grupo sempre fica."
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
        LoadingState { text: view.model.status !== "" ? view.model.status : "Procurando…"; morros: true }
    }

    // The result, with what the Trash now holds below it.
    Component {
        id: nothingLeft
        Item {
            id: resultArea
            EmptyState {
                objectName: "noDuplicates"
                width: parent.width
                height: parent.height - trashCard.height - 24
                symbol: "checkmark"
                title: view.model.lastFreed !== null && view.model.lastFreed !== undefined
                       ? Formats.bytes(view.model.lastFreed) + " foram pra Lixeira" : "Nenhuma cópia"
                text: "Nenhum arquivo duplicado acima de 1 MB."
                tint: Theme.accent
            }
            Surface {
                id: trashCard
                x: 32
                y: resultArea.height - height - 24
                width: Math.max(0, Math.min(resultArea.width, 1144) - 64)
                padding: 0
                TrashBinBar { width: trashCard.largura; model: view.trashBin }
            }
        }
    }

    Component {
        id: groupList
        ListView {
            id: list
            objectName: "duplicateGroups"
            readonly property real largura: Math.max(0, Math.min(width, 1144) - 64)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 14
            model: FirstRowsModel { sourceModel: view.model.groups; limit: view.cardLimit }
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: card
                required property int index
                required property string groupId
                required property var size
                required property var wasted
                required property var files
                required property string note
                objectName: "group-" + index
                x: 32
                width: list.largura
                spacing: 8

                PlainText {
                    leftPadding: 4
                    // Each copy's length; what moving the others frees is
                    // what they occupy on disk.
                    text: Formats.count(card.files.length) + " cópias de " + Formats.bytes(card.size) + " · "
                          + Formats.bytes(card.wasted) + " a mais"
                    font: Fonts.corpo(12, Font.Medium)
                    color: Theme.suave
                }
                PlainText {
                    objectName: "groupNote-" + card.index
                    visible: card.note !== ""
                    width: parent.width
                    leftPadding: 4
                    text: card.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.corpo(12)
                    color: Theme.suave
                }
                Surface {
                    id: surface
                    width: parent.width
                    padding: 6
                    Column {
                        width: surface.largura
                        Repeater {
                            model: card.files
                            delegate: Column {
                                id: copy
                                required property int index
                                required property var modelData
                                width: parent.width
                                RowDivider {
                                    visible: copy.index > 0
                                    width: parent.width
                                    inset: 70
                                }
                                FileRow {
                                    objectName: "copy-" + card.index + "-" + copy.index
                                    width: parent.width
                                    height: implicitHeight
                                    url: copy.modelData.url
                                    location: copy.modelData.location
                                    marked: copy.modelData.marked
                                    tickable: copy.modelData.tickable
                                    trailing: copy.modelData.marked ? ""
                                              : copy.modelData.reason !== "" ? copy.modelData.reason : "fica"
                                    onToggled: view.model.toggle(copy.modelData.fileId, card.groupId)
                                }
                            }
                        }
                    }
                }
                Appear { target: card; index: Math.min(card.index, 8) }
            }

            footer: Column {
                x: 32
                width: list.largura
                topPadding: 14
                spacing: 14
                Surface {
                    id: trashCard
                    width: parent.width
                    padding: 0
                    TrashBinBar { width: trashCard.largura; model: view.trashBin }
                }
                Item { width: 1; height: 60 }
            }
        }
    }

    // The ticked bytes and the move button while there are groups, also
    // during a new search.
    ActionBar {
        id: bar
        objectName: "duplicatesBar"
        width: parent.width
        property real mostrar: view.model.scanned && view.model.groups.count > 0 ? 1 : 0
        Behavior on mostrar { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
        y: parent.height - height * mostrar
        opacity: mostrar
        visible: mostrar > 0

        leading: ActionSummary {
            objectName: "duplicatesSummary"
            value: view.model.markedSize
            caption: "em cópias marcadas"
        }
        trailing: PrimaryButton {
            objectName: "moveCopies"
            text: "Mover cópias pra Lixeira"
            fillColor: Theme.botao
            // A marked copy with no blocks of its own frees nothing, and
            // may still go.
            enabled: view.model.marked.length > 0
            onClicked: view.confirming = true
        }
    }

    ConfirmDialog {
        objectName: "duplicatesConfirm"
        visible: view.confirming
        title: "Mover " + Formats.bytes(view.model.markedSize) + " de cópias pra Lixeira?"
        message: "Pelo menos uma cópia de cada arquivo sempre fica."
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirming = false
            view.model.trashMarked()
        }
        onCancelled: view.confirming = false
    }

    FailureAlert {
        objectName: "copiesKeptBack"
        visible: view.keptBackShown
        title: view.model.keptBack === 1 ? "Uma cópia ficou" : "Algumas cópias ficaram"
        message: view.model.keptBack === 1
                 ? "1 cópia não foi pra Lixeira: ela já não é igual a nenhuma cópia que fica (um arquivo mudou ou sumiu desde a busca). Procure de novo pra conferir."
                 : view.model.keptBack.toLocaleString(Qt.locale("pt_BR"), "f", 0)
                   + " cópias não foram pra Lixeira: elas já não são iguais a nenhuma cópia que fica (algum arquivo mudou ou sumiu desde a busca). Procure de novo pra conferir."
        onDismissed: view.keptBackShown = false
    }

    FolderChooser {
        id: chooser
        objectName: "folderChooser"
        multiple: true
        prompt: "Usar estas pastas"
        onChosen: folders => view.model.roots = folders
    }

    FailureAlert {
        objectName: "duplicatesLeftInPlace"
        // After the copies that changed are told, never on top of it.
        visible: view.leftInPlace !== "" && !view.keptBackShown
        title: view.leftInPlaceTitle
        message: view.leftInPlace
        onDismissed: view.leftInPlace = ""
    }
}
