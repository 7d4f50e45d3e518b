import QtQuick
import Varrelo.Design
import Varrelo.Onboarding

// Everything of the onboarding that is text or a control, over the scene:
// the counter and last item, the maze's balloon, invitation and bottom bar,
// and the permission step. It reads the state and acts through its callbacks.
Item {
    id: overlay
    required property EstadoOnboarding estado
    // The invitation is in its bright half.
    property bool pulsa: false

    readonly property string fase: estado.phaseName
    readonly property string modo: estado.modeName
    readonly property rect area: estado.areaLab

    // The score column.
    Column {
        objectName: "score"
        y: overlay.height * 0.05
        width: overlay.width
        spacing: 6
        opacity: overlay.fase === "jogando" || overlay.fase === "labirinto" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.OutQuad } }

        SpringFollower {
            id: counterGrowth
            response: 0.6
            damping: 0.6
            target: overlay.modo === "venceu" ? 1 : 0
        }
        Text {
            objectName: "counter"
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.estado.decimal(overlay.estado.gb) + " GB"
            font: Fonts.titulo(44 + 20 * Math.max(0, counterGrowth.value), Font.ExtraBold)
            color: overlay.modo === "venceu" ? OnboardingColors.laranjaOnb : OnboardingColors.creme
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
                text: overlay.estado.ultimo !== "" ? overlay.estado.ultimo
                      : overlay.fase === "labirinto" ? " " : "mexe o mouse: ele vai atrás"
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
        active: overlay.fase === "permissao"
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
        sourceComponent: TelaPermissao { estado: overlay.estado }
    }

    // The maze group.
    Item {
        id: mazeGroup
        objectName: "maze"
        anchors.fill: parent
        visible: overlay.fase === "labirinto"
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        MouseArea {
            objectName: "mazeTap"
            x: overlay.area.x
            y: overlay.area.y
            width: overlay.area.width
            height: overlay.area.height
            enabled: mazeGroup.visible
            cursorShape: Qt.PointingHandCursor
            onClicked: if (overlay.modo !== "voce") overlay.estado.aoJogar()
        }

        Balao {
            id: balloon
            objectName: "balloon"
            visible: overlay.estado.dica !== ""
            texto: overlay.estado.dica
            x: (overlay.width - width) / 2
            y: overlay.area.y - 34 - height / 2
            transformOrigin: Item.Bottom
            scale: balloonPop.value
            opacity: Math.min(1, balloonPop.value)
            SpringFollower {
                id: balloonPop
                response: 0.5
                damping: 0.65
                target: 1
            }
            // Each new hint pops in from its pointer.
            onTextoChanged: {
                if (texto === "")
                    return
                balloonPop.snap(0.6)
                balloonPop.target = 1
            }
        }

        Fantasma {
            id: invitation
            objectName: "playInvitation"
            visible: overlay.modo === "sozinho"
            text: "Clique pra jogar"
            symbol: "play.fill"
            symbolFirst: true
            textColor: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b,
                               overlay.pulsa ? 0.85 : 0.4)
            x: (overlay.width - width) / 2
            y: overlay.area.y + overlay.area.height + 30 - height / 2
            onClicked: overlay.estado.aoJogar()
            onVisibleChanged: if (visible) overlay.pulsa = true
            Component.onCompleted: if (visible) overlay.pulsa = true
            SequentialAnimation on textColor {
                running: invitation.visible && overlay.pulsa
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
            x: (overlay.width - width) / 2
            y: overlay.height - overlay.height * 0.08 - height / 2
            Fantasma {
                objectName: "againButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "De novo"
                symbol: "arrow.counterclockwise"
                symbolFirst: true
                onClicked: overlay.estado.aoDeNovo()
            }
            Principal {
                objectName: "scanButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Escanear meu Mac"
                symbol: "arrow.right"
                destaque: overlay.modo === "venceu"
                onClicked: overlay.estado.aoEscanear()
            }
            Fantasma {
                objectName: "leaveButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Sair"
                keyCap: "esc"
                onClicked: overlay.estado.aoSair()
            }
        }

        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: mazeGroup.visible
            onActivated: overlay.estado.aoEscanear()
        }
    }
}
