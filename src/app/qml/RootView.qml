import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App
import Varrelo.Cleaning

// The whole content of the window: the side panel, the main column with its
// top bar and the selected page, and the overlays above everything.
Item {
    id: vista
    required property AppContext context
    readonly property RootController raiz: context.root

    Sidebar {
        id: lateral
        objectName: "sidebar"
        x: 10
        y: 34
        width: 250
        height: vista.height - 34 - 10
        raiz: vista.raiz
        trabalhando: vista.raiz.trabalhando
        humorMascote: vista.raiz.humorMascote
    }

    Item {
        id: colunaPrincipal
        x: lateral.x + lateral.width + 10
        y: 34
        width: vista.width - x - 10
        height: vista.height - 34 - 10
        layer.enabled: true
        layer.effect: RoundedClip { raio: 28 }

        Rectangle {
            anchors.fill: parent
            color: Theme.alfa(Theme.painel, 0.78)
        }

        PinturaDeFundo {
            objectName: "painting"
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.min(640, parent.height)
        }

        Item {
            id: barraTopo
            width: parent.width
            height: 50

            IconButton {
                objectName: "themeButton"
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                lado: 32
                tamanho: 16
                simbolo: Theme.escuro ? "sun.max" : "moon"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Theme.escuro ? "Tema claro" : "Tema escuro"
                Accessible.name: ToolTip.text
                onClicked: vista.raiz.toggleTheme()
            }
        }

        Loader {
            id: pagina
            objectName: "page"
            y: barraTopo.height
            width: parent.width
            height: parent.height - y
            clip: true
            // A new selection builds a fresh page; pages animate their own entrance.
            sourceComponent: vista.componenteDe(modulo)
            property string modulo: vista.raiz.page
            // True while a change of the activity's kind is being drawn: what
            // the page changes along with it animates with Motion.spring.
            readonly property bool animarAtividade: vista.raiz.pageAnimated
            onModuloChanged: {
                sourceComponent = null
                sourceComponent = vista.componenteDe(modulo)
            }
        }
    }

    Rectangle {
        anchors.fill: colunaPrincipal
        radius: 28
        color: "transparent"
        border.width: 1
        border.color: Theme.linha
    }

    // The page of a selection; modules whose view has not landed show their title.
    function componenteDe(modulo) {
        return modulo === "cleanup" ? paginaLimpeza : paginaModulo
    }

    Component {
        id: paginaModulo
        PaginaModulo { modulo: pagina.modulo }
    }
    Component {
        id: paginaLimpeza
        CleanupView {
            readonly property string modulo: "cleanup"
            model: vista.context.cleanup
            trashBin: vista.context.trashBin
        }
    }

    // The hidden keyboard shortcuts: Ctrl+K for the palette, Ctrl+1 to Ctrl+9
    // for the first nine pages of the navigation order.
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: vista.raiz.togglePalette()
    }
    Repeater {
        model: 9
        delegate: Item {
            id: atalho
            required property int index
            Shortcut {
                sequence: "Ctrl+" + (atalho.index + 1)
                onActivated: vista.raiz.goToPosition(atalho.index + 1)
            }
        }
    }

    // Overlays, bottom to top: first-use screen, permission card, palette.
    // Their views come with the subsystems that own them.
    Item {
        id: sobreposicoes
        anchors.fill: parent
        Loader { id: primeiroUso; anchors.fill: parent; z: 1 }
        Loader { id: pedidoPermissao; anchors.fill: parent; z: 2 }
        Loader { id: paleta; anchors.fill: parent; z: 3 }
    }
}
