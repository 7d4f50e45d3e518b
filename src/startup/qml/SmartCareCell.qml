import QtQuick
import QtQuick.Controls
import Varrelo.Design

// One check's summary on the Smart Care page: the module it opens, its
// figure ("—" without one, a small spinner while the checks run), a detail
// and whether the cleaning takes care of it by itself. The whole cell is the
// button, softly lit while hovered and pressed.
AbstractButton {
    id: cell
    property int index
    property string title
    // The figure as "number unit"; empty when the check has none.
    property string value
    property bool scanning
    property string detail
    property bool auto

    readonly property var parts: {
        const space = value.indexOf(" ")
        return space < 0 ? { number: value, unit: "" } : { number: value.slice(0, space), unit: value.slice(space + 1) }
    }

    implicitHeight: column.implicitHeight + 28
    hoverEnabled: true

    background: Rectangle {
        radius: 16
        color: Theme.painel
        opacity: cell.pressed ? 1 : cell.hovered ? 0.75 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
    }

    contentItem: Item {
        scale: cell.pressed ? 0.985 : 1
        Behavior on scale { NumberAnimation { duration: Motion.quickMs; easing: Motion.quick } }
        Column {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6

            Row {
                width: parent.width
                spacing: 4
                Label {
                    width: parent.width - arrow.width - parent.spacing
                    text: cell.title
                    font: Fonts.corpo(13, Font.Medium)
                    color: Theme.tinta
                    elide: Text.ElideRight
                }
                Symbol {
                    id: arrow
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.right"
                    pointSize: 11
                    weight: Font.DemiBold
                    color: Theme.suave
                }
            }

            Item {
                width: parent.width
                height: 36
                Spinner {
                    objectName: "cellSpinner"
                    visible: cell.value === "" && cell.scanning
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                }
                Label {
                    objectName: "cellDash"
                    visible: cell.value === "" && !cell.scanning
                    anchors.verticalCenter: parent.verticalCenter
                    text: "—"
                    font: Fonts.titulo(28, Font.Bold)
                    color: Theme.linha
                }
                BigNumber {
                    objectName: "cellValue"
                    visible: cell.value !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    value: cell.parts.number
                    unit: cell.parts.unit
                    size: 28
                    scale: Math.max(0.7, Math.min(1, parent.width / Math.max(1, implicitWidth)))
                    transformOrigin: Item.Left
                }
            }

            // The badge beside the detail while the detail reads whole there
            // in two lines, else under it: a narrow cell never cuts it.
            Item {
                id: footer
                readonly property bool badgeUnder: besideBadge.lineCount > 2
                width: parent.width
                height: badgeUnder ? detail.height + 4 + badge.height : Math.max(detail.height, badge.height)
                PlainText {
                    id: besideBadge
                    visible: false
                    width: footer.width - badge.width - 6
                    text: cell.detail
                    font: detail.font
                    wrapMode: Text.WordWrap
                }
                Label {
                    id: detail
                    objectName: "cellDetail"
                    width: footer.badgeUnder ? footer.width : besideBadge.width
                    text: cell.detail
                    font: Fonts.corpo(12)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    id: badge
                    objectName: "cellBadge"
                    x: footer.badgeUnder ? 0 : footer.width - width
                    y: footer.badgeUnder ? detail.height + 4 : 0
                    text: cell.auto ? "Automático" : "Revisar"
                    font: Fonts.corpo(11, Font.DemiBold)
                    color: cell.auto ? Theme.marcaTexto : Theme.suave
                }
            }
        }
    }
    Appear { target: cell; index: cell.index }
}
