import QtQuick
import Varrelo.Design

// The panel a page shows when a cleanup has finished: an orange badge that
// pops, a burst of dots behind it, the bytes freed counting up to `valor`
// with a title on the same line, and an optional detail below. Each time it
// comes on screen it pulses the haptic, replays the pop and the burst, and
// counts from where the counter stands.
Item {
    id: painel
    property real valor: 0
    property string titulo
    property var detalhe: undefined
    property real mostrado: 0
    property bool estouro: false
    property bool reduce: Motion.reduced

    implicitWidth: pilha.implicitWidth
    implicitHeight: pilha.implicitHeight

    Column {
        id: pilha
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Item {
            id: areaDoSelo
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: painel.reduce ? 52 : 160

            Loader {
                active: !painel.reduce
                anchors.fill: parent
                sourceComponent: Estouro {
                    objectName: "burst"
                    ativo: painel.estouro
                    cor: Theme.accent
                }
            }

            Item {
                id: selo
                objectName: "badge"
                width: 52
                height: 52
                anchors.centerIn: parent
                scale: escala.value

                Shadow {
                    alvo: circulo
                    cantos: 26
                    cor: Theme.botao
                    forca: 0.4
                    raio: 12
                    dy: 5
                }
                Rectangle {
                    id: circulo
                    anchors.fill: parent
                    radius: 26
                    color: Theme.botao
                }
                Symbol {
                    anchors.centerIn: parent
                    name: "checkmark"
                    tamanho: 22
                    weight: Font.Bold
                    cor: "white"
                }
            }
        }

        Item {
            id: linhaDoNumero
            anchors.horizontalCenter: parent.horizontalCenter
            width: numero.implicitWidth + 10 + rotulo.implicitWidth
            height: numero.implicitHeight

            BytesSubindo {
                id: numero
                objectName: "number"
                valor: painel.mostrado
                tamanho: 54
            }
            Text {
                id: rotulo
                x: numero.implicitWidth + 10
                anchors.baseline: numero.baseline
                text: painel.titulo
                font: Fonts.titulo(22, Font.DemiBold)
                color: Theme.suave
            }
        }

        Text {
            visible: painel.detalhe !== undefined
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, implicitWidth)
            text: painel.detalhe === undefined ? "" : painel.detalhe
            font: Fonts.corpo(14)
            color: Theme.suave
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The badge's pop: three spring keyframes, each spring retargeted from
    // where the last one left the scale, keeping its velocity.
    SpringFollower {
        id: escala
        response: 0.5
        damping: 1.0
        target: 1
    }
    SequentialAnimation {
        id: pop
        ScriptAction { script: { escala.snap(1); escala.damping = 1.0; escala.target = 0.6 } }
        PauseAnimation { duration: 120 }
        ScriptAction { script: { escala.damping = 0.7; escala.target = 1.18 } }
        PauseAnimation { duration: 250 }
        ScriptAction { script: { escala.damping = 1.0; escala.target = 1.0 } }
    }

    NumberAnimation {
        id: contagem
        target: painel
        property: "mostrado"
        duration: painel.reduce ? 0 : 1300
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
    }

    function aparecer() {
        Haptics.levelChange()
        estouro = !estouro
        contagem.stop()
        contagem.to = valor
        contagem.start()
    }
    onEstouroChanged: pop.restart()
    Component.onCompleted: aparecer()
    onVisibleChanged: if (visible) aparecer()
}
