import QtQuick
import Varrelo.Design
import Varrelo.App

// A module page whose own view has not landed yet: its title and nothing more.
Item {
    required property string moduleId

    PlainText {
        x: 40
        y: 8
        text: Modules.title(parent.moduleId)
        font: Fonts.titulo(30, Font.Bold)
        color: Theme.tinta
    }
}
