import QtQuick
import Varrelo.Design

// One line of text whose changed digits roll in from below while the old
// ones leave at the top. Cells are known by their place counted from the
// end, so unchanged digits stay still; the digits are tabular figures, so the
// number does not jitter. Anything but a digit, and everything when motion
// is reduced, changes in place.
Item {
    id: root
    property string texto
    property font fonte: Fonts.corpo(13)
    property real tracking: 0
    property color cor: Theme.tinta
    property bool reduce: Motion.reduced
    property bool animado: true
    // The spring of the roll.
    property real resposta: 0.38
    property real damping: 1.0

    readonly property bool rola: animado && !reduce
    readonly property font fonteTabular: Fonts.tabular(fonte)

    function largura(c) {
        return c === "" ? 0 : metrics.advanceWidth(c) + tracking
    }

    implicitWidth: row.implicitWidth
    implicitHeight: Math.ceil(metrics.height)
    width: implicitWidth
    height: implicitHeight
    baselineOffset: metrics.ascent

    Accessible.role: Accessible.StaticText
    Accessible.name: texto

    FontMetrics {
        id: metrics
        font: root.fonteTabular
    }

    RollingCells {
        id: cells
        text: root.texto
    }

    Row {
        id: row
        Repeater {
            model: cells
            delegate: Item {
                id: cell
                required property int ident
                required property string character
                required property string previous
                required property int version
                required property bool leaving
                required property bool rollsIn
                required property bool rollsOut

                property bool emRolagem: false
                readonly property real p: spring.value
                readonly property real larguraAntes: root.largura(previous)
                readonly property real larguraAgora: root.largura(character)
                width: emRolagem ? larguraAntes + (larguraAgora - larguraAntes) * p : larguraAgora
                height: root.height
                clip: emRolagem
                Accessible.ignored: true

                Text {
                    visible: cell.emRolagem && cell.rollsOut && cell.p < 1
                    y: -cell.height * cell.p
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.previous
                    font: root.fonteTabular
                    color: root.cor
                }
                Text {
                    y: cell.emRolagem && cell.rollsIn ? cell.height * (1 - cell.p) : 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.character
                    font: root.fonteTabular
                    color: root.cor
                }

                SpringFollower {
                    id: spring
                    response: root.resposta
                    damping: root.damping
                    onMovingChanged: if (!moving) cell.terminar()
                }

                function terminar() {
                    emRolagem = false
                    if (leaving)
                        cells.discardLeaving(ident)
                }
                function rolar() {
                    if (!root.rola) {
                        terminar()
                        return
                    }
                    spring.snap(0)
                    emRolagem = true
                    spring.target = 1
                }
                onVersionChanged: rolar()
                Component.onCompleted: {
                    spring.snap(1)
                    // A cell that arrives after the first text rolls in.
                    if (root.completo)
                        rolar()
                }
            }
        }
    }

    property bool completo: false
    Component.onCompleted: completo = true
}
