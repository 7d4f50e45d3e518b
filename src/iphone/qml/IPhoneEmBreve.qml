import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.IPhone

// The page the phone row shows until the phone app exists: a phone whose
// deck of fake photos swipes itself, two feature rows, the notify button and
// what the demo has "freed" so far. Local state only.
Item {
    id: page
    objectName: "iphoneEmBreve"

    property bool shown: false
    property bool ativo: Qt.application.state === Qt.ApplicationActive
    property bool reduce: Motion.reduced
    readonly property string productPage: "https://varrelo.app/"

    ComingSoonDeck { id: deck; objectName: "deck" }

    // The demo: 0.9 s after the page becomes active, one swipe every 2 s.
    // Every change of `ativo` starts it over from the card where it stopped.
    Timer {
        id: firstSwipe
        objectName: "firstSwipe"
        interval: 900
        onTriggered: { page.swipe(); loop.start() }
    }
    Timer {
        id: loop
        objectName: "nextSwipes"
        interval: 2000
        repeat: true
        onTriggered: page.swipe()
    }
    function restartDemo() {
        firstSwipe.stop()
        loop.stop()
        if (!reduce && ativo)
            firstSwipe.start()
    }
    function swipe() { deck.jogar() }
    onAtivoChanged: restartDemo()

    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: 150 }
        NumberAnimation { target: page; property: "entrada"; to: 1; duration: Motion.screenMs; easing: Motion.tela }
    }
    property real entrada: 0
    Component.onCompleted: {
        shown = true
        entrance.start()
        restartDemo()
    }

    ModuleHeader {
        id: header
        width: parent.width
        eyebrow: "EM BREVE · NO SEU BOLSO"
        title: "Varrelo no iPhone"
        subtitle: Words.local("Ainda não saiu. Primeiro o Mac; o iPhone vem logo depois.")
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: scroller.contentHeight > scroller.height }

        Row {
            id: content
            x: 32
            y: 12
            spacing: 56

            Item {
                id: aparelho
                objectName: "aparelho"
                width: 270
                height: 540
                anchors.verticalCenter: parent.verticalCenter
                scale: 0.94 + 0.06 * page.entrada
                opacity: page.entrada

                Shadow {
                    target: body
                    cornerRadius: 46
                    color: Qt.rgba(98 / 255, 70 / 255, 42 / 255, 1)
                    strength: 0.22
                    blur: 30
                    dy: 18
                }
                Rectangle {
                    id: body
                    anchors.fill: parent
                    radius: 46
                    color: Theme.tintaFundo
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 9
                    radius: 38
                    color: Theme.painel
                }
                Rectangle {
                    width: 78
                    height: 22
                    radius: 11
                    y: 20
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.tintaFundo
                }

                Item {
                    id: deckArea
                    width: 200
                    height: 290
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -12

                    // Four slots hold the deck window [topo - 1, topo + 2];
                    // index i always lands in slot i mod 4, so a card keeps
                    // its view while it moves and only the one that drops out
                    // is reused for the card entering at the back.
                    Repeater {
                        model: 4
                        delegate: PhotoCard {
                            required property int index
                            deckIndex: {
                                const lo = deck.topo - 1
                                return lo + ((index - lo) % 4 + 4) % 4
                            }
                            visible: deckIndex >= Math.max(deck.topo - 1, 0)
                            info: { deck.topo; return deck.card(deckIndex) }
                        }
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 34
                    spacing: 38
                    RoundButtonDrawing { objectName: "xmark"; symbol: "xmark"; tint: Theme.danger; lit: deck.xmarkLit }
                    RoundButtonDrawing { objectName: "heart"; symbol: "heart.fill"; tint: Theme.ok; lit: deck.heartLit }
                }
            }

            Column {
                id: textColumn
                width: Math.min(420, Math.max(200, scroller.width - 64 - 270 - 56))
                anchors.verticalCenter: parent.verticalCenter
                spacing: 26
                opacity: page.entrada
                transform: Translate { x: 18 * (1 - page.entrada) }

                Column {
                    width: parent.width
                    spacing: 8
                    PlainText {
                        width: parent.width
                        text: "Limpar fotos vai virar\num jogo de arrastar."
                        font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.8)
                        color: Theme.tinta
                        wrapMode: Text.WordWrap
                    }
                    PlainText {
                        width: parent.width
                        text: "Esquerda apaga, direita fica. Ele já separa o que costuma ser lixo."
                        font: Fonts.corpo(14)
                        color: Theme.suave
                        wrapMode: Text.WordWrap
                    }
                }

                Column {
                    width: parent.width
                    spacing: 14
                    FeatureRow {
                        width: parent.width
                        symbol: "hand.draw"
                        title: "Arrasta pros lados"
                        text: "Uma foto por vez, sem medo: tudo fica 30 dias em Apagados."
                    }
                    FeatureRow {
                        width: parent.width
                        symbol: "sparkle.magnifyingglass"
                        title: "Acha o lixo sozinho"
                        text: "Prints, fotos borradas, repetidas, vídeos pesados e mídia do WhatsApp."
                    }
                }

                Row {
                    spacing: 14
                    PrimaryButton {
                        objectName: "avisar"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Me avisa quando sair"
                        fillColor: Theme.botao
                        onClicked: Reveal.inBrowser(page.productPage + "#iphone")
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        PlainText {
                            text: "nessa demo, já liberou"
                            font: Fonts.corpo(11)
                            color: Theme.suave
                        }
                        TextoRolando {
                            objectName: "liberado"
                            texto: Formats.bytes(deck.liberado)
                            fonte: Fonts.titulo(17, Font.Bold)
                        }
                    }
                }
            }
        }
    }

    component PhotoCard: Item {
        id: card
        property int deckIndex
        property var info
        width: 200
        height: 290
        z: info.z

        // Each slot springs towards its card's pose; a card entering the
        // window at the back takes its place at once.
        property int shownIndex: deckIndex
        onDeckIndexChanged: {
            const jump = deckIndex !== shownIndex
            shownIndex = deckIndex
            for (const f of [fScale, fDx, fDy, fRot, fOpacity])
                f.animated = !jump
            Qt.callLater(function () {
                for (const f of [fScale, fDx, fDy, fRot, fOpacity])
                    f.animated = true
            })
        }
        SpringFollower { id: fScale; response: 0.42; damping: 0.82; target: card.info.scale }
        SpringFollower { id: fDx; response: 0.42; damping: 0.82; target: card.info.dx }
        SpringFollower { id: fDy; response: 0.42; damping: 0.82; target: card.info.dy }
        SpringFollower { id: fRot; response: 0.42; damping: 0.82; target: card.info.rotation }
        SpringFollower { id: fOpacity; response: 0.42; damping: 0.82; target: card.info.opacity }

        scale: fScale.value
        rotation: fRot.value
        opacity: Math.max(0, Math.min(1, fOpacity.value))
        transform: Translate { x: fDx.value; y: fDy.value }

        GradientShape {
            anchors.fill: parent
            radius: 22
            from: Qt.point(0, 0)
            to: Qt.point(1, 1)
            stops: [{ position: 0, color: card.info.startColour }, { position: 1, color: card.info.endColour }]
        }
        Symbol {
            anchors.centerIn: parent
            name: card.info.simbolo
            pointSize: 54
            weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.92)
        }
        Column {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 14
            spacing: 2
            PlainText {
                text: card.info.rotulo
                font: Fonts.corpo(13, Font.Bold)
                color: "white"
            }
            PlainText {
                visible: card.info.tamanho >= 1
                text: Formats.bytes(card.info.tamanho)
                font: Fonts.corpo(11)
                color: "white"
                opacity: 0.85
            }
        }
        Rectangle {
            readonly property bool kept: card.info.kept
            x: kept ? 16 : card.width - 16 - width
            y: 16
            width: stamp.implicitWidth + 20
            height: stamp.implicitHeight + 8
            radius: 8
            color: "white"
            rotation: kept ? -12 : 12
            opacity: card.info.gone ? 1 : 0
            PlainText {
                id: stamp
                anchors.centerIn: parent
                text: parent.kept ? "FICA" : "APAGA"
                font: Fonts.spaced(Fonts.titulo(18, Font.ExtraBold), 1.5)
                color: parent.kept ? Theme.ok : Theme.danger
            }
        }
    }

    component RoundButtonDrawing: Item {
        id: roundButton
        property string symbol
        property color tint
        property bool lit
        width: 50
        height: 50
        scale: lit ? 1.12 : 1
        Behavior on scale { NumberAnimation { duration: Motion.popMs; easing: Motion.pop } }
        Rectangle {
            anchors.fill: parent
            radius: 25
            color: roundButton.lit ? roundButton.tint : Theme.superficie
            border.width: roundButton.lit ? 0 : 1
            border.color: Theme.linha
            Behavior on color { ColorAnimation { duration: Motion.popMs; easing: Motion.pop } }
        }
        Symbol {
            anchors.centerIn: parent
            name: roundButton.symbol
            pointSize: 18
            weight: Font.Bold
            color: roundButton.lit ? "white" : roundButton.tint
        }
    }

    component FeatureRow: Row {
        id: feature
        property string symbol
        property string title
        property string text
        spacing: 12
        Rectangle {
            width: 34
            height: 34
            radius: 17
            color: Theme.withAlpha(Theme.accent, 0.12)
            Symbol {
                anchors.centerIn: parent
                name: feature.symbol
                pointSize: 15
                weight: Font.DemiBold
                color: Theme.accent
            }
        }
        Column {
            width: feature.width - 34 - 12
            spacing: 2
            PlainText {
                text: feature.title
                font: Fonts.corpo(14, Font.DemiBold)
                color: Theme.tinta
            }
            PlainText {
                width: parent.width
                text: feature.text
                font: Fonts.corpo(12.5)
                color: Theme.suave
                wrapMode: Text.WordWrap
            }
        }
    }
}
