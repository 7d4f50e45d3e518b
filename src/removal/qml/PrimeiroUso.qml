import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Mascot
import Varrelo.Removal

// The first-use screen over the whole window: why Full Disk Access matters,
// what the switch looks like in the settings, the button that opens them,
// and noticing by itself when access is granted. It never closes by
// itself: "Agora não" and "Começar" ask the presenter through fechar().
Item {
    id: screen
    signal fechar()

    // The time-driven state: the access checks and the flipping switch.
    property alias watch: watch
    readonly property bool liberado: watch.liberado
    property bool shown: false
    // Whether showing plays the entrance: not for a screen made with its
    // window, whole in the window's first frame.
    property bool entering: false
    property bool abriuAjustes: false
    readonly property bool switchOn: liberado || watch.chave

    function abrirAjustes() {
        GuiaAjustes.showFullDiskAccess()
        abriuAjustes = true
    }

    FirstUseWatch { id: watch }

    Component.onCompleted: {
        watch.start()
        // Made with its window, the screen is whole in the window's first
        // frame: its entrance would leave it blank for as many frames.
        if (!screen.FirstFrame.shown && screen.Window.window !== null)
            shown = true
        else
            entrance.start()
        entering = true
    }
    // The settings guide it brought up goes with it.
    Component.onDestruction: if (abriuAjustes) GuiaAjustes.closeFullDiskAccess()
    Timer {
        id: entrance
        interval: 100
        onTriggered: screen.shown = true
    }

    // The text for each value of `liberado`: the one leaving fades out
    // moving `drop` points down, the one coming in fades in from there.
    component Swap: Item {
        id: swap
        property bool liberado: false
        property string falseText
        property string trueText
        readonly property string text: liberado ? trueText : falseText
        property font font
        property color color
        property int textFormat: Text.PlainText
        property int wrapMode: Text.NoWrap
        property int horizontalAlignment: Text.AlignLeft
        property real drop: 6
        implicitWidth: Math.max(whenFalse.implicitWidth, whenTrue.implicitWidth)
        implicitHeight: liberado ? whenTrue.implicitHeight : whenFalse.implicitHeight

        SwapFace {
            id: whenFalse
            swap: swap
            mine: !swap.liberado
            text: swap.falseText
        }
        SwapFace {
            id: whenTrue
            swap: swap
            mine: swap.liberado
            text: swap.trueText
        }
    }

    // One of a Swap's two texts.
    component SwapFace: Text {
        required property Swap swap
        required property bool mine
        width: swap.width
        font: swap.font
        color: swap.color
        textFormat: swap.textFormat
        wrapMode: swap.wrapMode
        horizontalAlignment: swap.horizontalAlignment
        opacity: mine ? 1 : 0
        y: mine ? 0 : swap.drop
        Behavior on opacity { NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
        Behavior on y { NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.painel
    }
    Halftone {
        anchors.fill: parent
        espaco: 6
        soDireita: true
        onda: false
        interativo: true
        opacity: 0.55
    }

    Row {
        anchors.centerIn: parent
        spacing: 60
        padding: 48

        Column {
            id: mascotColumn
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            opacity: screen.shown ? 1 : 0
            scale: screen.shown ? 1 : 0.9
            Behavior on opacity { enabled: screen.entering; NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
            Behavior on scale { enabled: screen.entering; NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }

            Mascote3D {
                objectName: "firstUseMascot"
                width: 230
                height: 210
                anchors.horizontalCenter: parent.horizontalCenter
                humor: screen.liberado ? Mascote3D.Feliz : Mascote3D.Normal
            }
            Swap {
                objectName: "firstUseLine"
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitWidth
                liberado: screen.liberado
                falseText: "Me deixa olhar direito?"
                trueText: "Agora eu vejo tudo!"
                font: Fonts.titulo(15, Font.DemiBold)
                color: Theme.suave
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Column {
            id: textColumn
            objectName: "firstUseText"
            anchors.verticalCenter: parent.verticalCenter
            width: 470
            spacing: 24
            opacity: screen.shown ? 1 : 0
            transform: Translate {
                x: screen.shown ? 0 : 20
                Behavior on x { enabled: screen.entering; NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }
            }
            Behavior on opacity { enabled: screen.entering; NumberAnimation { duration: Motion.screenMs; easing: Motion.tela } }

            Column {
                width: parent.width
                spacing: 10
                PlainText {
                    objectName: "firstUseEyebrow"
                    text: screen.liberado ? "PRONTO" : "ANTES DE COMEÇAR"
                    font: Fonts.spaced(Fonts.corpo(10.5, Font.DemiBold), 1.7)
                    color: Theme.suave
                }
                Swap {
                    objectName: "firstUseTitle"
                    width: parent.width
                    drop: 8
                    liberado: screen.liberado
                    falseText: Formats.headline(Words.local("Deixa o Varrelo ver o Mac inteiro"), Theme.accent)
                    trueText: Formats.headline("Liberado. Bora limpar", Theme.accent)
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    font: Fonts.spaced(Fonts.titulo(36, Font.Bold), -1.2)
                    color: Theme.tinta
                }
                PlainText {
                    objectName: "firstUseExplanation"
                    width: parent.width
                    text: Words.local("Sem o Acesso Total ao Disco, o macOS esconde os caches, restos e rastros dos outros apps. O Varrelo acharia bem menos lixo do que existe.")
                    font: Fonts.corpo(14)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    lineHeight: 1.1
                }
            }

            Column {
                spacing: 10
                Repeater {
                    model: [
                        { simbolo: "lock.fill", texto: Words.local("Nada sai do seu Mac. Ele só lê pra medir.") },
                        { simbolo: "trash", texto: "Tudo que ele limpa vai pra Lixeira, dá pra desfazer." },
                        { simbolo: "switch.2", texto: Words.local("Você desliga quando quiser, no mesmo Ajuste.") }
                    ]
                    delegate: Row {
                        id: reassurance
                        required property var modelData
                        spacing: 10
                        Rectangle {
                            width: 26
                            height: 26
                            radius: 13
                            color: Theme.withAlpha(Theme.accent, 0.12)
                            Symbol {
                                anchors.centerIn: parent
                                name: reassurance.modelData.simbolo
                                pointSize: 12
                                weight: Font.DemiBold
                                color: Theme.accent
                            }
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: reassurance.modelData.texto
                            font: Fonts.corpo(13)
                            color: Theme.tinta
                        }
                    }
                }
            }

            // The settings' own row, drawn only where the system has one.
            Column {
                objectName: "firstUseSettingRow"
                visible: Words.settingsSwitches
                width: parent.width
                spacing: 8
                PlainText {
                    text: Words.local("Ajustes › Privacidade e Segurança › Acesso Total ao Disco")
                    font: Fonts.corpo(11)
                    color: Theme.suave
                }
                Rectangle {
                    width: parent.width
                    height: 46
                    radius: 12
                    color: Theme.superficie
                    border.width: 1
                    border.color: Theme.linha

                    AppIcon {
                        objectName: "firstUseIcon"
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        url: watch.ownProgram
                        size: 26
                    }
                    PlainText {
                        x: 14 + 26 + 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Varrelo"
                        font: Fonts.corpo(13, Font.DemiBold)
                        color: Theme.tinta
                    }
                    Rectangle {
                        id: mockSwitch
                        objectName: "firstUseSwitch"
                        readonly property bool on: screen.switchOn
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 38
                        height: 22
                        radius: 11
                        color: on ? Qt.rgba(52 / 255, 199 / 255, 89 / 255, 1) : Theme.linha
                        Behavior on color { ColorAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
                        Shadow {
                            target: knob
                            cornerRadius: 9
                            blur: 2
                            dy: 1
                            strength: 0.15
                        }
                        Rectangle {
                            id: knob
                            width: 18
                            height: 18
                            radius: 9
                            y: 2
                            x: mockSwitch.on ? mockSwitch.width - width - 2 : 2
                            color: "white"
                            Behavior on x { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }
                        }
                    }
                }
            }

            Row {
                spacing: 12
                PrimaryButton {
                    objectName: "firstUseStart"
                    visible: screen.liberado
                    text: "Começar"
                    fillColor: Theme.botao
                    onClicked: screen.fechar()
                }
                PrimaryButton {
                    objectName: "firstUseOpen"
                    visible: !screen.liberado
                    text: screen.abriuAjustes ? Words.local("Abrir Ajustes de novo") : Words.local("Abrir Ajustes")
                    fillColor: Theme.botao
                    onClicked: screen.abrirAjustes()
                }
                Button {
                    objectName: "firstUseLater"
                    visible: !screen.liberado
                    text: "Agora não"
                    onClicked: screen.fechar()
                }
            }

            PlainText {
                id: hint
                objectName: "firstUseHint"
                readonly property bool shows: screen.abriuAjustes && !screen.liberado
                width: parent.width
                visible: opacity > 0
                opacity: shows ? 1 : 0
                text: Words.local("Não achou o Varrelo na lista? Clique em +, escolha o Varrelo em Aplicativos. Se o macOS pedir, toque em “Sair e Reabrir”.")
                font: Fonts.corpo(12)
                color: Theme.suave
                wrapMode: Text.WordWrap
                transform: Translate {
                    y: hint.shows ? 0 : -4
                    Behavior on y { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                }
                Behavior on opacity { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
            }
        }
    }
}
