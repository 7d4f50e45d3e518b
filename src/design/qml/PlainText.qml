import QtQuick

// Text shown as it is written: nothing in it is read as markup, so a name
// that looks like a tag shows its tag and never loads an image it names.
// The pages show every text through this (or a control of our style, plain
// as well); only our own words take a styled format, on a Text that names
// it, with any name set into them escaped.
Text {
    textFormat: Text.PlainText
}
