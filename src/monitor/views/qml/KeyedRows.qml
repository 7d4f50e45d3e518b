import QtQuick

// Rows that follow a list of identifiers: a key keeps its row, and the
// delegate made for it, when the list reorders, so hover, expansion and
// motion stay with what the row shows. A delegate reads its `key`.
//
// With `holdLeaving`, a key that drops out of the list keeps its row with
// `leaving` set until its delegate calls release(key) after its exit; the
// key coming back meanwhile takes the row back. `entering` tells a row added
// to a list that already showed rows (its delegate plays an entrance) from
// one of the rows a list starts with.
ListModel {
    id: rows
    property var keys: []
    property bool holdLeaving: false
    // Bumped once the rows stand in their new order, for views that lay
    // rows out from the model's order.
    property int revision: 0

    function sync() {
        const wanted = keys
        let staying = 0
        for (let i = count - 1; i >= 0; --i) {
            const row = get(i)
            if (wanted.indexOf(row.key) >= 0) {
                if (!row.leaving)
                    ++staying
            } else if (!holdLeaving) {
                remove(i)
            } else if (!row.leaving) {
                setProperty(i, "leaving", true)
            }
        }
        // Wanted keys in order; leaving rows keep their place between them.
        let p = 0
        for (let i = 0; i < wanted.length; ++i) {
            while (p < count && get(p).leaving && get(p).key !== wanted[i])
                ++p
            let j = p
            while (j < count && get(j).key !== wanted[i])
                ++j
            if (j === count) {
                insert(p, { key: wanted[i], leaving: false, entering: staying > 0 })
            } else {
                if (j !== p)
                    move(j, p, 1)
                if (get(p).leaving)
                    setProperty(p, "leaving", false)
            }
            ++p
        }
        ++revision
    }

    function release(key) {
        for (let i = 0; i < count; ++i) {
            if (get(i).key === key && get(i).leaving) {
                remove(i)
                ++revision
                return
            }
        }
    }

    onKeysChanged: sync()
    Component.onCompleted: sync()
}
