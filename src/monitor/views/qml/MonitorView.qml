import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Monitor
import Varrelo.Monitor.Sampling

// The monitor's page: header, tabs, the two gauges on the lists' tabs, the
// loading state until the first pass, then the cards, the apps or the dev
// servers. Samples only while it exists; hosts the quit and stop dialogs.
Item {
    id: view
    objectName: "monitorView"
    required property MonitorModel model
    property int tab: 0
    property var toQuit: null
    property bool forcar: false
    property var toStop: null

    function askToQuit(grupo, forced) {
        forcar = forced
        toQuit = grupo
    }

    onTabChanged: model.verServidores = tab === 2
    Component.onCompleted: model.start()
    Component.onDestruction: model.cancelLoop()

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: Words.local("ENTENDER · O MAC AGORA")
        title: "Monitor"
        subtitle: "Clique num card pra ver quem tá consumindo, ao vivo."
    }

    TabsRow {
        id: tabsRow
        y: heading.height
        width: parent.width
        PillTabs {
            objectName: "monitorTabs"
            items: [{ valor: 0, titulo: "Visão geral" }, { valor: 1, titulo: "Apps" },
                    { valor: 2, titulo: "Servidores de dev (" + view.model.servers.count + ")" }]
            selection: view.tab
            onPicked: (valor) => view.tab = valor
        }
    }

    Row {
        id: gauges
        objectName: "monitorGauges"
        visible: view.tab !== 0 && view.model.memory !== undefined
        x: 32
        y: tabsRow.y + tabsRow.height
        width: Math.max(0, Math.min(view.width, 1144) - 64)
        height: visible ? implicitHeight + 14 : 0
        spacing: 28
        readonly property real gaugeWidth: (width - spacing) / 2

        Gauge {
            objectName: "memoryGauge"
            width: gauges.gaugeWidth
            label: "Memória"
            readonly property var g: MonitorCards.memoryGauge(view.model.memory)
            value: g.value
            text: g.text
        }
        Gauge {
            objectName: "cpuGauge"
            width: gauges.gaugeWidth
            label: "Processador"
            readonly property var g: MonitorCards.cpuGauge(view.model.snapshot)
            value: g.value
            text: g.text
        }
    }

    EstadoTransition {
        id: content
        objectName: "monitorContent"
        kind: EstadoTransition.Desfoque
        y: gauges.y + gauges.height
        width: parent.width
        height: parent.height - y
        key: view.model.loaded ? view.tab : -1
        viewComponent: !view.model.loaded ? loading : view.tab === 0 ? overview : view.tab === 1 ? apps : servers
    }

    Component {
        id: loading
        LoadingState { text: Words.local("Lendo o Mac…"); morros: true }
    }
    Component {
        id: overview
        MonitorOverview {
            model: view.model
            vao: 14
            fechar: (grupo, forced) => view.askToQuit(grupo, forced)
        }
    }
    Component {
        id: apps
        AppsList {
            model: view.model
            onFechar: (grupo) => view.askToQuit(grupo, false)
        }
    }
    Component {
        id: servers
        ServersList {
            model: view.model
            onStopRequested: (server) => view.toStop = server
        }
    }

    ConfirmDialog {
        objectName: "quitConfirm"
        visible: view.toQuit !== null
        title: MonitorCards.quitTitle(view.toQuit, view.forcar)
        message: MonitorCards.quitMessage(view.toQuit, view.forcar)
        actionText: MonitorCards.quitAction(view.forcar)
        destructive: view.forcar
        onConfirmed: {
            if (view.toQuit !== null)
                view.model.quit(view.toQuit, view.forcar)
            view.toQuit = null
        }
        onCancelled: view.toQuit = null
    }
    ConfirmDialog {
        objectName: "stopConfirm"
        visible: view.toStop !== null
        title: MonitorCards.stopTitle(view.toStop)
        message: MonitorCards.stopMessage(view.toStop)
        actionText: "Parar servidor"
        onConfirmed: {
            if (view.toStop !== null)
                view.model.stop(view.toStop)
            view.toStop = null
        }
        onCancelled: view.toStop = null
    }

    FailureAlert {
        objectName: "refusalAlert"
        visible: view.model.refusal !== undefined
        title: MonitorCards.refusalTitle(view.model.refusal)
        message: MonitorCards.refusalMessage(view.model.refusal)
        onDismissed: view.model.dismissRefusal()
    }

    component Gauge: Column {
        id: gauge
        property string label
        property real value
        property string text
        spacing: 5
        Item {
            width: parent.width
            height: Math.max(labelText.height, valueText.height)
            PlainText {
                id: labelText
                text: gauge.label
                font: Fonts.corpo(11, Font.Bold)
                color: Theme.tinta
            }
            PlainText {
                id: valueText
                anchors.right: parent.right
                text: gauge.text
                font: Fonts.tabular(Fonts.corpo(11))
                color: Theme.suave
            }
        }
        BarraProgresso {
            width: parent.width
            height: 6
            valor: gauge.value
            cor: MonitorCards.gaugeDanger(gauge.value) ? Theme.danger : Theme.accent
            trilho: Theme.linha
        }
    }
}
