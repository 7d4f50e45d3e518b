import QtQuick
import Varrelo.Design

// What a page shows when there is nothing to show yet, or nothing was
// found: a bouncing symbol, an optional title, a sentence and an optional
// action, over the dotted hills when `morros` is on. Enters with the first
// staggered slot; swap it with EstadoTransition for the state transition.
Item {
    id: estado
    property string symbol
    property string title: ""
    property string text
    property var tint: undefined
    property bool morros: false
    default property alias action: conteudoAcao.data

    implicitWidth: pilha.implicitWidth + 80
    implicitHeight: pilha.implicitHeight + 80 + (morros ? 90 : 0)

    Loader {
        active: estado.morros
        anchors.bottom: parent.bottom
        width: parent.width
        height: 210
        sourceComponent: Item {
            layer.enabled: true
            layer.effect: RoundedClip { raio: 28 }
            Halftone {
                anchors.fill: parent
                espaco: 6
                soDireita: false
                onda: false
                interativo: true
            }
        }
    }

    Item {
        id: area
        x: 40
        y: 40
        width: Math.max(0, estado.width - 80)
        height: Math.max(0, estado.height - 80 - (estado.morros ? 90 : 0))

        Column {
            id: pilha
            anchors.centerIn: parent
            width: Math.min(area.width, Math.max(icone.width, textos.width, acao.width))
            spacing: 14

            Symbol {
                id: icone
                anchors.horizontalCenter: parent.horizontalCenter
                name: estado.symbol
                tamanho: 30
                cor: estado.tint === undefined ? Theme.accent : estado.tint
                transformOrigin: Item.Bottom

                SequentialAnimation {
                    id: pulo
                    NumberAnimation { target: icone; property: "scale"; to: 0.82; duration: 110; easing.type: Easing.OutQuad }
                    NumberAnimation { target: icone; property: "scale"; to: 1.0; duration: Motion.popMs; easing: Motion.pop }
                }
                Component.onCompleted: pulo.start()
            }

            Column {
                id: textos
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(area.width, Math.max(titulo.visible ? titulo.implicitWidth : 0, Math.min(420, frase.implicitWidth)))
                spacing: 8

                Text {
                    id: titulo
                    visible: estado.title !== ""
                    width: parent.width
                    text: estado.title
                    font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
                    color: Theme.tinta
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    id: frase
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 420)
                    text: estado.text
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeightMode: Text.FixedHeight
                    lineHeight: metricas.lineSpacing + 3
                    FontMetrics { id: metricas; font: frase.font }
                }
            }

            Item {
                id: acao
                visible: conteudoAcao.children.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                ControlSize.size: ControlSize.Large
                width: conteudoAcao.width
                height: conteudoAcao.height + 6

                Item {
                    id: conteudoAcao
                    y: 6
                    width: childrenRect.width
                    height: childrenRect.height
                }
            }
        }
    }

    Appear { alvo: estado; index: 0 }
}
