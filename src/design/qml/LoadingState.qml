import QtQuick
import Varrelo.Design

// Work in progress: the spinner and a sentence, over waving dotted hills
// when `morros` is on. Swap it with EstadoTransition for the state transition.
Item {
    id: estado
    property string text
    property bool morros: false

    implicitWidth: pilha.implicitWidth
    implicitHeight: pilha.implicitHeight

    Loader {
        active: estado.morros
        anchors.bottom: parent.bottom
        width: parent.width
        height: 210
        sourceComponent: Item {
            layer.enabled: true
            layer.effect: RoundedClip { raio: 28 }
            Halftone {
                anchors.fill: parent
                espaco: 6
                soDireita: false
                onda: true
                interativo: true
            }
        }
    }

    Column {
        id: pilha
        anchors.centerIn: parent
        width: Math.min(estado.width, Math.max(indicador.width, frase.implicitWidth))
        spacing: 14

        Spinner {
            id: indicador
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            id: frase
            width: parent.width
            text: estado.text
            font: Fonts.corpo(14)
            color: Theme.suave
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
