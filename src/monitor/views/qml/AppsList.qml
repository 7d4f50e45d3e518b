import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// The apps tab: the 80 groups that use the most memory with their totals,
// each unfolding into its first 15 processes. "Fechar" asks the page to
// confirm a normal quit.
Item {
    id: list
    required property MonitorModel model
    signal fechar(var grupo)
    // Ids of the unfolded groups.
    property var abertos: []

    function alternar(id) {
        const i = abertos.indexOf(id)
        const next = abertos.slice()
        if (i >= 0)
            next.splice(i, 1)
        else
            next.push(id)
        abertos = next
    }

    // A row never moves under a resting pointer; a group that left keeps
    // its row meanwhile.
    HeldRows {
        id: order
        objectName: "heldRows"
        rows: {
            void list.model.groups.revision
            return list.model.groups.first(list.model.groups.count)
        }
        holding: listHover.hovered
    }

    Item {
        id: card
        x: 32
        width: Math.max(0, Math.min(list.width, 1144) - 64)
        height: list.height - 32
        CardBackground {}
        ListView {
            id: view
            objectName: "appsList"
            anchors.fill: parent
            anchors.margins: 10
            clip: true
            // Rows keyed by group: a row keeps its delegate, scroll and clicks
            // while groups come, go and reorder around it.
            model: KeyedRows {
                keys: order.shown
            }
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            HoverHandler {
                id: listHover
            }
            delegate: Column {
                id: entry
                required property string key
                readonly property var grupo: order.known[key]
                readonly property var linha: MonitorCards.appRow(grupo)
                readonly property bool aberto: list.abertos.indexOf(grupo.id) >= 0
                width: view.width

                Item {
                    width: parent.width
                    height: 40
                    LinhaHover {}
                    Row {
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            pointSize: 10
                            color: Theme.suave
                            rotation: entry.aberto ? 90 : 0
                            Behavior on rotation { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
                        }
                        Item {
                            width: 22
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                            AppIcon {
                                visible: entry.grupo.appURL !== undefined
                                anchors.fill: parent
                                url: visible ? entry.grupo.appURL : ""
                                size: 22
                            }
                            Symbol {
                                visible: entry.grupo.appURL === undefined
                                anchors.centerIn: parent
                                name: entry.grupo.id === "system" ? "gearshape.2"
                                    : entry.grupo.id === "others" ? "person.2" : "terminal"
                                color: Theme.suave
                            }
                        }
                        PlainText {
                            id: name
                            objectName: "appName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - 22 - 10 - count.implicitWidth - 70 - 90 - 52 - 7 * 10 - 14)
                            text: Formats.outside(entry.grupo.name)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Fonts.corpo(13)
                            color: Theme.tinta
                        }
                        PlainText {
                            id: count
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.linha.processos
                            font: Fonts.corpo(11)
                            color: Theme.suave
                        }
                        Item {
                            width: Math.max(0, parent.width - 14 - 22 - name.width - count.width - 70 - 90 - 52 - 7 * 10)
                            height: 1
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 70
                            horizontalAlignment: Text.AlignRight
                            text: entry.linha.cpu
                            font: Fonts.tabular(Fonts.corpo(13))
                            color: entry.linha.cpuHigh ? Theme.danger : Theme.suave
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            objectName: "appMemory"
                            width: 90
                            horizontalAlignment: Text.AlignRight
                            text: entry.linha.memoria
                            font: Fonts.tabular(Fonts.corpo(13, Font.Bold))
                            color: entry.linha.memoryHigh ? Theme.danger : Theme.tinta
                        }
                        Item {
                            width: 52
                            height: 1
                            anchors.verticalCenter: parent.verticalCenter
                            Button {
                                objectName: "quitApp"
                                visible: entry.grupo.canQuit === true
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                ControlSize.size: ControlSize.Small
                                // The slot's width, so the button never covers the memory figure.
                                width: parent.width
                                leftPadding: Math.max(4, (width - contentItem.implicitWidth) / 2)
                                rightPadding: leftPadding
                                text: "Fechar"
                                onClicked: list.fechar(entry.grupo)
                            }
                        }
                    }
                    TapHandler { onTapped: list.alternar(entry.grupo.id) }
                }

                Column {
                    visible: entry.aberto
                    x: 56
                    width: parent.width - 56 - 12 - 52 - 10
                    bottomPadding: 6
                    spacing: 4
                    Repeater {
                        model: entry.aberto ? entry.linha.children : []
                        Row {
                            required property var modelData
                            width: parent.width
                            spacing: 8
                            PlainText {
                                id: procName
                                width: Math.min(implicitWidth, parent.width - procPid.implicitWidth - 60 - 80 - 32)
                                text: modelData.nome
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font: Fonts.corpo(11)
                                color: Theme.tinta
                            }
                            PlainText {
                                id: procPid
                                anchors.baseline: procName.baseline
                                text: modelData.pidText
                                font.family: "monospace"
                                font.pixelSize: 10
                                color: Theme.withAlpha(Theme.suave, 0.7)
                            }
                            Item { width: Math.max(0, parent.width - procName.width - procPid.width - 60 - 80 - 32); height: 1 }
                            PlainText { width: 60; horizontalAlignment: Text.AlignRight; text: modelData.cpu; font: Fonts.tabular(Fonts.corpo(11)); color: Theme.suave }
                            PlainText { width: 80; horizontalAlignment: Text.AlignRight; text: modelData.memoria; font: Fonts.tabular(Fonts.corpo(11)); color: Theme.suave }
                        }
                    }
                    PlainText {
                        visible: entry.linha.remainderText !== ""
                        text: entry.linha.remainderText
                        font: Fonts.corpo(10)
                        color: Theme.suave
                    }
                }
            }
        }
    }
}
