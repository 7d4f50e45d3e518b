import QtQuick
import Varrelo.Design
import QtQuick.Templates as T

// A text link; `current` marks the link that names the current item.
T.Button {
    id: link
    property bool current: false

    hoverEnabled: true
    padding: 0
    font: Fonts.corpo(13, current ? Font.DemiBold : Font.Medium)
    opacity: down ? 0.6 : 1
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight

    contentItem: PlainText {
        text: link.text
        font: link.font
        color: link.current ? Theme.tinta : link.hovered ? Theme.marcaTexto : Theme.suave
        Behavior on color { ColorAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }
    background: Item {}
}
