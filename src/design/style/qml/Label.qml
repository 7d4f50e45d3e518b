import QtQuick
import QtQuick.Templates as T

// A label as the default style draws it, but plain: what it shows is never
// read as markup.
T.Label {
    id: label
    textFormat: Text.PlainText
    color: label.palette.windowText
    linkColor: label.palette.link
}
