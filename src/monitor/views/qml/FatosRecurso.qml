import QtQuick
import Varrelo.Design
import Varrelo.Monitor

// A few figures about the resource from the latest sample, under per-core
// bars, the memory breakdown or the disk's fill.
Column {
    id: facts
    property string recurso
    property var s
    property var t
    spacing: 12

    readonly property var nucleos: s && recurso === "cpu" ? s.nucleos : []

    Column {
        objectName: "nucleos"
        visible: facts.nucleos.length > 0
        width: parent.width
        spacing: 6
        PlainText {
            text: "Núcleos"
            font: Fonts.corpo(12)
            color: Theme.suave
        }
        Row {
            id: cores
            width: parent.width
            height: 34
            spacing: 4
            readonly property real barWidth: (width - spacing * Math.max(0, facts.nucleos.length - 1)) / Math.max(1, facts.nucleos.length)
            Repeater {
                model: facts.nucleos.length
                Item {
                    required property int index
                    width: cores.barWidth
                    height: cores.height
                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        color: Theme.linha
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: MonitorCards.coreBarHeight(facts.nucleos[index] ?? 0, parent.height)
                        radius: 3
                        color: Theme.accent
                        Behavior on height { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                    }
                }
            }
        }
    }

    Column {
        objectName: "memoria"
        visible: facts.recurso === "memoria" && facts.s !== undefined
        width: parent.width
        spacing: 8
        readonly property var parts: facts.s ? MonitorCards.memoryParts(facts.s) : []
        readonly property var cores: [Theme.accent, Theme.pares[1].texto, Theme.pares[2].texto, Theme.pares[3].texto]

        Row {
            id: memoryBar
            width: parent.width
            height: 8
            spacing: 2
            Repeater {
                model: parent.parent.parts.length
                Rectangle {
                    required property int index
                    height: 8
                    radius: 4
                    color: memoryBar.parent.cores[index]
                    width: MonitorCards.capsuleWidth(memoryBar.width, memoryBar.parent.parts[index].bytes, facts.s ? facts.s.memTotal : 1)
                    Behavior on width { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                }
            }
            Rectangle {
                height: 8
                radius: 4
                color: Theme.linha
                width: {
                    const parts = memoryBar.parent.parts
                    let used = 0
                    for (let i = 0; i < parts.length; ++i)
                        used += MonitorCards.capsuleWidth(memoryBar.width, parts[i].bytes, facts.s ? facts.s.memTotal : 1) + memoryBar.spacing
                    return Math.max(0, memoryBar.width - used)
                }
            }
        }
        Row {
            spacing: 12
            Repeater {
                model: parent.parent.parts.length
                Row {
                    required property int index
                    readonly property var part: memoryBar.parent.parts[index]
                    spacing: 4
                    Rectangle {
                        y: 3
                        width: 7
                        height: 7
                        radius: 3.5
                        color: memoryBar.parent.cores[index]
                    }
                    Column {
                        PlainText { text: parent.parent.part.label; font: Fonts.corpo(10); color: Theme.suave }
                        PlainText { text: parent.parent.part.texto; font: Fonts.tabular(Fonts.corpo(10, Font.DemiBold)); color: Theme.tinta }
                    }
                }
            }
        }
    }

    BarraProgresso {
        objectName: "discoBar"
        visible: facts.recurso === "disco" && facts.s !== undefined
        width: parent.width
        height: 6
        valor: facts.s ? 1 - facts.s.diskFree / (facts.s.diskTotal < 2 ? 1 : facts.s.diskTotal) : 0
    }

    Column {
        id: rows
        width: parent.width
        spacing: 6
        readonly property var lista: MonitorCards.factsFor(facts.recurso, facts.s, facts.t)
        // By count, so the same rows stay and their digits roll.
        Repeater {
            model: rows.lista.length
            Item {
                required property int index
                readonly property var fact: rows.lista[index] ?? { label: "", value: "" }
                width: facts.width
                height: value.height
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.fact.label
                    font: Fonts.corpo(12)
                    color: Theme.suave
                }
                TextoRolando {
                    id: value
                    anchors.right: parent.right
                    texto: parent.fact.value
                    fonte: Fonts.corpo(12, Font.DemiBold)
                }
            }
        }
    }
}
