import QtQuick
import Varrelo.Design

// A byte count drawn as a big number with its unit, formatted afresh for
// every value it passes through: animate `valor` and it counts, unit and
// all, with no roll or fade between the steps.
BigNumber {
    id: figure
    property real valor: 0
    property real tamanho: 54

    readonly property var parts: Formats.splitBytes(valor)
    value: parts.number
    unit: parts.unit
    size: tamanho
    corUnidade: Theme.suave
    animated: false
}
