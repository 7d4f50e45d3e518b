import QtQuick
import Varrelo.Design
import Varrelo.IPhone

// Whether the phone app is sending its live signals: a dot, a label and,
// while live, the phone's model and system with the compact live panel;
// otherwise an invitation to open the app.
Item {
    id: strip
    required property Ponte ponte
    readonly property bool live: ponte.estado === "conectado" || ponte.remoto
    readonly property bool showsPanel: live && ponte.hasOther

    implicitHeight: column.implicitHeight + 12

    // How far the live panel has come in: follows `showsPanel` with the
    // strip's spring.
    SpringFollower {
        id: entrance
        response: 0.5
        damping: 0.85
        animated: !Motion.reduced
        target: strip.showsPanel ? 1 : 0
    }

    Column {
        id: column
        x: 28
        width: strip.width - 56
        spacing: 10

        Row {
            spacing: 8
            Rectangle {
                id: dot
                objectName: "liveDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: strip.live ? Theme.ok : Theme.withAlpha(Theme.suave, 0.5)
                SequentialAnimation on opacity {
                    running: strip.live && !Motion.reduced
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.35; duration: 900; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutQuad }
                    onRunningChanged: if (!running) dot.opacity = 1
                }
            }
            PlainText {
                objectName: "liveLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: strip.ponte.estado === "conectado" ? "AO VIVO"
                      : strip.ponte.remoto ? "AO VIVO · PELO ICLOUD" : "ESPERANDO O IPHONE"
                font: Fonts.spaced(Fonts.corpo(11, Font.Bold), 1.2)
                color: strip.live ? Theme.ok : Theme.suave
            }
            PlainText {
                visible: strip.showsPanel
                anchors.verticalCenter: parent.verticalCenter
                text: strip.showsPanel ? Formats.outside(strip.ponte.outro.modelo) + " · " + Formats.outside(strip.ponte.outro.sistema) : ""
                font: Fonts.corpo(12)
                color: Theme.suave
            }
        }

        Item {
            width: parent.width
            height: invitation.implicitHeight + (panel.implicitHeight - invitation.implicitHeight) * entrance.value
            clip: true

            PainelVivo {
                id: panel
                objectName: "painelVivo"
                width: parent.width
                height: implicitHeight
                s: strip.ponte.outro
                cpuHist: strip.ponte.cpuOutro
                memHist: strip.ponte.memOutro
                compacto: true
                opacity: Math.max(0, Math.min(1, entrance.value))
                y: -20 * (1 - entrance.value)
                visible: opacity > 0
            }
            PlainText {
                id: invitation
                objectName: "invitation"
                width: parent.width
                opacity: Math.max(0, 1 - entrance.value)
                visible: opacity > 0
                text: "Abre o Varrelo no iPhone pra ver a temperatura, a memória, a CPU e a bateria dele em tempo real. Funciona pelo Wi-Fi ou direto, sem rede."
                font: Fonts.corpo(12)
                color: Theme.suave
                wrapMode: Text.WordWrap
            }
        }
    }
}
