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
    // The standard ease-out and ease-in-out timing curves.
    readonly property var easeOut: [0, 0, 0.58, 1, 1, 1]
    readonly property var easeInOut: [0.42, 0, 0.58, 1, 1, 1]

    // The score column.
    Column {
        objectName: "score"
        y: overlay.height * 0.05
        width: overlay.width
        spacing: 6
        opacity: overlay.fase === "jogando" || overlay.fase === "labirinto" ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 600; easing.type: Easing.BezierSpline; easing.bezierCurve: overlay.easeOut }
        }

        SpringFollower {
            id: counterGrowth
            response: 0.6
            damping: 0.6
            target: overlay.modo === "venceu" ? 1 : 0
        }
        TextoRolando {
            objectName: "counter"
            anchors.horizontalCenter: parent.horizontalCenter
            texto: overlay.estado.decimal(overlay.estado.gb) + " GB"
            fonte: Fonts.titulo(44 + 20 * Math.max(0, counterGrowth.value), Font.ExtraBold)
            cor: Qt.tint(OnboardingColors.creme, Qt.rgba(OnboardingColors.laranjaOnb.r, OnboardingColors.laranjaOnb.g,
                                                       OnboardingColors.laranjaOnb.b,
                                                       Math.max(0, Math.min(1, counterGrowth.value))))
            response: 0.5
            damping: 0.85
        }
        // The line is known by the value of `ultimo`: a new value slides a new
        // line in from below while the old one fades where it was.
        Item {
            id: lastLine
            readonly property string shown: overlay.estado.ultimo !== "" ? overlay.estado.ultimo
                                            : overlay.fase === "labirinto" ? " " : "mexe o mouse: ele vai atrás"
            property string identity: overlay.estado.ultimo
            anchors.horizontalCenter: parent.horizontalCenter
            width: lastItem.implicitWidth
            height: lastItem.implicitHeight

            onShownChanged: {
                if (overlay.estado.ultimo === identity) {
                    lastItem.text = shown
                    return
                }
                identity = overlay.estado.ultimo
                leavingItem.text = lastItem.text
                lastItem.text = shown
                lineChange.restart()
            }

            component LineText: PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                font: Fonts.corpo(13, Font.Medium)
                color: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.4)
            }
            LineText {
                id: leavingItem
                objectName: "leavingLastItem"
                opacity: 0
                visible: opacity > 0
            }
            LineText {
                id: lastItem
                objectName: "lastItem"
            }
            Component.onCompleted: lastItem.text = shown
            ParallelAnimation {
                id: lineChange
                readonly property int duration: Motion.springDurationMs(0.35, 1.0)
                readonly property var curve: Motion.springCurve(0.35, 1.0)
                NumberAnimation {
                    target: lastItem; property: "y"; from: lastItem.height; to: 0
                    duration: lineChange.duration; easing: lineChange.curve
                }
                NumberAnimation {
                    target: lastItem; property: "opacity"; from: 0; to: 1
                    duration: lineChange.duration; easing: lineChange.curve
                }
                NumberAnimation {
                    target: leavingItem; property: "opacity"; from: 1; to: 0
                    duration: lineChange.duration; easing: lineChange.curve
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
        Behavior on opacity { NumberAnimation { duration: Motion.springDurationMs(0.8, 1.0); easing: Motion.springCurve(0.8, 1.0) } }
        sourceComponent: TelaPermissao { estado: overlay.estado }
    }

    // The maze group. Its elements come and go with the phase's spring; while
    // it fades out nothing in it takes input.
    Item {
        id: mazeGroup
        objectName: "maze"
        readonly property bool present: overlay.fase === "labirinto"
        anchors.fill: parent
        visible: presence.value > 0.001
        enabled: present
        opacity: Math.min(1, presence.value)
        SpringFollower {
            id: presence
            response: 0.8
            damping: 1.0
            target: mazeGroup.present ? 1 : 0
        }

        MouseArea {
            objectName: "mazeTap"
            x: overlay.area.x
            y: overlay.area.y
            width: overlay.area.width
            height: overlay.area.height
            cursorShape: Qt.PointingHandCursor
            onClicked: if (overlay.modo !== "voce") overlay.estado.aoJogar()
        }

        // The hint's balloon is known by its text: a new hint pops the old
        // balloon out and the new one in, scaling from 0.6 at the pointer.
        component HintBalloon: Balao {
            required property SpringFollower pop
            visible: texto !== "" && pop.value > 0.001
            x: (overlay.width - width) / 2
            y: overlay.area.y - 34 - height / 2
            transformOrigin: Item.Bottom
            scale: 0.6 + 0.4 * pop.value
            opacity: Math.max(0, Math.min(1, pop.value))
        }
        SpringFollower { id: leavingPop; response: 0.5; damping: 0.65; target: 0 }
        SpringFollower { id: balloonPop; response: 0.5; damping: 0.65; target: 1 }
        HintBalloon {
            id: leavingBalloon
            objectName: "leavingBalloon"
            pop: leavingPop
        }
        HintBalloon {
            id: balloon
            objectName: "balloon"
            pop: balloonPop
            texto: ""
            Component.onCompleted: texto = overlay.estado.dica
        }
        Connections {
            target: overlay.estado
            function onDicaChanged() {
                if (balloon.texto !== "") {
                    leavingBalloon.texto = balloon.texto
                    leavingPop.snap(balloonPop.value)
                    leavingPop.target = 0
                }
                balloon.texto = overlay.estado.dica
                balloonPop.snap(0)
                balloonPop.target = 1
            }
        }

        Fantasma {
            id: invitation
            objectName: "playInvitation"
            readonly property bool present: overlay.modo === "sozinho"
            visible: invitationPresence.value > 0.001
            enabled: present
            opacity: Math.min(1, invitationPresence.value)
            text: "Clique pra jogar"
            symbol: "play.fill"
            symbolFirst: true
            textColor: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b,
                               overlay.pulsa ? 0.85 : 0.4)
            x: (overlay.width - width) / 2
            y: overlay.area.y + overlay.area.height + 30 - height / 2
            onClicked: overlay.estado.aoJogar()
            onPresentChanged: if (present) overlay.pulsa = true
            Component.onCompleted: if (present) overlay.pulsa = true
            SpringFollower {
                id: invitationPresence
                response: 0.6
                damping: 1.0
                target: invitation.present ? 1 : 0
            }
            SequentialAnimation on textColor {
                running: invitation.visible && overlay.pulsa
                loops: Animation.Infinite
                ColorAnimation {
                    to: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.85)
                    duration: 1400
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: overlay.easeInOut
                }
                ColorAnimation {
                    to: Qt.rgba(OnboardingColors.creme.r, OnboardingColors.creme.g, OnboardingColors.creme.b, 0.4)
                    duration: 1400
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: overlay.easeInOut
                }
            }
        }

        Row {
            objectName: "bottomBar"
            spacing: 28
            x: (overlay.width - width) / 2
            // Comes in from the bottom edge with the group.
            y: overlay.height - overlay.height * 0.08 - height / 2 + (1 - presence.value) * height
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
                text: Words.local("Escanear meu Mac")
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
            enabled: mazeGroup.present
            onActivated: overlay.estado.aoEscanear()
        }
    }
}
