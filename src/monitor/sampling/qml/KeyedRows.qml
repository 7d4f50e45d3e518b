import QtQuick

// Rows that follow a list of identifiers: a key keeps its row, and the
// delegate made for it, when the list reorders, so hover, expansion and
// motion stay with what the row shows. A delegate reads its `key`.
ListModel {
    id: rows
    property var keys: []

    function sync() {
        const wanted = keys
        for (let i = count - 1; i >= 0; --i) {
            if (wanted.indexOf(get(i).key) < 0)
                remove(i)
        }
        for (let i = 0; i < wanted.length; ++i) {
            let j = i
            while (j < count && get(j).key !== wanted[i])
                ++j
            if (j === count)
                insert(i, { key: wanted[i] })
            else if (j !== i)
                move(j, i, 1)
        }
    }
    onKeysChanged: sync()
    Component.onCompleted: sync()
}
