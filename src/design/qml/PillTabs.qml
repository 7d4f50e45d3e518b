import QtQuick
import Varrelo.Design

// A row of capsule pills with a dark chip that slides to the chosen one.
// `items` is a list of {valor, titulo}; `selection` holds the chosen valor
// and `escolhido(valor)` reports each click.
Item {
    id: abas
    property var items: []
    property var selection
    property var hover: undefined
    signal escolhido(var valor)

    implicitWidth: linha.implicitWidth + 8
    implicitHeight: 34 + 8
    width: implicitWidth
    height: implicitHeight

    function escolher(valor) {
        if (selection !== valor)
            Haptics.alignment()
        selection = valor
        escolhido(valor)
    }
    function entrar(valor) { hover = valor }
    function sair(valor) { if (hover === valor) hover = undefined }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha
    }

    readonly property Item pilulaEscolhida: {
        for (let i = 0; i < repetidor.count; ++i) {
            const p = repetidor.itemAt(i)
            if (p && p.valor === selection)
                return p
        }
        return null
    }

    Shadow {
        alvo: chip
        cor: "black"
        forca: chip.visible ? 0.15 : 0
        raio: 6
        dy: 3
    }
    Rectangle {
        id: chip
        visible: abas.pilulaEscolhida !== null
        x: 4 + chipX.value
        y: 4
        width: chipLargura.value
        height: 34
        radius: 17
        color: Theme.tintaFundo
    }
    // The chip takes its first place without sliding.
    property bool ancorado: false
    SpringFollower {
        id: chipX
        curve: Motion.Spring
        animated: abas.ancorado
        target: abas.pilulaEscolhida ? abas.pilulaEscolhida.x : 0
    }
    SpringFollower {
        id: chipLargura
        curve: Motion.Spring
        animated: abas.ancorado
        target: abas.pilulaEscolhida ? abas.pilulaEscolhida.width : 0
        onTargetChanged: if (target > 0 && !abas.ancorado) Qt.callLater(() => abas.ancorado = true)
    }

    Row {
        id: linha
        x: 4
        y: 4
        spacing: 2
        Repeater {
            id: repetidor
            model: abas.items
            delegate: Item {
                id: pilula
                required property var modelData
                readonly property var valor: modelData.valor
                readonly property bool escolhida: abas.selection === valor
                readonly property bool sobre: abas.hover === valor

                objectName: "pill-" + valor
                width: rotulo.implicitWidth + 32
                height: 34

                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: Theme.painel
                    opacity: pilula.sobre && !pilula.escolhida ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
                }
                Text {
                    id: rotulo
                    anchors.centerIn: parent
                    text: pilula.modelData.titulo
                    font: Fonts.corpo(13, pilula.escolhida ? Font.DemiBold : Font.Medium)
                    color: pilula.escolhida ? "white" : pilula.sobre ? Theme.tinta : Theme.suave
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: abas.entrar(pilula.valor)
                    onExited: abas.sair(pilula.valor)
                    onClicked: abas.escolher(pilula.valor)
                }
            }
        }
    }
}
