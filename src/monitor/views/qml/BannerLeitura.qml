import QtQuick
import Varrelo.Design

// The most urgent verdict over all resources; a click opens its card. New
// texts fade in as the old ones fade out; a new tone alone only recolours.
Item {
    id: banner
    property var leitura
    signal abrir()

    implicitHeight: Math.max(texts.height, 24)

    function toneColor(tom) { return tom === 2 ? Theme.danger : tom === 1 ? Theme.aviso : Theme.ok }

    // The dot's colour changes with the texts, on their spring; a new tone
    // under the same texts takes its colour at once.
    property int _tone: 0
    property color _fromColor
    property string _key
    function _follow() {
        const key = texts.keyOf(leitura)
        const tom = leitura ? leitura.tom : _tone
        if (key !== _key && _key !== "" && key !== "" && tom !== _tone) {
            _fromColor = dot.color
            dotBlend.snap(0)
            dotBlend.target = 1
        }
        _key = key
        _tone = tom
    }
    onLeituraChanged: _follow()
    Component.onCompleted: _follow()
    SpringFollower {
        id: dotBlend
        response: 0.4
        damping: 1.0
        target: 1
    }

    Rectangle {
        id: dot
        width: 9
        height: 9
        radius: 4.5
        y: texts.y + (texts.current ? texts.current.baselineOffset : 0) - height + 1
        objectName: "bannerDot"
        color: dotBlend.moving ? Theme.mix(banner._fromColor, banner.toneColor(banner._tone), dotBlend.value)
                               : banner.toneColor(banner._tone)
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
            PlainText {
                id: frase
                text: line.leitura ? line.leitura.frase : ""
                font: Fonts.titulo(19, Font.DemiBold)
                color: Theme.tinta
            }
            PlainText {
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
