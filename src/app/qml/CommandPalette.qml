import QtQuick
import Varrelo.Design
import Varrelo.App

// The floating search panel: a search field over the entries it matches and
// a footer of key hints. It owns only its text, its selected row and the
// field's focus; it closes by clearing the root view's open flag.
FocusScope {
    id: sheet
    required property var commands
    required property RootController raiz

    readonly property string query: field.text
    property int selected: 0
    readonly property var results: PaletteSearch.results(commands, query).map(i => commands[i])
    // Where the pointer was at the last hover over a row, unknown at first.
    // Only a pointer that moved selects: rows scrolling or appearing under a
    // pointer that stays put do not take the selection from the arrow keys.
    property var lastPointer: null
    // True while a pasted line feed is being taken out of the text.
    property bool strippingLineFeeds: false

    width: 620
    implicitHeight: column.implicitHeight
    height: implicitHeight

    function close() {
        raiz.paletteOpen = false
    }

    // Runs the selected entry of `list` after closing; a stale selection
    // past the end of the list does nothing.
    function execute(list) {
        if (selected < 0 || selected >= list.length)
            return
        const command = list[selected]
        close()
        command.run()
    }

    function move(step) {
        const count = results.length
        if (count > 0)
            selected = (selected + step + count) % count
    }

    Shadow {
        target: background
        cornerRadius: 26
        blur: 40
        dy: 20
        color: "#3A2413"
        strength: 0.28
    }

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 26
        color: Theme.superficie
        border.width: 1
        border.color: Theme.linha
    }

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: 58

            Row {
                x: 20
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Symbol {
                    id: glass
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    pointSize: 17
                    weight: Font.Medium
                    color: Theme.suave
                }

                TextInput {
                    id: field
                    objectName: "paletteField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - glass.width - parent.spacing
                    focus: true
                    font: Fonts.titulo(19, Font.Normal)
                    color: Theme.tinta
                    selectionColor: Theme.withAlpha(Theme.accent, 0.3)
                    selectedTextColor: Theme.tinta
                    clip: true

                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: field.text === ""
                        text: "O que você quer fazer?"
                        font: field.font
                        color: Theme.withAlpha(Theme.suave, 0.7)
                    }

                    onTextChanged: {
                        if (sheet.strippingLineFeeds)
                            return
                        if (text.indexOf("\n") >= 0) {
                            // A pasted line feed runs the selection of the cleaned text.
                            sheet.strippingLineFeeds = true
                            text = text.replace(/\n/g, "")
                            sheet.strippingLineFeeds = false
                            sheet.execute(sheet.results)
                            return
                        }
                        sheet.selected = 0
                    }
                    onAccepted: sheet.execute(sheet.results)
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Down) {
                            sheet.move(1)
                            event.accepted = true
                        } else if (event.key === Qt.Key_Up) {
                            sheet.move(-1)
                            event.accepted = true
                        } else if (event.key === Qt.Key_Escape) {
                            sheet.close()
                            event.accepted = true
                        }
                    }
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.linha }

        Item {
            width: parent.width
            height: 90
            visible: sheet.results.length === 0

            PlainText {
                objectName: "paletteNothing"
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: "Nada com “" + Formats.outside(sheet.query) + "”."
                font: Fonts.corpo(13)
                color: Theme.suave
            }
        }

        ListView {
            id: list
            objectName: "paletteList"
            visible: sheet.results.length > 0
            width: parent.width
            height: visible ? Math.min(380, contentHeight + topMargin + bottomMargin) : 0
            topMargin: 8
            bottomMargin: 8
            leftMargin: 8
            rightMargin: 8
            clip: true
            spacing: 1
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.results
            currentIndex: -1

            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                readonly property bool headed: entry.index === 0
                    || sheet.results[entry.index - 1].section !== entry.modelData.section
                width: ListView.view.width - 16

                PlainText {
                    visible: entry.headed
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: entry.index === 0 ? 4 : 12
                    bottomPadding: 4
                    text: entry.modelData.section
                    font: Fonts.corpo(11, Font.DemiBold)
                    color: Theme.withAlpha(Theme.suave, 0.6)
                }

                PaletteRow {
                    objectName: "paletteRow-" + entry.modelData.id
                    width: parent.width
                    command: entry.modelData
                    selected: entry.index === sheet.selected
                    onHovered: scenePoint => {
                        const last = sheet.lastPointer
                        sheet.lastPointer = Qt.point(scenePoint.x, scenePoint.y)
                        if (last !== null && (last.x !== scenePoint.x || last.y !== scenePoint.y))
                            sheet.selected = entry.index
                    }
                    onClicked: {
                        sheet.selected = entry.index
                        sheet.execute(sheet.results)
                    }
                }
            }

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: Motion.quickMs
                easing: Motion.quick
            }

            // Just far enough to show the selected row.
            function reveal(index) {
                if (index < 0 || index >= count)
                    return
                const from = contentY
                positionViewAtIndex(index, ListView.Contain)
                const to = contentY
                contentY = from
                if (to === from)
                    return
                scrollAnimation.stop()
                scrollAnimation.from = from
                scrollAnimation.to = to
                scrollAnimation.start()
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.linha }

        Item {
            width: parent.width
            height: 36

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16

                Repeater {
                    model: [["↵", "abrir"], ["↑↓", "navegar"], ["esc", "fechar"]]
                    delegate: Row {
                        required property var modelData
                        spacing: 5
                        KeyChip { text: parent.modelData[0] }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData[1]
                            font: Fonts.corpo(11)
                            color: Theme.suave
                        }
                    }
                }
            }
        }
    }

    onSelectedChanged: list.reveal(selected)
    Component.onCompleted: field.forceActiveFocus()
}
