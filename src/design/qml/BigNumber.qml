import QtQuick
import Varrelo.Design

// A large number whose changed digits roll, followed by a smaller unit on
// the same baseline.
Item {
    id: numero
    property string value
    property string unit
    property real size: 22
    property color corUnidade: Theme.suave
    property color cor: Theme.tinta
    // Off, the digits change without rolling (values counted frame by frame).
    property bool animado: true

    implicitWidth: texto.width + (unidade.visible ? 3 + unidade.implicitWidth : 0)
    implicitHeight: texto.height
    baselineOffset: texto.baselineOffset

    TextoRolando {
        id: texto
        texto: numero.value
        fonte: Fonts.titulo(numero.size, Font.Bold)
        tracking: -0.02 * numero.size
        cor: numero.cor
        animado: numero.animado
    }
    Text {
        id: unidade
        visible: numero.unit !== ""
        x: texto.width + 3
        anchors.baseline: texto.baseline
        text: numero.unit
        font: Fonts.titulo(numero.size * 0.45, Font.DemiBold)
        color: numero.corUnidade
    }
}
