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

    function cremeAt(a) { return Qt.rgba(creme.r, creme.g, creme.b, a) }

    Timer {
        interval: 500
        running: true
        onTriggered: step.entrou = true
    }
    // The switch flips every 1.3 s, showing what to do, until access comes.
    Timer {
        objectName: "switchTimer"
        interval: 1300
        repeat: true
        running: !step.liberado
        onTriggered: step.chave = !step.chave
    }
    SpringFollower {
        id: entrance
        response: 0.8
        damping: 1.0
        target: step.entrou ? 1 : 0
    }

    Column {
        width: parent.width
        y: 20 * (1 - entrance.value)
        opacity: entrance.value

        Item { width: 1; height: step.height * 0.43 }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Text {
                objectName: "title"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: step.liberado ? "Agora eu vejo tudo." : "Me deixa ver o Mac inteiro?"
                font: Fonts.titulo(46, Font.ExtraBold)
                color: step.creme
            }
            Text {
                objectName: "explanation"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                width: Math.min(implicitWidth, step.width * 0.8)
                wrapMode: Text.WordWrap
                text: step.liberado ? "Caches, restos e rastros dos outros apps: tá tudo no meu cardápio."
                                    : "Sem o Acesso Total ao Disco, o macOS esconde de mim a maior parte do lixo."
                font: Fonts.corpo(16, Font.Medium)
                color: step.cremeAt(0.5)
            }
        }

        Item { width: 1; height: 36 }
        LinhaAjuste {
            objectName: "settingRow"
            anchors.horizontalCenter: parent.horizontalCenter
            ligado: step.liberado || step.chave
            liberado: step.liberado
        }

        Item { width: 1; height: 22; visible: !step.liberado }
        Row {
            objectName: "reassurances"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 22
            visible: !step.liberado
            Repeater {
                model: [["lock.fill", "Nada sai do seu Mac"], ["arrow.uturn.backward", "Tudo vai pra Lixeira"],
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
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData[1]
                        font: Fonts.corpo(13, Font.Medium)
                        color: step.cremeAt(0.45)
                    }
                }
            }
        }
    }

    Row {
        objectName: "buttons"
        spacing: 28
        anchors.horizontalCenter: parent.horizontalCenter
        y: step.height - (step.height * 0.08 - 23) - height + 20 * (1 - entrance.value)
        opacity: entrance.value

        Principal {
            objectName: "continueButton"
            visible: step.liberado
            text: "Bora comer"
            symbol: "arrow.right"
            destaque: true
            onClicked: step.estado.aoContinuar()
        }
        Fantasma {
            objectName: "notNowButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !step.liberado
            text: "Agora não"
            onClicked: step.estado.aoContinuar()
        }
        Principal {
            objectName: "settingsButton"
            visible: !step.liberado
            text: "Abrir Ajustes"
            symbol: "arrow.up.forward"
            onClicked: step.estado.aoAbrirAjustes()
        }
        Fantasma {
            objectName: "leaveButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !step.liberado
            text: "Sair"
            keyCap: "esc"
            onClicked: step.estado.aoSair()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: step.liberado ? step.estado.aoContinuar() : step.estado.aoAbrirAjustes()
    }
}
