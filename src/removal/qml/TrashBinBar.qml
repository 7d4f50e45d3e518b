import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal

// One line about the user's Trash under a cleaning page's results: what it
// holds, and the confirmed emptying, the only deletion for good. Measures
// the Trash each time it is shown.
Item {
    id: bar
    required property TrashBinModel model
    property bool confirming: false

    readonly property var tamanho: model.size
    readonly property bool medido: tamanho !== undefined && tamanho !== null
    // Entries that measure nothing (empty folders, links, FIFOs, what an
    // emptying kept) are still in the Trash: it is empty only without any,
    // and they can be emptied.
    readonly property bool holdsBytes: medido && tamanho >= 1
    readonly property bool hasAnything: holdsBytes || (medido && model.count > 0)
    // What an emptying would delete: bytes, or an entry it does not keep.
    readonly property int going: Math.max(0, model.count - model.keptCount)
    readonly property bool canEmpty: holdsBytes || going > 0
    readonly property string status: {
        if (model.emptying)
            return "Esvaziando…"
        if (!model.usable)
            return model.problem
        if (model.readOnly)
            return "A Lixeira está só pra leitura: nada foi apagado."
        if (model.unjournaled !== "")
            return model.unjournaled
        const liberado = model.lastFreed
        if (liberado !== undefined && liberado !== null && liberado >= 1 && model.leftBehind === 0)
            return Formats.bytes(liberado) + " apagados de vez. Lixeira vazia."
        if (!medido)
            return "Medindo…"
        // All that is left is what an emptying keeps: which, and why.
        if (model.keptCount > 0 && model.keptCount === model.count)
            return model.keptText
        if (!hasAnything)
            return "Vazia"
        if (!holdsBytes)
            return Formats.bytes(tamanho) + " em " + model.count + " itens"
        return Formats.bytes(tamanho) + " em " + model.count + " itens, ainda ocupando espaço no disco"
    }
    // Other disks whose Trash is there but may not be used, each named, and
    // the entries an emptying keeps when the status does not name them.
    readonly property string otherDisks: {
        const lines = model.diskProblems.slice()
        if (model.keptText !== "" && status !== model.keptText)
            lines.push(model.keptText)
        return lines.join(" ")
    }

    implicitWidth: 20 + row.implicitWidth + 20
    implicitHeight: 14 + row.implicitHeight + 14

    Component.onCompleted: if (visible) model.measure()
    onVisibleChanged: if (visible) model.measure()

    Row {
        id: row
        x: 20
        y: 14
        width: bar.width - 40
        spacing: 12

        Item {
            width: 26
            height: 26
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                objectName: "trashIcon"
                anchors.centerIn: parent
                name: bar.hasAnything ? "trash.fill" : "trash"
                pointSize: 17
                color: Theme.suave
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 26 - button.width - 2 * row.spacing
            spacing: 1
            PlainText {
                text: "Lixeira"
                font: Fonts.corpo(13, Font.DemiBold)
                color: Theme.tinta
            }
            PlainText {
                objectName: "trashStatus"
                width: parent.width
                text: bar.status
                // Entries' names come from the disk: never markup.
                textFormat: Text.PlainText
                font: Fonts.corpo(12)
                color: Theme.suave
                // A reason is read whole, never cut.
                wrapMode: Text.Wrap
            }
            PlainText {
                objectName: "otherDisksStatus"
                width: parent.width
                visible: text !== ""
                text: bar.otherDisks
                textFormat: Text.PlainText
                font: Fonts.corpo(12)
                color: Theme.suave
                wrapMode: Text.Wrap
            }
        }
        Button {
            id: button
            objectName: "emptyTrash"
            anchors.verticalCenter: parent.verticalCenter
            text: "Esvaziar Lixeira"
            enabled: !bar.model.emptying && bar.model.usable && bar.canEmpty
            onClicked: bar.confirming = true
        }
    }

    ConfirmDialog {
        objectName: "trashConfirm"
        visible: bar.confirming
        // Entries that measure nothing are counted, not weighed.
        // Only what will go, and which entries stay.
        title: "Apagar " + (bar.holdsBytes ? Formats.bytes(bar.tamanho) : bar.going + " itens") + " de vez?"
        message: "Os " + bar.going + " itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer."
                 + (bar.model.keptText !== "" ? " " + bar.model.keptText : "")
        actionText: "Esvaziar Lixeira"
        onConfirmed: {
            bar.confirming = false
            Events.eat()
            bar.model.empty()
        }
        onCancelled: {
            bar.confirming = false
            Events.sad()
        }
    }
}
