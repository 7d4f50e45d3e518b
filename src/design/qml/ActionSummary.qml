import QtQuick
import Varrelo.Design

// The selected byte count in an action bar: its number and unit as a big
// number, then what it means.
Item {
    id: summary
    property real value: 0
    property string caption
    // Off, a new value shows at once instead of rolling its digits.
    property alias animated: number.animated

    readonly property var parts: Formats.splitBytes(value)
    implicitWidth: number.implicitWidth + 8 + captionText.implicitWidth
    implicitHeight: number.implicitHeight
    baselineOffset: number.baselineOffset

    BigNumber {
        id: number
        value: summary.parts.number
        unit: summary.parts.unit
        size: 22
        corUnidade: Theme.suave
    }
    PlainText {
        id: captionText
        x: number.implicitWidth + 8
        anchors.baseline: number.baseline
        text: summary.caption
        font: Fonts.corpo(12)
        color: Theme.suave
    }
}
