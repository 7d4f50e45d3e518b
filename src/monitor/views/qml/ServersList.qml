import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// The dev-server tab: the user's processes listening on TCP ports, idle
// ones first; stopping goes through the page's confirmation.
Item {
    id: list
    required property MonitorModel model
    signal stopRequested(var server)

    readonly property KeyedList servers: model.servers
    readonly property int destaque: {
        void servers.revision
        return MonitorCards.highlightedPid(servers)
    }

    // A row never moves under a resting pointer; a server that left keeps
    // its row meanwhile.
    HeldRows {
        id: order
        objectName: "heldRows"
        rows: {
            void list.servers.revision
            return list.servers.first(list.servers.count)
        }
        holding: serversHover.hovered
    }

    Placeholder {
        objectName: "serversEmpty"
        visible: list.servers.count === 0
        anchors.fill: parent
        symbol: "server.rack"
        text: "Nenhum servidor de desenvolvimento rodando agora."
    }

    Flickable {
        visible: list.servers.count > 0
        anchors.fill: parent
        contentHeight: card.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Item {
            id: card
            x: 32
            width: Math.max(0, Math.min(list.width, 1144) - 64)
            height: column.height
            CardBackground {}
            Column {
                id: column
                width: parent.width
                Item {
                    width: parent.width
                    height: 28 + heading.height
                    Row {
                        id: heading
                        x: 18
                        y: 14
                        spacing: 10
                        IconTile { symbol: "folder"; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Projetos"
                            font: Fonts.titulo(15, Font.DemiBold)
                            color: Theme.tinta
                        }
                    }
                    PlainText {
                        objectName: "serversSummary"
                        anchors.right: parent.right
                        anchors.rightMargin: 18
                        anchors.verticalCenter: heading.verticalCenter
                        text: {
                            void list.servers.revision
                            return MonitorCards.serversSummary(list.servers)
                        }
                        font: Fonts.corpo(12)
                        color: Theme.suave
                    }
                }
                Column {
                    width: parent.width
                    bottomPadding: 6
                    HoverHandler {
                        id: serversHover
                    }
                    Repeater {
                        // Keyed by pid: a row keeps its hover and its button
                        // while servers come and go around it.
                        model: KeyedRows {
                            keys: order.shown
                        }
                        Column {
                            required property int index
                            required property string key
                            readonly property var server: order.known[key]
                            width: column.width
                            RowDivider {
                                visible: index > 0
                                width: parent.width
                                inset: 96
                            }
                            ServerRow {
                                width: parent.width
                                server: parent.server
                                highlight: parent.server.process.pid === list.destaque
                                onStopRequested: list.stopRequested(parent.server)
                            }
                        }
                    }
                }
            }
        }
    }
}
