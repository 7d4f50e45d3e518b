import QtQuick
import Varrelo.Design
import Varrelo.Onboarding

// The last step: asks for full access to the disk, then thanks. The mascot
// floats in the space left above the text.
Item {
    id: step
    // Set by the overlay's loader, so not a required property.
    property EstadoOnboarding estado
    // The mock switch while access is missing.
    property bool chave: false
    property bool entrou: false
    readonly property bool liberado: estado ? estado.liberado : false
    readonly property color creme: OnboardingColors.creme

    function creamAt(a) { return Qt.rgba(creme.r, creme.g, creme.b, a) }

    component TitleText: PlainText {
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        font: Fonts.titulo(46, Font.ExtraBold)
        color: step.creme
    }
    component ExplanationText: PlainText {
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        width: Math.min(implicitWidth, step.width * 0.8)
        wrapMode: Text.WordWrap
        font: Fonts.corpo(16, Font.Medium)
        color: step.creamAt(0.5)
    }

    Timer {
        interval: 500
        running: true
        onTriggered: step.entrou = true
    }
    // The switch flips every 1.3 s, showing what to do, until access comes;
    // only where the system's settings have such a switch.
    Timer {
        objectName: "switchTimer"
        interval: 1300
        repeat: true
        running: !step.liberado && Words.settingsSwitches
        onTriggered: step.chave = !step.chave
    }
    SpringFollower {
        id: entrance
        response: 0.8
        damping: 1.0
        target: step.entrou ? 1 : 0
    }
    // The swap to the thank-you face: texts, reassurances and buttons.
    SpringFollower {
        id: thanks
        response: 0.6
        damping: 0.7
        target: step.liberado ? 1 : 0
    }
    readonly property real arriving: Math.max(0, Math.min(1, thanks.value))

    Column {
        width: parent.width
        y: 20 * (1 - entrance.value)
        opacity: entrance.value

        Item { width: 1; height: step.height * 0.43 }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            // Each text is known by the face it belongs to: the asking one
            // fades out where it was while the thank-you one comes in.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: title.width
                height: title.height
                TitleText {
                    objectName: "leavingTitle"
                    visible: step.liberado && opacity > 0
                    opacity: 1 - step.arriving
                    text: Words.local("Me deixa ver o Mac inteiro?")
                }
                TitleText {
                    id: title
                    objectName: "title"
                    text: step.liberado ? "Agora eu vejo tudo." : Words.local("Me deixa ver o Mac inteiro?")
                    // The thank-you title rises 14 points into place.
                    y: step.liberado ? 14 * (1 - step.arriving) : 0
                    opacity: step.liberado ? step.arriving : 1
                }
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: explanation.width
                height: explanation.height
                ExplanationText {
                    objectName: "leavingExplanation"
                    visible: step.liberado && opacity > 0
                    opacity: 1 - step.arriving
                    text: Words.local("Sem o Acesso Total ao Disco, o macOS esconde de mim a maior parte do lixo.")
                }
                ExplanationText {
                    id: explanation
                    objectName: "explanation"
                    text: step.liberado ? "Caches, restos e rastros dos outros apps: tá tudo no meu cardápio."
                                        : Words.local("Sem o Acesso Total ao Disco, o macOS esconde de mim a maior parte do lixo.")
                    opacity: step.liberado ? step.arriving : 1
                }
            }
        }

        Item { width: 1; height: 36; visible: settingRow.visible }
        LinhaAjuste {
            id: settingRow
            objectName: "settingRow"
            visible: Words.settingsSwitches
            anchors.horizontalCenter: parent.horizontalCenter
            ligado: step.liberado || step.chave
            liberado: step.liberado
        }

        Item { width: 1; height: 22; visible: reassurances.visible }
        Row {
            id: reassurances
            objectName: "reassurances"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 22
            opacity: 1 - step.arriving
            visible: opacity > 0
            Repeater {
                model: [["lock.fill", Words.local("Nada sai do seu Mac")], ["arrow.uturn.backward", "Tudo vai pra Lixeira"],
                        ["switch.2", "Desliga quando quiser"]]
                delegate: Row {
                    required property var modelData
                    spacing: 7
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: parent.modelData[0]
                        pointSize: 11
                        weight: Font.DemiBold
                        color: OnboardingColors.laranjaOnb
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData[1]
                        font: Fonts.corpo(13, Font.Medium)
                        color: step.creamAt(0.45)
                    }
                }
            }
        }
    }

    // The two faces' buttons, each set centred on its own: the asking set
    // fades out while "Bora comer" scales in from 0.7.
    Item {
        objectName: "buttons"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(askButtons.width, thanksButtons.width)
        height: Math.max(askButtons.height, thanksButtons.height)
        y: step.height - (step.height * 0.08 - 23) - height + 20 * (1 - entrance.value)
        opacity: entrance.value

        Row {
            id: thanksButtons
            anchors.centerIn: parent
            visible: step.liberado
            opacity: step.arriving
            scale: 0.7 + 0.3 * step.arriving
            Principal {
                objectName: "continueButton"
                text: "Bora comer"
                symbol: "arrow.right"
                destaque: true
                onClicked: step.estado.aoContinuar()
            }
        }
        Row {
            id: askButtons
            anchors.centerIn: parent
            spacing: 28
            visible: opacity > 0
            enabled: !step.liberado
            opacity: 1 - step.arriving
            Fantasma {
                objectName: "notNowButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Agora não"
                onClicked: step.estado.aoContinuar()
            }
            Principal {
                objectName: "settingsButton"
                text: Words.local("Abrir Ajustes")
                symbol: "arrow.up.forward"
                onClicked: step.estado.aoAbrirAjustes()
            }
            Fantasma {
                objectName: "leaveButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Sair"
                keyCap: "esc"
                onClicked: step.estado.aoSair()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: step.liberado ? step.estado.aoContinuar() : step.estado.aoAbrirAjustes()
    }
}
