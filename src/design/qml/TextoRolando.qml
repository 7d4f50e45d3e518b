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
    property bool animated: true
    // The spring of the roll.
    property real response: 0.38
    property real damping: 1.0

    readonly property bool rolls: animated && !reduce
    readonly property font tabularFont: Fonts.tabular(fonte)

    // A character's cell: its advance at the present font (a metrics item,
    // so a new size alone sets every width again) plus the tracking.
    function advance(measured) {
        return measured.text === "" ? 0 : measured.advanceWidth + tracking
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
        font: root.tabularFont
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

                property bool rolling: false
                readonly property real p: spring.value
                readonly property real widthBefore: root.advance(previousMetrics)
                readonly property real widthNow: root.advance(characterMetrics)
                width: rolling ? widthBefore + (widthNow - widthBefore) * p : widthNow
                height: root.height
                clip: rolling
                Accessible.ignored: true

                TextMetrics {
                    id: previousMetrics
                    font: root.tabularFont
                    text: cell.previous
                }
                TextMetrics {
                    id: characterMetrics
                    font: root.tabularFont
                    text: cell.character
                }
                PlainText {
                    visible: cell.rolling && cell.rollsOut && cell.p < 1
                    y: -cell.height * cell.p
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.previous
                    font: root.tabularFont
                    color: root.cor
                }
                PlainText {
                    y: cell.rolling && cell.rollsIn ? cell.height * (1 - cell.p) : 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.character
                    font: root.tabularFont
                    color: root.cor
                }

                SpringFollower {
                    id: spring
                    response: root.response
                    damping: root.damping
                    onMovingChanged: if (!moving) cell.finish()
                }

                function finish() {
                    rolling = false
                    if (leaving)
                        cells.discardLeaving(ident)
                }
                function roll() {
                    if (!root.rolls) {
                        finish()
                        return
                    }
                    spring.snap(0)
                    rolling = true
                    spring.target = 1
                }
                onVersionChanged: roll()
                Component.onCompleted: {
                    spring.snap(1)
                    // A cell that arrives after the first text rolls in.
                    if (root.completed)
                        roll()
                }
            }
        }
    }

    property bool completed: false
    Component.onCompleted: completed = true
}
