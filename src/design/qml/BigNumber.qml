import QtQuick
import Varrelo.Design

// A large number whose changed digits roll, followed by a smaller unit on
// the same baseline.
Item {
    id: number
    property string value
    property string unit
    property real size: 22
    property color corUnidade: Theme.suave
    property color cor: Theme.tinta
    // Off, the digits change without rolling (values counted frame by frame).
    property bool animated: true

    implicitWidth: textLabel.width + (unitText.visible ? 3 + unitText.implicitWidth : 0)
    implicitHeight: textLabel.height
    baselineOffset: textLabel.baselineOffset

    TextoRolando {
        id: textLabel
        texto: number.value
        fonte: Fonts.titulo(number.size, Font.Bold)
        tracking: -0.02 * number.size
        cor: number.cor
        animated: number.animated
    }
    PlainText {
        id: unitText
        visible: number.unit !== ""
        x: textLabel.width + 3
        anchors.baseline: textLabel.baseline
        text: number.unit
        font: Fonts.titulo(number.size * 0.45, Font.DemiBold)
        color: number.corUnidade
    }
}
