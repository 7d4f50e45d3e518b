import QtQuick
import Varrelo.Design

// The head of every module page: an eyebrow, a large title ending in an
// accent full stop, a subtitle, and an accessory on the right (usually the
// page's main button). On insertion the title rises 12 points and fades in
// with the subtitle, and 0.2 s later the full stop pops up from its
// baseline. Text updates do not replay it.
Item {
    id: cabecalho
    property string eyebrow
    property string title
    property string subtitle
    default property alias accessory: acessorio.data
    property bool shown: false

    ControlSize.size: ControlSize.Large
    implicitHeight: 2 + coluna.height + 20
    implicitWidth: 64 + Math.max(olho.implicitWidth, textos.width + 16 + acessorio.width)

    readonly property real entrada: mola.value
    SpringFollower {
        id: mola
        curve: Motion.Spring
        target: cabecalho.shown ? 1 : 0
    }

    Column {
        id: coluna
        x: 32
        y: 2
        width: Math.max(0, Math.min(cabecalho.width, 1144) - 64)
        spacing: 18

        Text {
            id: olho
            text: cabecalho.eyebrow
            font: Fonts.spaced(Fonts.corpo(10.5, Font.DemiBold), 1.7)
            color: Theme.suave
        }

        Item {
            width: parent.width
            height: Math.max(textos.height, acessorio.height)

            Column {
                id: textos
                anchors.bottom: parent.bottom
                width: Math.max(0, Math.min(Math.max(linhaTitulo.implicitWidth, subtitulo.implicitWidth),
                                            parent.width - 16 - acessorio.width))
                spacing: 6

                Item {
                    id: linhaTitulo
                    implicitWidth: titulo.implicitWidth + ponto.implicitWidth
                    implicitHeight: titulo.implicitHeight
                    width: implicitWidth
                    height: implicitHeight

                    Text {
                        id: titulo
                        text: cabecalho.title
                        font: Fonts.spaced(Fonts.titulo(38, Font.Bold), -1.5)
                        color: Theme.tinta
                        opacity: cabecalho.entrada
                        transform: Translate { y: 12 * (1 - cabecalho.entrada) }
                    }
                    Text {
                        id: ponto
                        x: titulo.implicitWidth
                        anchors.baseline: titulo.baseline
                        text: "."
                        font: titulo.font
                        color: Theme.accent
                        transform: Scale {
                            origin.x: ponto.width / 2
                            origin.y: ponto.height
                            xScale: cabecalho.escalaDoPonto
                            yScale: cabecalho.escalaDoPonto
                        }
                    }
                }
                Text {
                    id: subtitulo
                    width: parent.width
                    text: cabecalho.subtitle
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    opacity: cabecalho.entrada
                }
            }

            Item {
                id: acessorio
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }

    property real escalaDoPonto: 0.01
    SequentialAnimation {
        id: pop
        PauseAnimation { duration: 200 }
        NumberAnimation { target: cabecalho; property: "escalaDoPonto"; to: 1; duration: Motion.popMs; easing: Motion.pop }
    }

    Component.onCompleted: {
        shown = true
        pop.start()
    }
}
