import QtQuick
import Varrelo.Design

// A byte count that counts up to a new value on the spring and goes
// straight down to a smaller one. The spring's overshoot is never shown:
// no figure beyond the value it heads for.
PlainText {
    id: figure
    property real valor: 0
    // The figure on screen.
    readonly property real mostrado: Math.min(count.value, valor)

    SpringFollower { id: count; curve: Motion.Spring; target: figure.valor }
    onValorChanged: {
        if (valor < count.value)
            count.snap(valor)
    }

    text: Formats.bytes(Math.round(mostrado))
    font: Fonts.tabular(Fonts.titulo(15, Font.DemiBold))
}
