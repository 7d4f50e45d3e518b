import QtQuick
import Qt5Compat.GraphicalEffects
import Varrelo.Design
import Varrelo.Island

// The island: a black outline hanging from the top centre of its panel,
// holding the slim bar beside the notch or the open card. It only reads the
// island's model; every change comes from the controller.
Item {
    id: vista
    required property IlhaController controlador
    readonly property IlhaModel model: controlador.model
    // The island is always dark, with its own fixed orange.
    readonly property color laranja: "#FF6A2B"
    // The primary button's colour as the dark appearance draws it.
    readonly property color botao: "#F17147"
    // The outline as drawn right now; it trails model.tamanho with the spring.
    readonly property size contorno: Qt.size(largura.value, altura.value)

    readonly property bool temValor: model.valor !== undefined && model.valor >= 1
    readonly property bool mostraCartao: model.visivel && model.expandida
    readonly property bool mostraBarra: model.visivel && !model.expandida

    width: 460
    height: 190

    SpringFollower { id: largura; curve: Motion.Ilha; target: vista.model.tamanho.width }
    SpringFollower { id: altura; curve: Motion.Ilha; target: vista.model.tamanho.height }
    SpringFollower { id: raio; curve: Motion.Ilha; target: vista.model.expandida ? 26 : 12 }

    Item {
        id: ilha
        objectName: "ilha"
        x: (vista.width - width) / 2
        width: largura.value
        height: altura.value

        IlhaShape {
            anchors.fill: parent
            raio: raio.value
            ombro: 8
            cor: "black"
        }

        // The whole box is the island's hit area, the transparent corners too.
        MouseArea {
            anchors.fill: parent
            onClicked: vista.controlador.abrirApp()
        }

        Item {
            id: conteudo
            anchors.fill: parent
            visible: barra.opacity > 0 || cartao.opacity > 0
            layer.enabled: visible
            layer.effect: OpacityMask { maskSource: mascara }

            Item {
                id: barra
                objectName: "barra"
                anchors.horizontalCenter: parent.horizontalCenter
                width: vista.model.notch.width + 176
                height: vista.model.notch.height
                opacity: vista.mostraBarra ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }

                Loader {
                    anchors.fill: parent
                    active: barra.visible
                    sourceComponent: compacta
                }
            }

            Item {
                id: cartao
                objectName: "cartao"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 400
                height: vista.model.notch.height + 104
                opacity: vista.mostraCartao ? 1 : 0
                scale: vista.mostraCartao ? 1 : 0.94
                transformOrigin: Item.Top
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
                Behavior on scale { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }

                Loader {
                    anchors.fill: parent
                    active: cartao.visible
                    sourceComponent: expandida
                }
            }
        }

        IlhaShape {
            id: mascara
            anchors.fill: parent
            raio: raio.value
            ombro: 8
            visible: false
            layer.enabled: true
        }
    }

    // The ring, or the check mark once the work has ended.
    component SlotDoAnel: Item {
        Anel {
            anchors.fill: parent
            progresso: vista.model.progresso
            opacity: vista.model.pronto ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
        }
        Symbol {
            anchors.centerIn: parent
            name: "checkmark"
            tamanho: 14
            weight: Font.Bold
            cor: vista.laranja
            scale: vista.model.pronto ? 1 : 0.00001
            opacity: vista.model.pronto ? 1 : 0
            Behavior on scale { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
            Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
        }
    }

    // A one-line text whose changes cross-fade.
    component TextoCruzado: Item {
        id: cruzado
        property string texto
        property font fonte
        property color cor
        implicitWidth: Math.max(a.implicitWidth, b.implicitWidth)
        implicitHeight: a.implicitHeight
        property bool vezDeA: true
        onTextoChanged: {
            vezDeA = !vezDeA
            if (vezDeA)
                a.text = texto
            else
                b.text = texto
        }
        Component.onCompleted: a.text = texto
        Text {
            id: a
            font: cruzado.fonte
            color: cruzado.cor
            opacity: cruzado.vezDeA ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
        }
        Text {
            id: b
            font: cruzado.fonte
            color: cruzado.cor
            opacity: cruzado.vezDeA ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Motion.ilhaMs; easing: Motion.ilha } }
        }
    }

    Component {
        id: compacta
        Item {
            Row {
                x: 10
                width: parent.width - 20
                height: parent.height

                Item {
                    width: (parent.width - vista.model.notch.width) / 2
                    height: parent.height
                    SlotDoAnel {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                    }
                }
                // The part of the bar the notch hides.
                Item {
                    width: vista.model.notch.width
                    height: parent.height
                }
                Item {
                    width: (parent.width - vista.model.notch.width) / 2
                    height: parent.height
                    Text {
                        objectName: "valorBarra"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width)
                        visible: vista.temValor
                        text: vista.temValor ? Formats.bytes(vista.model.valor) : ""
                        font: Fonts.titulo(13, Font.Bold)
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 13 * 0.7
                    }
                    PontosOnda {
                        anchors.centerIn: parent
                        visible: !vista.temValor
                        cor: vista.laranja
                    }
                }
            }
        }
    }

    Component {
        id: expandida
        Item {
            // Behind the row, at the card's foot: the dotted hills, still once
            // the work has ended, and the burst of a completion.
            Halftone {
                objectName: "cardHalftone"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 40
                opacity: 0.75
                espaco: 6
                soDireita: false
                onda: !vista.model.pronto
                interativo: false
                dark: true
            }
            Loader {
                anchors.fill: parent
                active: vista.model.pronto
                sourceComponent: Confete {
                    id: confete
                    objectName: "confete"
                    color: vista.laranja
                    readonly property real inicio: Date.now()
                    FrameAnimation {
                        running: confete.ativo
                        onTriggered: confete.elapsed = (Date.now() - confete.inicio) / 1000
                    }
                }
            }

            // Ring, texts, a flexible space of at least 8 and the button.
            Item {
                x: 24
                y: vista.model.notch.height + 10
                width: parent.width - 48
                height: Math.max(30, textos.height, abrir.height)

                SlotDoAnel {
                    id: slot
                    width: 30
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                }

                Column {
                    id: textos
                    anchors.left: slot.right
                    anchors.leftMargin: 14
                    anchors.right: abrir.left
                    anchors.rightMargin: 14 + 8 + 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1

                    TextoCruzado {
                        objectName: "tituloCartao"
                        texto: vista.model.titulo
                        fonte: Fonts.corpo(12, Font.Medium)
                        cor: Qt.rgba(1, 1, 1, 0.68)
                    }
                    Text {
                        objectName: "valorCartao"
                        width: parent.width
                        elide: Text.ElideRight
                        color: "white"
                        text: vista.temValor ? Formats.bytes(vista.model.valor)
                                             : (vista.model.pronto ? "Tudo certo" : "Só um instante")
                        font: vista.temValor ? Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.8)
                                             : Fonts.spaced(Fonts.titulo(22, Font.Bold), -0.5)
                    }
                }

                PrimaryButton {
                    id: abrir
                    objectName: "abrir"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    ControlSize.size: ControlSize.Small
                    text: "Abrir"
                    cor: vista.botao
                    onClicked: vista.controlador.abrirApp()
                }
            }
        }
    }
}
