import QtQuick
import Varrelo.Design

// A section heading in the title face, 15 semibold.
PlainText {
    font: Fonts.titulo(15, Font.DemiBold)
    color: Theme.tinta
}
