import QtQuick
import Varrelo.Design

// The staggered entrance of list rows and cards: `target` fades in, unblurs,
// rises 12 points and scales up with Motion.spring, item n starting
// n × 45 ms after the first. With reduce motion only the fade is left.
// Runs once per life of the item:  Appear { target: linha; index: index }
// What its window's first frame holds is there whole, with no entrance.
QtObject {
    id: appear
    required property Item target
    property int index: 0
    property real progress: 0
    readonly property bool done: !animation.running && progress === 1

    readonly property Translate _lift: Translate { y: Motion.reduced ? 0 : 12 * (1 - appear.progress) }
    readonly property Scale _scale: Scale {
        origin.x: appear.target.width / 2
        origin.y: appear.target.height / 2
        xScale: Motion.reduced ? 1 : 0.985 + 0.015 * appear.progress
        yScale: xScale
    }
    readonly property Component _blur: Component {
        Blur { radius: 6 * (1 - appear.progress) }
    }
    readonly property SequentialAnimation _animation: SequentialAnimation {
        id: animation
        PauseAnimation { duration: Motion.appearDelayMs(appear.index) }
        NumberAnimation { target: appear; property: "progress"; to: 1; duration: Motion.springMs; easing: Motion.spring }
        ScriptAction { script: appear.target.layer.enabled = false }
    }

    Component.onCompleted: {
        target.opacity = Qt.binding(() => appear.progress)
        // Made with its window, before the window's first frame: that frame
        // shows it whole, not an empty place its entrance would fill frames
        // later (seconds, on a loaded machine).
        if (!shown && target.Window.window !== null) {
            progress = 1
            return
        }
        target.transform = [_lift, _scale] // qmllint disable property
        if (!Motion.reduced) {
            target.layer.effect = _blur
            target.layer.enabled = true
        }
        if (shown)
            animation.start()
    }
    // Made before its window, the entrance waits for the window's first frame.
    readonly property bool shown: FirstFrame.shown
    onShownChanged: if (shown && progress === 0 && !animation.running) animation.start()
}
