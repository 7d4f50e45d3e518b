import QtQuick
import Varrelo.Design

// Work in progress: the spinner and a sentence, over waving dotted hills
// when `morros` is on. Swap it with EstadoTransition for the state transition.
Item {
    id: loadingState
    property string text
    property bool morros: false

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight

    Loader {
        active: loadingState.morros
        anchors.bottom: parent.bottom
        width: parent.width
        height: 210
        sourceComponent: Item {
            layer.enabled: true
            layer.effect: RoundedClip { radius: 28 }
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
        id: stack
        anchors.centerIn: parent
        width: Math.min(loadingState.width, Math.max(indicatorItem.width, sentence.implicitWidth))
        spacing: 14

        Spinner {
            id: indicatorItem
            anchors.horizontalCenter: parent.horizontalCenter
        }
        PlainText {
            id: sentence
            width: parent.width
            text: loadingState.text
            font: Fonts.corpo(14)
            color: Theme.suave
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
