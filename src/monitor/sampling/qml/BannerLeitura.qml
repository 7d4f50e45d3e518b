import QtQuick
import Varrelo.Design

// The most urgent verdict over all resources; a click opens its card. The
// texts fade when they change, not when only the tone does.
Item {
    id: banner
    property var leitura
    signal abrir()

    implicitHeight: Math.max(texts.height, 24)

    readonly property string chave: leitura ? leitura.frase + leitura.apoio : ""
    onChaveChanged: fade.restart()

    Rectangle {
        id: dot
        width: 9
        height: 9
        radius: 4.5
        y: texts.y + frase.baselineOffset - height + 1
        color: !banner.leitura ? Theme.ok : banner.leitura.tom === 2 ? Theme.danger : banner.leitura.tom === 1 ? Theme.aviso : Theme.ok
    }
    Row {
        id: texts
        x: dot.width + 10
        width: banner.width - x - 30
        spacing: 10
        Text {
            id: frase
            text: banner.leitura ? banner.leitura.frase : ""
            font: Fonts.titulo(19, Font.DemiBold)
            color: Theme.tinta
        }
        Text {
            anchors.baseline: frase.baseline
            width: Math.max(0, texts.width - frase.width - 10)
            text: banner.leitura ? banner.leitura.apoio : ""
            font: Fonts.corpo(13)
            color: Theme.suave
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        NumberAnimation on opacity { id: fade; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
    }
    Symbol {
        anchors.right: parent.right
        y: texts.y + frase.baselineOffset - height + 2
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
