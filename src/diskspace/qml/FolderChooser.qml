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
    signal chosen(var picked)

    property string current: startFolder
    property var ticked: []
    // Read again whenever the chooser opens or moves: folders come and go.
    // The listing runs off the GUI thread; until it is in, the list shows
    // that it is loading.
    property var folders: []
    property bool loading: false
    onCurrentChanged: if (visible) reload()

    function reload() {
        folders = []
        loading = true
        FolderListing.request(current)
    }

    Connections {
        target: FolderListing
        function onListed(folder, found) {
            if (!chooser.loading || folder !== chooser.current)
                return
            chooser.folders = found
            chooser.loading = false
        }
    }

    function openFolder(folder) {
        current = folder
        if (!multiple)
            ticked = []
    }
    function toggle(folder) {
        const i = ticked.indexOf(folder)
        if (i >= 0)
            ticked = ticked.filter(f => f !== folder)
        else
            ticked = multiple ? ticked.concat([folder]) : [folder]
    }
    function confirm() {
        const picked = ticked.length > 0 ? ticked : [current]
        close()
        chosen(picked)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        current = startFolder
        reload()
        ticked = []
    }

    Overlay.modal: Rectangle { color: Theme.withAlpha("#1A120A", Theme.escuro ? 0.5 : 0.28) }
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
                    enabled: chooser.current !== "/"
                    onClicked: chooser.openFolder(FolderListing.parentOf(chooser.current))
                }
                PlainText {
                    objectName: "chooserPath"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36
                    text: Formats.outside(FolderListing.shown(chooser.current))
                    font: Fonts.corpo(13, Font.DemiBold)
                    color: Theme.tinta
                    elide: Text.ElideLeft
                }
            }

            Item {
                width: parent.width
                height: 460 - 20 - 36 - 12 - 12 - 44 - 20

                ListView {
                    id: folderList
                    objectName: "chooserFolders"
                    anchors.fill: parent
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: chooser.folders
                    ScrollBar.vertical: ScrollBar {}

                    delegate: Item {
                        id: entry
                        required property string modelData
                        required property int index
                        readonly property bool isTicked: chooser.ticked.indexOf(modelData) >= 0
                        objectName: "chooserFolder-" + FolderListing.nameOf(modelData)
                        width: folderList.width
                        height: 34

                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: entry.isTicked ? Theme.withAlpha(Theme.accent, 0.18) : "transparent"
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
                            PlainText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Formats.outside(FolderListing.nameOf(entry.modelData))
                                font: Fonts.corpo(13)
                                color: Theme.tinta
                            }
                        }
                        // An exclusive grab: a passive one lets the press go on
                        // to the handlers of the page under the chooser.
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: chooser.toggle(entry.modelData)
                            onDoubleTapped: chooser.openFolder(entry.modelData)
                        }
                    }
                }

                Spinner {
                    objectName: "chooserLoading"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: chooser.loading
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 10
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chooser.multiple && chooser.ticked.length > 0
                    text: chooser.ticked.map(f => Formats.outside(FolderListing.nameOf(f))).join(", ")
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
                    onClicked: chooser.confirm()
                }
            }
        }
    }
}
