import QtQuick
import Varrelo.Design

// One line of text whose changed digits roll in from below while the old
// ones leave at the top. Cells are known by their place counted from the
// end, so unchanged digits stay still; digit cells share one width so the
// number does not jitter. Anything but a digit, and everything when motion
// is reduced, changes in place.
Item {
    id: raiz
    property string texto
    property font fonte: Fonts.corpo(13)
    property real tracking: 0
    property color cor: Theme.tinta
    property bool reduce: Motion.reduced
    property bool animado: true
    // The spring of the roll.
    property real resposta: 0.38

    readonly property bool rola: animado && !reduce
    readonly property real larguraDigito: {
        let maior = 0
        for (let d = 0; d <= 9; ++d)
            maior = Math.max(maior, metricas.advanceWidth(String(d)))
        return maior
    }

    // A cell's width: digits share the widest digit's advance.
    function largura(c, digito) {
        if (c === "")
            return 0
        return (digito ? larguraDigito : metricas.advanceWidth(c)) + tracking
    }

    implicitWidth: linha.implicitWidth
    implicitHeight: Math.ceil(metricas.height)
    width: implicitWidth
    height: implicitHeight
    baselineOffset: metricas.ascent

    Accessible.role: Accessible.StaticText
    Accessible.name: texto

    FontMetrics {
        id: metricas
        font: raiz.fonte
    }

    RollingCells {
        id: celulas
        text: raiz.texto
    }

    Row {
        id: linha
        Repeater {
            model: celulas
            delegate: Item {
                id: celula
                required property int ident
                required property string character
                required property string previous
                required property int version
                required property bool leaving
                required property bool rollsIn
                required property bool rollsOut

                property bool emRolagem: false
                readonly property real p: mola.value
                readonly property real larguraAntes: raiz.largura(previous, rollsOut)
                readonly property real larguraAgora: raiz.largura(character, rollsIn)
                width: emRolagem ? larguraAntes + (larguraAgora - larguraAntes) * p : larguraAgora
                height: raiz.height
                clip: emRolagem
                Accessible.ignored: true

                Text {
                    visible: celula.emRolagem && celula.rollsOut && celula.p < 1
                    y: -celula.height * celula.p
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: celula.previous
                    font: raiz.fonte
                    color: raiz.cor
                }
                Text {
                    y: celula.emRolagem && celula.rollsIn ? celula.height * (1 - celula.p) : 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: celula.character
                    font: raiz.fonte
                    color: raiz.cor
                }

                SpringFollower {
                    id: mola
                    response: raiz.resposta
                    damping: 1.0
                    onMovingChanged: if (!moving) celula.terminar()
                }

                function terminar() {
                    emRolagem = false
                    // Not while the model is still announcing its change.
                    if (leaving) {
                        const quem = ident
                        Qt.callLater(() => celulas.discardLeaving(quem))
                    }
                }
                function rolar() {
                    if (!raiz.rola) {
                        terminar()
                        return
                    }
                    mola.snap(0)
                    emRolagem = true
                    mola.target = 1
                }
                onVersionChanged: rolar()
                Component.onCompleted: {
                    mola.snap(1)
                    // A cell that arrives after the first text rolls in.
                    if (raiz.completo)
                        rolar()
                }
            }
        }
    }

    property bool completo: false
    Component.onCompleted: completo = true
}
