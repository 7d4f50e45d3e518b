import QtQuick
import Varrelo.Design

// The panel a page shows when a cleanup has finished: an orange badge that
// pops, a burst of dots behind it, the bytes freed counting up to `valor`
// with a title on the same line, and an optional detail below. Each time it
// comes on screen it pulses the haptic, replays the pop and the burst, and
// counts from where the counter stands.
Item {
    id: panel
    property real valor: 0
    property string titulo
    property var detalhe: undefined
    // The badge's mark and colour: a warning in place of the check mark when
    // not everything went.
    property string symbol: "checkmark"
    property color badgeColor: Theme.botao
    property real mostrado: 0
    property bool estouro: false
    property bool reduce: Motion.reduced

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight

    Column {
        id: stack
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Item {
            id: badgeArea
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: panel.reduce ? 52 : 160

            Loader {
                active: !panel.reduce
                anchors.fill: parent
                sourceComponent: Estouro {
                    objectName: "burst"
                    ativo: panel.estouro
                    cor: Theme.accent
                }
            }

            Item {
                id: badge
                objectName: "badge"
                width: 52
                height: 52
                anchors.centerIn: parent
                scale: scaler.value

                Shadow {
                    target: circle
                    cornerRadius: 26
                    color: panel.badgeColor
                    strength: 0.4
                    blur: 12
                    dy: 5
                }
                Rectangle {
                    id: circle
                    anchors.fill: parent
                    radius: 26
                    color: panel.badgeColor
                }
                Symbol {
                    objectName: "badgeMark"
                    anchors.centerIn: parent
                    name: panel.symbol
                    pointSize: 22
                    weight: Font.Bold
                    color: "white"
                }
            }
        }

        Item {
            id: numberRow
            anchors.horizontalCenter: parent.horizontalCenter
            width: number.implicitWidth + 10 + labelText.implicitWidth
            height: number.implicitHeight

            BytesSubindo {
                id: number
                objectName: "number"
                valor: panel.mostrado
                tamanho: 54
            }
            PlainText {
                id: labelText
                x: number.implicitWidth + 10
                anchors.baseline: number.baseline
                text: panel.titulo
                font: Fonts.titulo(22, Font.DemiBold)
                color: Theme.suave
            }
        }

        PlainText {
            visible: panel.detalhe !== undefined
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, implicitWidth)
            text: panel.detalhe === undefined ? "" : panel.detalhe
            font: Fonts.corpo(14)
            color: Theme.suave
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The badge's pop: three spring keyframes, each spring retargeted from
    // where the last one left the scale, keeping its velocity.
    SpringFollower {
        id: scaler
        response: 0.5
        damping: 1.0
        target: 1
    }
    SequentialAnimation {
        id: pop
        ScriptAction { script: { scaler.snap(1); scaler.damping = 1.0; scaler.target = 0.6 } }
        PauseAnimation { duration: 120 }
        ScriptAction { script: { scaler.damping = 0.7; scaler.target = 1.18 } }
        PauseAnimation { duration: 250 }
        ScriptAction { script: { scaler.damping = 1.0; scaler.target = 1.0 } }
    }

    NumberAnimation {
        id: counter
        target: panel
        property: "mostrado"
        duration: panel.reduce ? 0 : 1300
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
    }

    function playEntrance() {
        Haptics.levelChange()
        estouro = !estouro
        counter.stop()
        counter.to = valor
        counter.start()
    }
    onEstouroChanged: pop.restart()
    Component.onCompleted: playEntrance()
    onVisibleChanged: if (visible) playEntrance()
}
