import QtQuick
import Varrelo.Design
import Varrelo.Onboarding

// Everything of the onboarding that is text or a control, over the scene:
// the counter and last item, the maze's balloon, invitation and bottom bar,
// and the permission step. It reads the state and acts through its callbacks.
Item {
    id: layer
    required property EstadoOnboarding estado
    // The invitation is in its bright half.
    property bool pulsa: false

    readonly property string fase: estado.phaseName
    readonly property string modo: estado.modeName
    readonly property rect area: estado.areaLab

    // The score column.
    Column {
        objectName: "score"
        y: layer.height * 0.05
        width: layer.width
        spacing: 6
        opacity: layer.fase === "jogando" || layer.fase === "labirinto" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.OutQuad } }

        SpringFollower {
            id: counterGrowth
            response: 0.6
            damping: 0.6
            target: layer.modo === "venceu" ? 1 : 0
        }
        Text {
            objectName: "counter"
            anchors.horizontalCenter: parent.horizontalCenter
            text: layer.estado.decimal(layer.estado.gb) + " GB"
            font: Fonts.titulo(44 + 20 * Math.max(0, counterGrowth.value), Font.ExtraBold)
            color: layer.modo === "venceu" ? OnboardingColors.laranjaOnb : OnboardingColors.creme
            Behavior on color { ColorAnimation { duration: 400 } }
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: lastItem.implicitWidth
            height: lastItem.implicitHeight
            clip: false
            Text {
                id: lastItem
                objectName: "lastItem"
                anchors.horizontalCenter: parent.horizontalCenter
                text: layer.estado.ultimo !== "" ? layer.estado.ultimo
                      : layer.fase === "labirinto" ? " " : "mexe o mouse: ele vai atrás"
                font: Fonts.corpo(13, Font.Medium)
                color: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.4)
                onTextChanged: arrival.restart()
                ParallelAnimation {
                    id: arrival
                    NumberAnimation { target: lastItem; property: "y"; from: lastItem.height; to: 0; duration: 350; easing.type: Easing.OutCubic }
                    NumberAnimation { target: lastItem; property: "opacity"; from: 0; to: 1; duration: 350 }
                }
            }
        }
    }

    // The permission step.
    Loader {
        objectName: "permission"
        anchors.fill: parent
        active: layer.fase === "permissao"
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
        sourceComponent: TelaPermissao { estado: layer.estado }
    }

    // The maze group.
    Item {
        id: mazeGroup
        objectName: "maze"
        anchors.fill: parent
        visible: layer.fase === "labirinto"
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        MouseArea {
            objectName: "mazeTap"
            x: layer.area.x
            y: layer.area.y
            width: layer.area.width
            height: layer.area.height
            enabled: mazeGroup.visible
            cursorShape: Qt.PointingHandCursor
            onClicked: if (layer.modo !== "voce") layer.estado.aoJogar()
        }

        Balao {
            id: balloon
            objectName: "balloon"
            visible: layer.estado.dica !== ""
            texto: layer.estado.dica
            x: (layer.width - width) / 2
            y: layer.area.y - 34 - height / 2
            transformOrigin: Item.Bottom
            scale: balloonPop.value
            opacity: Math.min(1, balloonPop.value)
            SpringFollower {
                id: balloonPop
                response: 0.5
                damping: 0.65
                target: 1
            }
            onTextoChanged: if (texto !== "") balloonPop.snap(0.6)
        }

        Fantasma {
            id: invitation
            objectName: "playInvitation"
            visible: layer.modo === "sozinho"
            text: "Clique pra jogar"
            symbol: "play.fill"
            symbolFirst: true
            textColor: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b,
                               layer.pulsa ? 0.85 : 0.4)
            x: (layer.width - width) / 2
            y: layer.area.y + layer.area.height + 30 - height / 2
            onClicked: layer.estado.aoJogar()
            onVisibleChanged: if (visible) layer.pulsa = true
            Component.onCompleted: if (visible) layer.pulsa = true
            SequentialAnimation on textColor {
                running: invitation.visible && layer.pulsa
                loops: Animation.Infinite
                ColorAnimation {
                    to: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.85)
                    duration: 1400
                    easing.type: Easing.InOutQuad
                }
                ColorAnimation {
                    to: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.4)
                    duration: 1400
                    easing.type: Easing.InOutQuad
                }
            }
        }

        Row {
            objectName: "bottomBar"
            spacing: 28
            x: (layer.width - width) / 2
            y: layer.height - layer.height * 0.08 - height / 2
            Fantasma {
                objectName: "againButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "De novo"
                symbol: "arrow.counterclockwise"
                symbolFirst: true
                onClicked: layer.estado.aoDeNovo()
            }
            Principal {
                objectName: "scanButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Escanear meu Mac"
                symbol: "arrow.right"
                destaque: layer.modo === "venceu"
                onClicked: layer.estado.aoEscanear()
            }
            Fantasma {
                objectName: "leaveButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Sair"
                keyCap: "esc"
                onClicked: layer.estado.aoSair()
            }
        }

        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: mazeGroup.visible
            onActivated: layer.estado.aoEscanear()
        }
    }
}
