import QtQuick
import Varrelo.Design
import Qt5Compat.GraphicalEffects

// The staggered entrance of list rows and cards: `alvo` fades in, unblurs,
// rises 12 points and scales up with Motion.spring, item n starting
// n × 45 ms after the first. With reduce motion only the fade is left.
// Runs once per life of the item:  Appear { alvo: linha; index: index }
QtObject {
    id: appear
    required property Item alvo
    property int index: 0
    property real progresso: 0
    readonly property bool completo: !animation.running && progresso === 1

    readonly property Translate _desce: Translate { y: Motion.reduced ? 0 : 12 * (1 - appear.progresso) }
    readonly property Scale _escala: Scale {
        origin.x: appear.alvo.width / 2
        origin.y: appear.alvo.height / 2
        xScale: Motion.reduced ? 1 : 0.985 + 0.015 * appear.progresso
        yScale: xScale
    }
    readonly property Component _desfoque: Component {
        FastBlur { radius: 6 * (1 - appear.progresso) }
    }
    readonly property SequentialAnimation _animacao: SequentialAnimation {
        id: animation
        PauseAnimation { duration: Motion.appearDelayMs(appear.index) }
        NumberAnimation { target: appear; property: "progresso"; to: 1; duration: Motion.springMs; easing: Motion.spring }
        ScriptAction { script: appear.alvo.layer.enabled = false }
    }

    Component.onCompleted: {
        alvo.opacity = Qt.binding(() => appear.progresso)
        alvo.transform = [_desce, _escala] // qmllint disable property
        if (!Motion.reduced) {
            alvo.layer.effect = _desfoque
            alvo.layer.enabled = true
        }
        animation.start()
    }
}
