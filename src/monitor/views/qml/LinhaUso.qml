import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Monitor

// One group in the open card's list: icon, name and detail, its recent use
// as dots, its value, and a bar for its share. A click shows its processes;
// hovering offers to quit it, which the page confirms first.
Item {
    id: row
    property var item
    property bool aberto: false
    // The pointer rests on the list this row is in.
    property bool holding: false
    property string recurso
    signal fechar(var grupo, bool forced)
    signal alternar()

    readonly property bool dentro: hover.hovered
    readonly property var grupo: item ? item.grupo : undefined
    readonly property var entries: grupo ? MonitorCards.menuEntries(grupo) : []
    readonly property bool podeFechar: entries.indexOf("fechar") >= 0

    // The process list unfolds on the shared spring, sliding down from under
    // the main line as it fades in; folding plays it backwards. The rows
    // after this one follow its final height on the same spring, so they move
    // along with it. With reduce motion the row takes its new height at once
    // and the list only fades.
    readonly property real finalHeight: main.height + (aberto ? processList.height : 0)
    // A row comes at its height; only later changes move.
    property bool pronta: false
    Component.onCompleted: pronta = true
    SpringFollower {
        id: altura
        animated: !Motion.reduced && row.pronta
        target: row.finalHeight
    }
    SpringFollower {
        id: fade
        animated: Motion.reduced
        target: row.aberto ? 1 : 0
    }
    readonly property bool showsProcesses: aberto || fade.value > 0 || altura.value > main.height

    implicitHeight: altura.value
    height: implicitHeight

    HoverHandler { id: hover }

    // Held still with the list while shown: the process lines keep their
    // order and their number (one that ended keeps its last line, a newcomer
    // waits), so neither they nor the rows below move under the pointer. A
    // row unfolded under a resting pointer shows the sample's lines.
    HeldRows {
        id: processOrder
        rows: row.item ? row.item.processos : []
        keyOf: p => String(p.pid)
        holding: row.holding && row.showsProcesses
        admitting: false
    }

    Item {
        id: main
        width: parent.width
        height: 26 + 14

        Rectangle {
            objectName: "shareBar"
            visible: row.item !== undefined && row.item.fracao >= 0.08
            width: parent.width * (row.item ? Math.min(1, row.item.fracao) : 0)
            height: parent.height
            radius: 12
            color: Theme.pares[0].fundo
            opacity: row.dentro ? 1 : 0.7
            Behavior on width { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
            Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
        }

        Row {
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            IconeGrupo {
                anchors.verticalCenter: parent.verticalCenter
                grupo: row.grupo
                tamanho: 26
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - 26 - 46 - 76 - 6 - 4 * 10)
                spacing: 1
                PlainText {
                    width: parent.width
                    text: row.grupo ? Formats.outside(row.grupo.name) : ""
                    elide: Text.ElideRight
                    font: Fonts.corpo(13, Font.DemiBold)
                    color: Theme.tinta
                }
                PlainText {
                    objectName: "usageDetail"
                    width: parent.width
                    text: row.item ? row.item.detalhe : ""
                    elide: Text.ElideRight
                    font: Fonts.corpo(11)
                    color: Theme.suave
                }
            }
            Item { width: 6; height: 1 }
            MiniHistoria {
                anchors.verticalCenter: parent.verticalCenter
                width: 46
                height: 20
                valores: row.item ? row.item.historia : []
                cor: Theme.accent
                Accessible.ignored: true
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 76
                height: valueText.height
                // The figure changes with its detail line, in the same frame:
                // a roll would show the last sample's digits beside the new
                // detail, and for as long as a loaded machine takes to draw
                // its next frame.
                TextoRolando {
                    id: valueText
                    objectName: "usageFigure"
                    anchors.right: parent.right
                    texto: row.item ? row.item.texto : ""
                    fonte: Fonts.corpo(13, Font.DemiBold)
                    animated: false
                }
            }
        }

        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: row.alternar()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: if (row.entries.length > 0) menu.popup()
        }

        Button {
            objectName: "quitButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            ControlSize.size: ControlSize.Small
            visible: opacity > 0
            opacity: row.dentro && row.podeFechar ? 1 : 0
            scale: 0.9 + 0.1 * opacity
            transformOrigin: Item.Right
            Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
            text: row.grupo ? MonitorCards.quitButtonTitle(row.grupo) : ""
            onClicked: row.fechar(row.grupo, false)
        }
    }

    Item {
        id: processClip
        y: main.height
        width: parent.width
        height: Math.max(0, row.height - main.height)
        visible: row.showsProcesses
        clip: true

        Column {
            id: processList
            objectName: "processList"
            y: Math.min(0, processClip.height - height)
            opacity: Motion.reduced ? fade.value : Math.min(1, processClip.height / Math.max(1, height))
            x: 46
            width: parent.width - 46 - 10
            topPadding: 6
            bottomPadding: 6
            spacing: 3
            Repeater {
                model: row.showsProcesses ? processOrder.shown.map(k => processOrder.known[k]).filter(p => p !== undefined) : []
                Item {
                    required property var modelData
                    width: processList.width
                    height: nome.height
                    PlainText {
                        id: nome
                        width: Math.min(implicitWidth, parent.width - pid.width - valor.width - 24)
                        text: Formats.outside(modelData.nome)
                        elide: Text.ElideMiddle
                        font: Fonts.corpo(11)
                        color: Theme.suave
                    }
                    PlainText {
                        id: pid
                        x: nome.width + 8
                        anchors.baseline: nome.baseline
                        text: "pid " + modelData.pid
                        font.family: "monospace"
                        font.pixelSize: 10
                        color: Theme.withAlpha(Theme.suave, 0.7)
                    }
                    PlainText {
                        id: valor
                        anchors.right: parent.right
                        text: modelData.texto
                        font: Fonts.tabular(Fonts.corpo(11))
                        color: Theme.suave
                    }
                }
            }
        }
    }

    Menu {
        id: menu
        MenuItem {
            text: row.grupo ? MonitorCards.quitButtonTitle(row.grupo) : ""
            visible: row.entries.indexOf("fechar") >= 0
            height: visible ? implicitHeight : 0
            onTriggered: row.fechar(row.grupo, false)
        }
        MenuItem {
            text: "Forçar encerramento…"
            destructive: true
            visible: row.entries.indexOf("forcar") >= 0
            height: visible ? implicitHeight : 0
            onTriggered: row.fechar(row.grupo, true)
        }
        MenuItem {
            text: Words.local("Mostrar no Finder")
            visible: row.entries.indexOf("revelar") >= 0
            height: visible ? implicitHeight : 0
            onTriggered: Reveal.inFileManager(row.grupo.appURL)
        }
    }
}
