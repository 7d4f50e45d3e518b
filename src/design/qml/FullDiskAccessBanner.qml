import QtQuick
import QtQuick.Controls
import Varrelo.Design

// A card asking for Full Disk Access, with a button to the settings guide.
// The page that shows it decides when, and what the button opens.
Surface {
    id: banner
    signal abrirAjustes()
    padding: 16
    implicitHeight: Math.max(tile.height, texts.height, button.height) + 32

    IconTile {
        id: tile
        anchors.verticalCenter: parent.verticalCenter
        symbol: "lock.shield"
        color: Theme.aviso
    }
    Column {
        id: texts
        x: tile.width + 12
        width: Math.max(0, banner.largura - x - 12 - button.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        PlainText {
            width: parent.width
            text: "Libere o Acesso Total ao Disco"
            font: Fonts.corpo(13, Font.DemiBold)
            color: Theme.tinta
            elide: Text.ElideRight
        }
        PlainText {
            width: parent.width
            text: Words.local("Sem isso o macOS esconde os dados dos outros apps e os restos aparecem com 0 KB. Depois de liberar, feche e abra o Varrelo.")
            font: Fonts.corpo(12)
            color: Theme.suave
            wrapMode: Text.WordWrap
        }
    }
    Button {
        id: button
        objectName: "fullDiskAccessOpen"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Words.local("Abrir Ajustes")
        onClicked: banner.abrirAjustes()
    }
}
