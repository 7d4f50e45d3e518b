import QtQuick
import QtQuick.Controls
import Varrelo.Design

// A card asking for Full Disk Access, with a button to the settings pane.
// The page that shows it decides when.
Surface {
    id: banner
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
        Text {
            width: parent.width
            text: "Libere o Acesso Total ao Disco"
            font: Fonts.corpo(13, Font.DemiBold)
            color: Theme.tinta
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: Words.local("Sem isso o macOS esconde os dados dos outros apps e os restos aparecem com 0 KB. Depois de liberar, feche e abra o Varrelo.")
            font: Fonts.corpo(12)
            color: Theme.suave
            wrapMode: Text.WordWrap
        }
    }
    Button {
        id: button
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Words.local("Abrir Ajustes")
        onClicked: Qt.openUrlExternally("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")
    }
}
