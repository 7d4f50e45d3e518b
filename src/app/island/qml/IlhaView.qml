import QtQuick
import Varrelo.Design
import Varrelo.Island

// The island: a black outline hanging from the top centre of its panel,
// holding the slim bar beside the notch or the open card. It only reads the
// island's model; every change comes from the controller.
Item {
    id: view
    required property IlhaController controller
    readonly property IlhaModel model: controller.model
    // The island is always dark, with its own fixed orange.
    readonly property color orange: "#FF6A2B"
    // The primary button's colour as the dark appearance draws it.
    readonly property color botao: "#F17147"
    // The outline as drawn right now; it trails model.tamanho with the spring.
    readonly property size outline: Qt.size(widthSpring.value, heightSpring.value)
    readonly property real outlineRadius: radiusSpring.value
    readonly property real outlineOpacity: island.opacity
    readonly property real ombro: 8
    // True while the panel waits off the screen for its first frame: the
    // island stays in the notch, and grows out of it once the panel is in
    // place.
    property bool held: false
    // True from a change the controller times until a frame showing it is
    // on screen. A withdrawal begins from that frame, on the application's
    // clock as the controller's steps, so a slow first frame shows the card
    // whole and takes none of its 0.6 s; a card coming in may show grown in
    // a late first frame, from which its 4 s count.
    property bool frameAwaited: false
    onHeldChanged: {
        if (!held)
            return
        widthSpring.snap(model.notch.width)
        heightSpring.snap(model.notch.height)
        radiusSpring.snap(12)
        outlineFade.snap(model.notch.width > 0 ? 1 : 0)
        barFade.snap(0)
        cardFade.snap(0)
    }

    function clamped(v) { return Math.max(0, Math.min(1, v)) }

    readonly property bool hasValue: model.valor !== undefined && model.valor >= 1
    readonly property bool showsCard: model.visivel && model.expandida
    readonly property bool showsBar: model.visivel && !model.expandida

    width: 460
    height: 190

    // Every motion of the island moves with the clock on the island's
    // spring, so the outline and what it holds keep together however slowly
    // frames come.
    component IslandSpring: SpringFollower {
        curve: Motion.Island
        applicationClock: true
        held: view.frameAwaited && !view.model.visivel
    }
    IslandSpring { id: widthSpring; target: view.held ? view.model.notch.width : view.model.tamanho.width }
    IslandSpring { id: heightSpring; target: view.held ? view.model.notch.height : view.model.tamanho.height }
    IslandSpring { id: radiusSpring; target: !view.held && view.model.expandida ? 26 : 12 }
    // Without a notch to come out of or withdraw into, the outline fades as
    // it grows from nothing or shrinks to nothing, with what it holds,
    // instead of starting or ending as a bare black blob.
    IslandSpring {
        id: outlineFade
        target: (view.model.visivel && !view.held) || view.model.notch.width > 0 ? 1 : 0
    }
    IslandSpring { id: barFade; target: view.showsBar && !view.held ? 1 : 0 }
    IslandSpring { id: cardFade; target: view.showsCard && !view.held ? 1 : 0 }

    Item {
        id: island
        objectName: "island"
        x: (view.width - width) / 2
        width: widthSpring.value
        height: heightSpring.value
        opacity: view.clamped(outlineFade.value)

        IlhaShape {
            anchors.fill: parent
            raio: radiusSpring.value
            ombro: view.ombro
            cor: "black"
        }

        // The whole box is the island's hit area, the transparent corners too.
        MouseArea {
            anchors.fill: parent
            onClicked: view.controller.abrirApp()
        }
    }

    // What the island holds, clipped to its outline. The layer stays on and
    // keeps the panel's size: a layer's texture made anew, when the layer
    // starts or changes size, is drawn empty in its first frame.
    Item {
        id: contents
        anchors.fill: parent
        layer.enabled: true
        layer.effect: ShaderEffect {
            readonly property size itemSize: Qt.size(width, height)
            readonly property vector3d outline: Qt.vector3d(island.x, island.width, island.height)
            readonly property real raio: radiusSpring.value
            readonly property real ombro: view.ombro
            fragmentShader: "qrc:/qt/qml/Varrelo/Island/shaders/outlineClip.frag.qsb"
        }

        Item {
            id: bar
            objectName: "bar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: view.model.notch.width + 176
            height: view.model.notch.height
            opacity: view.clamped(barFade.value)
            visible: opacity > 0

            Loader {
                anchors.fill: parent
                active: bar.visible
                sourceComponent: compact
            }
        }

        Item {
            id: card
            objectName: "card"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400
            height: view.model.notch.height + 104 + view.model.textRoom
            opacity: view.clamped(cardFade.value)
            // It grows from 0.94 as it fades in.
            scale: 0.94 + 0.06 * cardFade.value
            transformOrigin: Item.Top
            visible: opacity > 0

            Loader {
                anchors.fill: parent
                active: card.visible
                sourceComponent: expanded
            }
        }
    }

    // The ring, or the check mark once the work has ended (a warning sign
    // when it did not do all it set out to).
    component SlotDoAnel: Item {
        Anel {
            anchors.fill: parent
            progresso: view.model.progresso
            opacity: view.model.pronto ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
        }
        Symbol {
            objectName: "doneMark"
            anchors.centerIn: parent
            name: view.model.aquem ? "exclamationmark.triangle" : "checkmark"
            pointSize: 14
            weight: Font.Bold
            color: view.orange
            scale: view.model.pronto ? 1 : 0.00001
            opacity: view.model.pronto ? 1 : 0
            Behavior on scale { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
            Behavior on opacity { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
        }
    }

    // A one-line text whose changes cross-fade.
    component TextoCruzado: Item {
        id: crossFade
        property string texto
        property font fonte
        property color cor
        implicitWidth: Math.max(a.implicitWidth, b.implicitWidth)
        implicitHeight: a.implicitHeight
        property bool showsA: true
        onTextoChanged: {
            showsA = !showsA
            if (showsA)
                a.text = texto
            else
                b.text = texto
        }
        Component.onCompleted: a.text = texto
        PlainText {
            id: a
            font: crossFade.fonte
            color: crossFade.cor
            opacity: crossFade.showsA ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
        }
        PlainText {
            id: b
            font: crossFade.fonte
            color: crossFade.cor
            opacity: crossFade.showsA ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
        }
    }

    Component {
        id: compact
        Item {
            Row {
                x: 10
                width: parent.width - 20
                height: parent.height

                Item {
                    width: (parent.width - view.model.notch.width) / 2
                    height: parent.height
                    SlotDoAnel {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                    }
                }
                // The part of the bar the notch hides.
                Item {
                    width: view.model.notch.width
                    height: parent.height
                }
                Item {
                    width: (parent.width - view.model.notch.width) / 2
                    height: parent.height
                    // Its digits roll as the count grows; a text too wide
                    // for the half shrinks, to at most 0.7 of its size.
                    Loader {
                        anchors.centerIn: parent
                        // A count that takes the dots' place comes in whole;
                        // only a count that changes rolls.
                        active: view.hasValue
                        scale: item ? Math.max(0.7, Math.min(1, parent.width / Math.max(1, item.implicitWidth))) : 1
                        sourceComponent: TextoRolando {
                            objectName: "barValue"
                            texto: view.hasValue ? Formats.bytes(view.model.valor) : ""
                            fonte: Fonts.titulo(13, Font.Bold)
                            cor: "white"
                            reduce: false
                        }
                    }
                    PontosOnda {
                        anchors.centerIn: parent
                        visible: !view.hasValue
                        cor: view.orange
                    }
                }
            }
        }
    }

    Component {
        id: expanded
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
                onda: !view.model.pronto
                interativo: false
                dark: true
            }
            Loader {
                anchors.fill: parent
                active: view.model.pronto && !view.model.aquem
                sourceComponent: Confete {
                    id: confetti
                    objectName: "confetti"
                    color: view.orange
                    readonly property real inicio: Date.now()
                    FrameAnimation {
                        running: confetti.ativo
                        onTriggered: confetti.elapsed = (Date.now() - confetti.inicio) / 1000
                    }
                }
            }

            // The card grows by what its texts need beyond the room above the
            // dotted hills, within the panel: no line runs onto them.
            Binding {
                target: view.model
                property: "textRoom"
                value: Math.min(view.height - view.model.notch.height - 104,
                                Math.max(0, Math.ceil(row.height) - (104 - 10 - 40)))
            }

            // Ring, texts, a flexible space of at least 8 and the button.
            Item {
                id: row
                x: 24
                y: view.model.notch.height + 10
                width: parent.width - 48
                height: Math.max(30, texts.height, openButton.height)

                SlotDoAnel {
                    id: slot
                    width: 30
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                }

                Column {
                    id: texts
                    anchors.left: slot.right
                    anchors.leftMargin: 14
                    anchors.right: openButton.left
                    anchors.rightMargin: 14 + 8 + 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1

                    TextoCruzado {
                        objectName: "cardTitle"
                        texto: view.model.titulo
                        fonte: Fonts.corpo(12, Font.Medium)
                        cor: Qt.rgba(1, 1, 1, 0.68)
                    }
                    TextoRolando {
                        objectName: "cardValue"
                        visible: view.hasValue
                        texto: view.hasValue ? Formats.bytes(view.model.valor) : ""
                        fonte: Fonts.titulo(30, Font.Bold)
                        tracking: -0.8
                        cor: "white"
                        reduce: false
                    }
                    // Under the bytes, what did not go right. It runs on
                    // under the button, which stands level with the bytes,
                    // and a note too long for that takes a second line
                    // rather than be cut.
                    PlainText {
                        objectName: "cardNote"
                        visible: view.hasValue && view.model.aviso !== ""
                        width: texts.parent.width - texts.x
                        elide: Text.ElideRight
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        color: view.orange
                        text: visible ? view.model.aviso : ""
                        font: Fonts.corpo(11, Font.Medium)
                    }
                    PlainText {
                        id: waiting
                        objectName: "cardWaiting"
                        visible: !view.hasValue
                        width: parent.width
                        elide: Text.ElideRight
                        color: "white"
                        text: !view.model.pronto ? "Só um instante"
                              : view.model.aviso !== "" ? view.model.aviso : "Tudo certo"
                        // A note too long for the line takes two, smaller,
                        // rather than be cut.
                        readonly property font full: Fonts.spaced(Fonts.titulo(22, Font.Bold), -0.5)
                        TextMetrics { id: oneLine; font: waiting.full; text: waiting.text }
                        font: oneLine.advanceWidth <= width ? full : Fonts.spaced(Fonts.titulo(16, Font.Bold), -0.3)
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                    }
                }

                PrimaryButton {
                    id: openButton
                    objectName: "open"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    ControlSize.size: ControlSize.Small
                    text: "Abrir"
                    fillColor: view.botao
                    onClicked: view.controller.abrirApp()
                }
            }
        }
    }
}
