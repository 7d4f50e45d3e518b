import QtQuick
import Varrelo.Design
import Varrelo.IPhone

// The creature in the dotted phone's island. Its clock runs at up to 30
// frames a second, and not at all with reduced motion.
CreatureCanvas {
    id: creature
    property string destaque: ""
    reduce: Motion.reduced
    accent: Theme.accent
    Accessible.ignored: true

    // Seconds since 2001-01-01 UTC, the clock the blinks are counted on.
    function now() { return Date.now() / 1000 - 978307200 }
    FrameAnimation {
        running: !creature.reduce && creature.visible
        onTriggered: {
            const t = creature.now()
            if (t - creature.t >= 1 / 30)
                creature.t = t
        }
    }
    Component.onCompleted: t = now()
}
