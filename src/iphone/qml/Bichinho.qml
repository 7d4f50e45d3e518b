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

    FrameAnimation {
        running: !creature.reduce && creature.visible
        property real last: 0
        onTriggered: {
            const now = Date.now() / 1000 % 3600
            if (now - last >= 1 / 30 || now < last) {
                last = now
                creature.t = now
            }
        }
    }
    Component.onCompleted: t = Date.now() / 1000 % 3600
}
