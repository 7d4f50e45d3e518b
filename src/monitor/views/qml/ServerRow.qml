import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor

// One development server: its port, project and how long it has run, its
// memory, its folder, and either "trabalhando" or a stop button.
Item {
    id: row
    property var server
    property bool highlight: false
    signal stopRequested()

    readonly property var linha: MonitorCards.serverRow(server)
    height: 58

    LinhaHover {}

    Row {
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(52, port.implicitWidth + 16)
            height: port.implicitHeight + 8
            radius: height / 2
            color: Theme.pares[0].fundo
            PlainText {
                id: port
                objectName: "portBadge"
                anchors.centerIn: parent
                text: row.linha.port
                font: Fonts.tabular(Fonts.corpo(12, Font.DemiBold))
                color: Theme.marcaTexto
            }
            HoverHandler { id: badgeHover }
            ToolTip.visible: badgeHover.hovered && row.linha.ports !== ""
            ToolTip.text: row.linha.ports
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - badge.width - memory.width - (reveal.visible ? reveal.width + 14 : 0) - state.width - 4 * 14)
            spacing: 2
            PlainText {
                width: parent.width
                text: row.server ? Formats.outside(row.server.project) : ""
                elide: Text.ElideRight
                font: Fonts.corpo(13, Font.DemiBold)
                color: Theme.tinta
            }
            PlainText {
                objectName: "serverDetail"
                width: parent.width
                text: row.linha.detalhe
                elide: Text.ElideRight
                font: Fonts.corpo(12)
                color: Theme.suave
            }
            HoverHandler { id: textHover }
            ToolTip.visible: textHover.hovered && row.server !== undefined && row.server.command !== ""
            ToolTip.delay: 600
            ToolTip.text: row.server ? Formats.outside(row.server.command) : ""
        }
        PlainText {
            id: memory
            anchors.verticalCenter: parent.verticalCenter
            text: row.linha.memoria
            font: Fonts.tabular(Fonts.corpo(13, Font.DemiBold))
            color: Theme.tinta
        }
        RevealButton {
            id: reveal
            objectName: "serverFolder"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.server !== undefined && row.server.folder !== undefined
            // The presenter's file address, built from the folder's bytes.
            url: visible ? row.server.folder : ""
        }
        Item {
            id: state
            anchors.verticalCenter: parent.verticalCenter
            width: row.linha.trabalhando ? working.width : stop.implicitWidth
            height: row.linha.trabalhando ? working.height : stop.implicitHeight
            Rectangle {
                id: working
                objectName: "working"
                visible: row.linha.trabalhando
                width: workingRow.implicitWidth + 20
                height: workingRow.implicitHeight + 10
                radius: height / 2
                color: Theme.withAlpha(Theme.ok, 0.15)
                Row {
                    id: workingRow
                    anchors.centerIn: parent
                    spacing: 4
                    Symbol { name: "bolt.fill"; pointSize: 11; color: Theme.ok; anchors.verticalCenter: parent.verticalCenter }
                    PlainText { text: "trabalhando"; font: Fonts.corpo(12, Font.Medium); color: Theme.ok }
                }
            }
            Loader {
                id: stop
                visible: !row.linha.trabalhando
                active: visible
                ControlSize.size: ControlSize.Small
                sourceComponent: row.highlight ? primaryStop : plainStop
            }
        }
    }

    Component {
        id: primaryStop
        PrimaryButton {
            objectName: "stopButton"
            text: "Parar…"
            fillColor: Theme.botao
            onClicked: row.stopRequested()
        }
    }
    Component {
        id: plainStop
        Button {
            objectName: "stopButton"
            text: "Parar…"
            onClicked: row.stopRequested()
        }
    }
}
