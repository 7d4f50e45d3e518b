import QtQuick
import Varrelo.Design

// The selected byte count in an action bar: its number and unit as a big
// number, then what it means.
Item {
    id: resumo
    property real value: 0
    property string caption

    readonly property var partes: Formats.splitBytes(value)
    implicitWidth: numero.implicitWidth + 8 + legenda.implicitWidth
    implicitHeight: numero.implicitHeight
    baselineOffset: numero.baselineOffset

    BigNumber {
        id: numero
        value: resumo.partes.number
        unit: resumo.partes.unit
        size: 22
        corUnidade: Theme.suave
    }
    Text {
        id: legenda
        x: numero.implicitWidth + 8
        anchors.baseline: numero.baseline
        text: resumo.caption
        font: Fonts.corpo(12)
        color: Theme.suave
    }
}
