import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.DiskSpace

// Chooses folders inside the window, in place of a system open panel: the
// folders of one folder, entered with a double click; a click ticks one
// (several when `multiple`). The prompt button reports the ticked folders,
// or the folder shown when none is ticked; cancelling reports nothing.
Popup {
    id: chooser
    property bool multiple: false
    property string prompt
    property string startFolder: FolderListing.home()
    signal chosen(var folders)

    property string atual: startFolder
    property var marcadas: []
    // Read again whenever the chooser opens or moves: folders come and go.
    property var pastas: []
    onAtualChanged: pastas = FolderListing.subfolders(atual)

    function entrar(folder) {
        atual = folder
        if (!multiple)
            marcadas = []
    }
    function marcar(folder) {
        const i = marcadas.indexOf(folder)
        if (i >= 0)
            marcadas = marcadas.filter(f => f !== folder)
        else
            marcadas = multiple ? marcadas.concat([folder]) : [folder]
    }
    function confirmar() {
        const escolhidas = marcadas.length > 0 ? marcadas : [atual]
        close()
        chosen(escolhidas)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        atual = startFolder
        pastas = FolderListing.subfolders(atual)
        marcadas = []
    }

    Overlay.modal: Rectangle { color: Theme.alfa("#1A120A", Theme.escuro ? 0.5 : 0.28) }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quickMs; easing: Motion.quick }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Motion.springMs; easing: Motion.spring }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Motion.quickMs; easing: Motion.quick }
    }
    background: null

    contentItem: Item {
        implicitWidth: 520
        implicitHeight: 460

        CardBackground {}

        Column {
            x: 24
            y: 20
            width: parent.width - 48
            spacing: 12

            Row {
                width: parent.width
                spacing: 8
                IconButton {
                    objectName: "chooserUp"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.left"
                    enabled: chooser.atual !== "/"
                    onClicked: chooser.entrar(FolderListing.parentOf(chooser.atual))
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36
                    text: chooser.atual
                    font: Fonts.corpo(13, Font.DemiBold)
                    color: Theme.tinta
                    elide: Text.ElideLeft
                }
            }

            ListView {
                id: folders
                objectName: "chooserFolders"
                width: parent.width
                height: 460 - 20 - 36 - 12 - 12 - 44 - 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: chooser.pastas
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: entry
                    required property string modelData
                    required property int index
                    readonly property bool marcada: chooser.marcadas.indexOf(modelData) >= 0
                    objectName: "chooserFolder-" + FolderListing.nameOf(modelData)
                    width: folders.width
                    height: 34

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: entry.marcada ? Theme.alfa(Theme.accent, 0.18) : "transparent"
                    }
                    LinhaHover {}
                    Row {
                        x: 10
                        height: parent.height
                        spacing: 10
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "folder.fill"
                            color: Theme.suave
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: FolderListing.nameOf(entry.modelData)
                            font: Fonts.corpo(13)
                            color: Theme.tinta
                        }
                    }
                    TapHandler {
                        onTapped: chooser.marcar(entry.modelData)
                        onDoubleTapped: chooser.entrar(entry.modelData)
                    }
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chooser.multiple && chooser.marcadas.length > 0
                    text: chooser.marcadas.map(f => FolderListing.nameOf(f)).join(", ")
                    font: Fonts.corpo(12)
                    color: Theme.suave
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, 240)
                }
                Button {
                    objectName: "chooserCancel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Cancelar"
                    onClicked: chooser.close()
                }
                PrimaryButton {
                    objectName: "chooserPrompt"
                    anchors.verticalCenter: parent.verticalCenter
                    text: chooser.prompt
                    fillColor: Theme.botao
                    onClicked: chooser.confirmar()
                }
            }
        }
    }
}
