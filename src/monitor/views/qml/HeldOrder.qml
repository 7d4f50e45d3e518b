import QtQuick

// The order a list shows, held still under a resting pointer: while
// `holding` the rows keep their order (a key that left the sample keeps its
// place, a newcomer comes last), and they take the sample's order in `keys`
// once it ends. While not `admitting` a newcomer waits and the rows hold even
// when the sample has none: their number holds too. A newcomer also waits
// while `limit` rows are shown. Views lay their rows out from `shown`.
QtObject {
    property var keys: []
    property bool holding: false
    property bool admitting: true
    property real limit: Infinity
    property var shown: []

    function settle() {
        if (!holding || (admitting && keys.length === 0)) {
            shown = keys
            return
        }
        const kept = shown.slice()
        if (admitting)
            for (const k of keys)
                if (kept.length < limit && kept.indexOf(k) < 0)
                    kept.push(k)
        if (kept.length !== shown.length)
            shown = kept
    }

    onKeysChanged: settle()
    onHoldingChanged: settle()
    Component.onCompleted: settle()
}
