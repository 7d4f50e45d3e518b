import QtQuick
import Varrelo.Design

// The most urgent verdict over all resources; a click opens its card. New
// texts fade in as the old ones fade out; a new tone alone only recolours.
Item {
    id: banner
    property var leitura
    signal abrir()

    implicitHeight: Math.max(texts.height, 24)

    Rectangle {
        id: dot
        width: 9
        height: 9
        radius: 4.5
        y: texts.y + (texts.current ? texts.current.baselineOffset : 0) - height + 1
        color: !banner.leitura ? Theme.ok : banner.leitura.tom === 2 ? Theme.danger : banner.leitura.tom === 1 ? Theme.aviso : Theme.ok
    }
    VerdictSwap {
        id: texts
        x: dot.width + 10
        width: banner.width - x - 30
        leitura: banner.leitura
        texts: Row {
            id: line
            property var leitura
            spacing: 10
            baselineOffset: frase.baselineOffset
            Text {
                id: frase
                text: line.leitura ? line.leitura.frase : ""
                font: Fonts.titulo(19, Font.DemiBold)
                color: Theme.tinta
            }
            Text {
                anchors.baseline: frase.baseline
                width: Math.max(0, line.width - frase.width - 10)
                text: line.leitura ? line.leitura.apoio : ""
                font: Fonts.corpo(13)
                color: Theme.suave
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    Symbol {
        anchors.right: parent.right
        y: texts.y + (texts.current ? texts.current.baselineOffset : 0) - height + 2
        name: "arrow.down.right"
        pointSize: 11
        weight: Font.DemiBold
        color: Theme.suave
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: banner.abrir()
    }
}
