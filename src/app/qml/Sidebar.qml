import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App
import Varrelo.Mascot

// The column the user moves between pages from: brand, search, the module
// rows in their groups, and the disk gauge at the foot.
Item {
    id: sidebar
    required property RootController raiz
    property bool trabalhando: false
    // The brand mascot's mood.
    property int humorMascote: Mascote3D.Normal

    // The gradient, its edge and the texture change only while the texture
    // moves: kept as one texture, a frame of the window only copies it. The
    // first frame draws them directly, without a pass of their own.
    Item {
        id: backdrop
        anchors.fill: parent
        layer.enabled: backdrop.FirstFrame.shown

        GradientShape {
            anchors.fill: parent
            radius: 28
            stops: Theme.lateral
            from: Theme.lateralFrom
            to: Theme.lateralTo
        }

        Rectangle {
            anchors.fill: parent
            radius: 28
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }

        // The dotted texture near the foot, kept inside the panel's corners.
        Item {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 330
            // Nothing to clip before the texture enters.
            layer.enabled: dots.entrada > 0
            layer.effect: RoundedClip { radius: 28 }

            SidebarTexture {
                id: dots
                objectName: "sidebarTexture"
                anchors.fill: parent
                espaco: 5
                trabalhando: sidebar.trabalhando
            }
        }
    }

    // The disk card stays at the panel's foot at every height; where the
    // window is too short for the rows and the card both, the rows scroll
    // above it, cut at the least gap over the card: no row ever lies under
    // it, and a cut row shows there is more (a card scrolled out of a short
    // panel looked like no card at all).
    Flickable {
        id: content
        objectName: "sidebarContent"
        width: parent.width
        height: Math.max(0, disk.y - 12)
        contentWidth: width
        contentHeight: stack.y + stack.height
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "sidebarScroll"
            visible: content.interactive
            // Faint while the rows rest, as a sign that they scroll; full
            // while the column scrolls (or the bar is held), fading back a
            // moment after.
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.45)
                opacity: 0.4
                states: State {
                    name: "active"
                    when: scrollBar.active
                    PropertyChanges { target: scrollBar.contentItem; opacity: 1 }
                }
                transitions: Transition {
                    from: "active"
                    SequentialAnimation {
                        PauseAnimation { duration: 450 }
                        NumberAnimation { property: "opacity"; duration: 200 }
                    }
                }
            }
        }

        Column {
            id: stack
            x: 14
            y: 34
            width: parent.width - 28
            spacing: 2

            SidebarBrand {
                width: parent.width
                // The mood values follow the mascot's own order.
                humor: sidebar.humorMascote
            }

            SidebarSearch {
                objectName: "search"
                width: parent.width
                onClicked: sidebar.raiz.paletteOpen = true
            }
            Item { width: 1; height: 8 - stack.spacing }

            Item {
                id: rows
                width: parent.width
                height: rowsColumn.height

                SidebarChip {
                    objectName: "chip"
                    width: parent.width
                    row: rowsColumn.selectedRow
                    animated: sidebar.raiz.selectionAnimated
                }

                Column {
                    id: rowsColumn
                    width: parent.width
                    spacing: 2
                    property Item selectedRow: null

                    Repeater {
                        model: Modules.sections
                        delegate: Column {
                            id: sectionItem
                            required property var modelData
                            width: rowsColumn.width
                            spacing: 2

                            SidebarHeader {
                                visible: sectionItem.modelData.titulo !== ""
                                title: sectionItem.modelData.titulo
                            }
                            Repeater {
                                model: sectionItem.modelData.modulos
                                delegate: SidebarRow {
                                    id: row
                                    objectName: "row-" + modelData
                                    required property string modelData
                                    width: rowsColumn.width
                                    module: modelData
                                    selo: modelData === "iphone" ? "EM BREVE" : ""
                                    selected: sidebar.raiz.selection === modelData
                                    onSelectedChanged: if (selected) rowsColumn.selectedRow = row
                                    Component.onCompleted: if (selected) rowsColumn.selectedRow = row
                                    onClicked: sidebar.raiz.select(modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SidebarDisk {
        id: disk
        objectName: "disk"
        x: 14
        y: sidebar.height - 14 - height
        width: sidebar.width - 28
        read: () => HomeVolume.read()
    }
}
