import QtQuick
import QtQuick.Templates as T
import Varrelo.Design

// The default toggle: an animated check box followed by its label.
T.CheckBox {
    id: box
    hoverEnabled: true
    spacing: 8
    opacity: enabled ? 1 : 0.45
    font: Fonts.corpo(13)
    implicitWidth: text === "" ? indicator.width : contentItem.implicitWidth
    implicitHeight: Math.max(indicator.height, contentItem.implicitHeight)

    onToggled: Haptics.alignment()

    indicator: Item {
        width: 18
        height: 18
        y: (box.height - height) / 2
        scale: box.hovered ? 1.08 : 1
        Behavior on scale { NumberAnimation { duration: Motion.buttonMs; easing: Motion.botao } }

        property real marca: box.checked ? 1 : 0
        Behavior on marca { NumberAnimation { duration: Motion.popMs; easing: Motion.pop } }

        Shadow {
            target: backdrop
            cornerRadius: 6
            color: Theme.botao
            strength: 0.3 * Math.max(0, Math.min(1, parent.marca))
            blur: 4
            dy: 2
        }
        Rectangle {
            id: backdrop
            anchors.fill: parent
            radius: 6
            color: box.checked ? Theme.botao : Theme.superficie
            border.width: 1
            border.color: box.checked ? Theme.botaoBorda
                                        : Theme.withAlpha(Theme.tinta, box.hovered ? 0.35 : 0.18)
            Behavior on color { ColorAnimation { duration: Motion.popMs; easing: Motion.pop } }
        }
        GradientShape {
            anchors.fill: parent
            radius: 6
            stops: [{ position: 0, color: Qt.rgba(1, 1, 1, box.checked ? 0.25 : 0) }, { position: 1, color: Qt.rgba(1, 1, 1, 0) }]
        }
        Canvas {
            id: tick
            anchors.centerIn: parent
            width: 9 + 2
            height: 7 + 2
            property real progresso: Math.max(0, Math.min(1, parent.marca))
            onProgressoChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (progresso <= 0)
                    return
                // (0, 3.5) -> (3.24, 7) -> (9, 0), drawn up to `progresso` of its length.
                const pts = [[0, 3.5], [3.24, 7], [9, 0]]
                const l1 = Math.hypot(3.24, 3.5), l2 = Math.hypot(5.76, 7)
                let resto = progresso * (l1 + l2)
                ctx.translate(1, 1)
                ctx.lineWidth = 2
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                ctx.strokeStyle = "white"
                ctx.beginPath()
                ctx.moveTo(pts[0][0], pts[0][1])
                const f1 = Math.min(1, resto / l1)
                ctx.lineTo(pts[0][0] + (pts[1][0] - pts[0][0]) * f1, pts[0][1] + (pts[1][1] - pts[0][1]) * f1)
                resto -= l1
                if (resto > 0) {
                    const f2 = Math.min(1, resto / l2)
                    ctx.lineTo(pts[1][0] + (pts[2][0] - pts[1][0]) * f2, pts[1][1] + (pts[2][1] - pts[1][1]) * f2)
                }
                ctx.stroke()
            }
        }
    }

    contentItem: PlainText {
        leftPadding: box.indicator.width + (text === "" ? 0 : box.spacing)
        text: box.text
        font: box.font
        color: Theme.tinta
        verticalAlignment: Text.AlignVCenter
    }
}
