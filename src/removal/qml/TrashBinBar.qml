import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal

// One line about the user's Trash under a cleaning page's results: what it
// holds, and the confirmed emptying, the only deletion for good. Measures
// the Trash each time it is shown.
Item {
    id: barra
    required property TrashBinModel model
    property bool confirming: false

    readonly property var tamanho: model.size
    readonly property bool medido: tamanho !== undefined && tamanho !== null
    // Entries that measure nothing (empty folders, links, what a mount
    // kept) are still in the Trash.
    readonly property bool temAlgo: medido && (tamanho >= 1 || model.count > 0)
    readonly property string status: {
        if (model.emptying)
            return "Esvaziando…"
        if (model.readOnly)
            return "A Lixeira está só pra leitura: nada foi apagado."
        const liberado = model.lastFreed
        if (liberado !== undefined && liberado !== null && liberado >= 1 && model.leftBehind === 0)
            return Formats.bytes(liberado) + " apagados de vez. Lixeira vazia."
        if (!medido)
            return "Medindo…"
        if (!temAlgo)
            return "Vazia"
        return Formats.bytes(tamanho) + " em " + model.count + " itens, ainda ocupando espaço no disco"
    }

    implicitWidth: 20 + linha.implicitWidth + 20
    implicitHeight: 14 + linha.implicitHeight + 14

    Component.onCompleted: if (visible) model.measure()
    onVisibleChanged: if (visible) model.measure()

    Row {
        id: linha
        x: 20
        y: 14
        width: barra.width - 40
        spacing: 12

        Item {
            width: 26
            height: 26
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                objectName: "trashIcon"
                anchors.centerIn: parent
                name: barra.temAlgo ? "trash.fill" : "trash"
                tamanho: 17
                cor: Theme.suave
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: linha.width - 26 - botao.width - 2 * linha.spacing
            spacing: 1
            Text {
                text: "Lixeira"
                font: Fonts.corpo(13, Font.DemiBold)
                color: Theme.tinta
            }
            Text {
                objectName: "trashStatus"
                width: parent.width
                text: barra.status
                font: Fonts.corpo(12)
                color: Theme.suave
                elide: Text.ElideRight
            }
        }
        Button {
            id: botao
            objectName: "emptyTrash"
            anchors.verticalCenter: parent.verticalCenter
            text: "Esvaziar Lixeira"
            enabled: !barra.model.emptying && barra.temAlgo
            onClicked: barra.confirming = true
        }
    }

    Confirmacao {
        objectName: "trashConfirm"
        visible: barra.confirming
        titulo: "Apagar " + (barra.medido ? Formats.bytes(barra.tamanho) : "") + " de vez?"
        mensagem: "Os " + barra.model.count + " itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer."
        acao: "Esvaziar Lixeira"
        onConfirmado: {
            barra.confirming = false
            Events.eat()
            barra.model.empty()
        }
        onCancelado: {
            barra.confirming = false
            Events.sad()
        }
    }
}
