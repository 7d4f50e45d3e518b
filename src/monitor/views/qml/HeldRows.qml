import QtQuick

// The rows a list shows, held still under a resting pointer as HeldOrder
// holds their keys, with each shown key's row in `known`: the sample's, or
// the last known of a row that left while held. Views lay their rows out
// from `shown` and read each one from `known`.
HeldOrder {
    // The sample's rows, and the key that tells each apart.
    property var rows: []
    property var keyOf: row => String(row.id)
    property var known: ({})

    // The rows before the keys: a key shown from here on has its row.
    function remember() {
        const next = {}
        for (const k of shown)
            if (known[k] !== undefined)
                next[k] = known[k]
        for (const r of rows)
            next[keyOf(r)] = r
        known = next
        keys = rows.map(keyOf)
    }

    onRowsChanged: remember()
    Component.onCompleted: remember()
}
