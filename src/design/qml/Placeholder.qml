import QtQuick
import Varrelo.Design

// An empty panel: the accent symbol and one sentence, with no title,
// hills or action.
EmptyState {
    title: ""
    morros: false
}
