import QtQuick
import Varrelo.Design

// Shows one view at a time and swaps it with one of the two shared
// transitions when `key` changes:
//  - Estado: the old view plays its backdrops' exit (SaidaDosMorros) and fades
//    within 0.3 s; then the new one enters blurred and scaled with Motion.tela.
//  - Desfoque: the old view fades out in 0.16 s (ease-in); the new one
//    enters the same way after 0.16 s.
// `viewComponent` is the view for the current key. `shownKey` is the key
// of the view on screen, `settled` whether it has fully come in. A swap
// that `cuts(from, to)` allows is made at once: the old view goes and the
// new one is there, settled, in the next frame.
Item {
    id: swap
    enum Kind { Estado, Desfoque }
    property int kind: EstadoTransition.Estado
    property var key
    property Component viewComponent
    property var cuts: (from, to) => false
    readonly property Item current: _current
    readonly property var shownKey: _shownKey
    readonly property bool settled: _settled
    property Item _current: null
    property var _shownKey
    property bool _settled: false

    function _swap() {
        // The key set as the view was made asks for the view already there:
        // swapped again, it would leave and come back in, blank meanwhile.
        if (_current !== null && key === _shownKey)
            return
        const previous = _current
        const cut = previous !== null && cuts(_shownKey, key)
        if (cut) {
            previous.visible = false
            previous.destroy()
        } else if (previous) {
            const leaving = kind === EstadoTransition.Estado ? stateExit.createObject(swap, { target: previous })
                                                         : blurExit.createObject(swap, { target: previous })
            leaving.start()
        }
        _shownKey = key
        _current = viewComponent ? viewComponent.createObject(swap, { width: Qt.binding(() => swap.width), height: Qt.binding(() => swap.height) }) : null
        _settled = cut || !(_current && previous)
        if (!_settled) {
            const e = blurredEntry.createObject(swap, { target: _current, atraso: kind === EstadoTransition.Estado ? 300 : 160 })
            e.start()
        }
    }
    // Later in the same turn, so a component bound to the key has followed it.
    onKeyChanged: Qt.callLater(_swap)
    Component.onCompleted: _swap()

    Component {
        id: blurredEntry
        SequentialAnimation {
            id: anim
            property Item target
            property int atraso
            property real ativo: 1
            readonly property Scale escala: Scale {
                origin.x: anim.target ? anim.target.width / 2 : 0
                origin.y: anim.target ? anim.target.height / 2 : 0
                xScale: 1 - 0.025 * anim.ativo
                yScale: xScale
            }
            readonly property Component blurEffect: Component { Blur { radius: 5 * anim.ativo } }
            ScriptAction {
                script: {
                    // A quicker swap may already have removed the view.
                    if (!anim.target)
                        return
                    anim.target.opacity = Qt.binding(() => 1 - anim.ativo)
                    anim.target.transform = [anim.escala] // qmllint disable property
                    anim.target.layer.effect = anim.blurEffect
                    anim.target.layer.enabled = true
                }
            }
            PauseAnimation { duration: anim.atraso }
            NumberAnimation { target: anim; property: "ativo"; to: 0; duration: Motion.screenMs; easing: Motion.tela }
            ScriptAction {
                script: {
                    if (anim.target)
                        anim.target.layer.enabled = false
                    if (anim.target && anim.target === swap._current)
                        swap._settled = true
                    anim.destroy()
                }
            }
        }
    }
    Component {
        id: stateExit
        SequentialAnimation {
            id: anim
            property Item target
            property real p: 1
            ScriptAction {
                script: {
                    if (!anim.target)
                        return
                    anim.target.SaidaDosMorros.saida = Qt.binding(() => Motion.morroSaida(anim.p))
                    anim.target.opacity = Qt.binding(() => Motion.exitOpacity(anim.p))
                }
            }
            NumberAnimation {
                target: anim; property: "p"; to: 0; duration: 300
                easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 1, 1, 1, 1]
            }
            ScriptAction {
                script: {
                    if (anim.target)
                        anim.target.destroy()
                    anim.destroy()
                }
            }
        }
    }
    Component {
        id: blurExit
        SequentialAnimation {
            id: anim
            property Item target
            NumberAnimation {
                target: anim.target; property: "opacity"; to: 0; duration: 160
                easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
            }
            ScriptAction {
                script: {
                    if (anim.target)
                        anim.target.destroy()
                    anim.destroy()
                }
            }
        }
    }
}
