import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.Removal
import Varrelo.Uninstaller

// The uninstaller page: on the first tab the installed applications with a
// search, and beside them the chosen one with everything it left, the
// uninstall and its report; on the second tab what deleted applications
// left behind. Everything shown follows the model, so the list, the
// selection and the last report are still there when the user comes back.
Item {
    id: view
    required property UninstallerModel model
    property int tab: 0
    property bool confirming: false
    property bool confirmingOrphans: false

    readonly property var selectedApp: {
        const apps = model.apps
        for (let i = 0; i < apps.length; ++i)
            if (apps[i].id === model.selectedID)
                return apps[i]
        return null
    }
    // The selected application's last uninstall (or that of the one that
    // left while selected): another's never shows here.
    readonly property var report: model.appReport
    readonly property real contentWidth: Math.max(0, Math.min(width, 1144) - 64)

    Component.onCompleted: if (model.apps.length === 0) model.loadApps()

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "LIMPAR · O APP E TUDO QUE ELE DEIXOU"
        title: "Desinstalador"
        subtitle: Words.local("Remove o app e tudo que ele espalhou pelo Mac.")
    }

    TabsRow {
        id: tabsRow
        y: heading.height
        width: parent.width
        PillTabs {
            objectName: "uninstallerTabs"
            items: [
                { valor: 0, titulo: "Apps instalados" },
                { valor: 1, titulo: "Restos de apps apagados" }
            ]
            selection: view.tab
            onPicked: valor => view.tab = valor
        }
    }

    FullDiskAccessBanner {
        id: banner
        objectName: "fullDiskAccessBanner"
        visible: !view.model.fullDiskAccess
        onAbrirAjustes: GuiaAjustes.showFullDiskAccess()
        x: 32
        y: tabsRow.y + tabsRow.height
        width: view.contentWidth
        height: visible ? implicitHeight : 0
    }

    EstadoTransition {
        id: content
        objectName: "uninstallerContent"
        kind: EstadoTransition.Desfoque
        y: banner.y + (banner.visible ? banner.height + 16 : 0)
        width: parent.width
        height: parent.height - y
        key: view.tab
        viewComponent: view.tab === 0 ? appsTab : orphansTab
    }

    // --- first tab ---------------------------------------------------------

    Component {
        id: appsTab
        Item {
            Item {
                id: leftColumn
                x: 32
                width: 290
                height: parent.height - 32
                CardBackground {}

                Rectangle {
                    id: searchField
                    x: 10
                    y: 10
                    width: parent.width - 20
                    height: 32
                    radius: height / 2
                    color: Theme.painel
                    Symbol {
                        id: glass
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        pointSize: 12
                        color: Theme.suave
                    }
                    TextField {
                        objectName: "appSearch"
                        anchors.left: glass.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: "Buscar app"
                        text: view.model.search
                        onTextEdited: view.model.search = text
                        font: Fonts.corpo(13)
                        color: Theme.tinta
                        placeholderTextColor: Theme.suave
                        background: null
                        leftPadding: 0
                        rightPadding: 0
                    }
                }

                LoadingState {
                    anchors.top: searchField.bottom
                    anchors.topMargin: 8
                    anchors.bottom: parent.bottom
                    width: parent.width
                    visible: view.model.loadingApps
                    text: "Lendo os apps…"
                }

                EmptyState {
                    objectName: "noApps"
                    anchors.top: searchField.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    visible: !view.model.loadingApps && view.model.apps.length === 0
                    symbol: "shippingbox"
                    title: "Nenhum app encontrado"
                    text: "Aqui aparecem AppImages, Flatpaks e os apps de ~/Applications. Pacotes do sistema e Snaps saem pelo gerenciador de pacotes."
                    tint: Theme.suave
                }

                ListView {
                    id: appList
                    objectName: "appList"
                    anchors.top: searchField.bottom
                    anchors.topMargin: 8
                    anchors.bottom: departed.top
                    anchors.bottomMargin: 10
                    x: 8
                    width: parent.width - 16
                    clip: true
                    visible: !view.model.loadingApps
                    model: view.model.filteredApps
                    ScrollBar.vertical: ScrollBar {}
                    // Rows keep their places under a resting pointer: sizes
                    // arriving re-sort the list once it leaves.
                    HoverHandler { id: listHover }
                    Binding {
                        target: view.model
                        property: "orderHeld"
                        value: listHover.hovered
                    }
                    delegate: AppRow {
                        required property var row
                        width: appList.width
                        app: row
                    }
                }

                // Applications an uninstall took off the list: their
                // outcome, a click away.
                Column {
                    id: departed
                    objectName: "departed"
                    x: 16
                    width: parent.width - 32
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: visible ? 12 : 0
                    height: visible ? implicitHeight : 0
                    visible: view.model.departed.length > 0
                    spacing: 4
                    RowDivider { width: parent.width; inset: 0 }
                    PlainText {
                        text: "Saíram daqui"
                        font: Fonts.corpo(11, Font.DemiBold)
                        color: Theme.suave
                        opacity: 0.75
                    }
                    Repeater {
                        model: view.model.departed.slice(0, 3)
                        delegate: PlainText {
                            id: departedRow
                            required property var modelData
                            objectName: "departed-" + modelData.name
                            width: departed.width
                            text: Formats.outside(modelData.name) + modelData.titleEnd
                            font: Fonts.corpo(12, Font.Medium)
                            color: departedHover.hovered ? Theme.marcaTexto : Theme.suave
                            elide: Text.ElideMiddle
                            HoverHandler { id: departedHover; cursorShape: Qt.PointingHandCursor }
                            TapHandler { onTapped: view.model.showDeparted(departedRow.modelData.id) }
                        }
                    }
                }
            }

            Item {
                id: detail
                anchors.left: leftColumn.right
                anchors.leftMargin: 16
                width: view.contentWidth - 290 - 16
                height: leftColumn.height
                CardBackground {}

                // the selected app being uninstalled → report of a run the
                // app left in → selected app → invitation.
                readonly property int state: view.model.uninstallingID !== ""
                                             && view.model.uninstallingID === view.model.selectedID ? 0
                                           : view.model.appReportOpen && view.report
                                             && (view.report.kind === "uninstalled"
                                                 || view.report.kind === "cancelled" && view.report.bundleGone) ? 1
                                           : view.selectedApp ? 2 : 3
                Loader {
                    anchors.fill: parent
                    sourceComponent: detail.state === 0 ? uninstalling
                                   : detail.state === 1 ? reportView
                                   : detail.state === 2 ? appDetail : chooseApp
                }
            }
        }
    }

    component AppRow: Item {
        id: row
        required property var app
        readonly property bool chosen: app.id === view.model.selectedID
        objectName: "app-" + app.name
        height: 2 + Math.max(26, names.implicitHeight) + 2 + 8

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: 1
            radius: 8
            color: row.chosen ? Theme.withAlpha(Theme.tinta, 0.09) : "transparent"
        }
        LinhaHover { anchors.fill: parent }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                // Looked up in the whole list, not the filtered one.
                for (const app of view.model.apps)
                    if (app.id === row.app.id) {
                        view.model.select(app)
                        return
                    }
            }
        }
        AppGlyph {
            id: icon
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            app: row.app
            size: 26
        }
        Column {
            id: names
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: size.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            PlainText {
                id: rowName
                objectName: "appName"
                width: parent.width
                text: Formats.outside(row.app.name)
                font: Fonts.corpo(13)
                color: Theme.tinta
                elide: Text.ElideRight
                maximumLineCount: 1
                // A cut name is read whole on hover.
                HoverHandler { id: rowNameHover }
                ToolTip.visible: rowNameHover.hovered && rowName.truncated
                ToolTip.delay: 600
                ToolTip.text: rowName.text
            }
            PlainText {
                visible: row.app.lastUsed !== undefined
                width: parent.width
                text: visible ? "Aberto " + Formats.relativeTextNamed(row.app.lastUsed) : ""
                font: Fonts.corpo(11)
                color: Theme.suave
                elide: Text.ElideRight
            }
        }
        PlainText {
            id: size
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.app.size !== undefined ? Formats.bytes(row.app.size) : "…"
            font: Fonts.tabular(Fonts.corpo(11))
            color: Theme.suave
        }
    }

    // The application's own picture when it has one, else its desktop
    // entry's theme icon, else the icon of its file.
    component AppGlyph: Item {
        id: glyph
        required property var app
        property real size: 26
        width: size
        height: size
        AppIcon {
            url: glyph.app.icon !== "" ? glyph.app.icon : glyph.app.url
            picture: glyph.app.picture
            size: glyph.size
        }
    }

    // What Flatpak printed, read whole: the sentence quotes only its last
    // words.
    component ToolOutputLink: LinkButton {
        property var report
        objectName: "toolOutputLink"
        visible: report !== undefined && report.toolOutput !== ""
        text: "Ver tudo que o Flatpak disse"
        font: Fonts.corpo(11, Font.Medium)
        onClicked: {
            toolOutput.output = report.toolOutput
            toolOutput.open()
        }
    }

    ToolOutputDialog {
        id: toolOutput
        objectName: "toolOutputDialog"
        title: "O que o Flatpak disse"
    }

    Component {
        id: uninstalling
        LoadingState { objectName: "uninstalling"; text: "Desinstalando e conferindo…" }
    }

    Component {
        id: chooseApp
        EmptyState {
            objectName: "chooseApp"
            symbol: "shippingbox.and.arrow.backward"
            title: "Escolha um app"
            text: Words.local("Você vê tudo que ele deixou espalhado pelo Mac antes de remover.")
            tint: Theme.suave
        }
    }

    Component {
        id: reportView
        Item {
            objectName: "uninstallReport"
            readonly property bool clean: view.report.remaining === 0 && view.report.outcome.stop === ""
            EmptyState {
                id: outcome
                width: parent.width
                height: view.model.remainingGroups.count > 0 ? parent.height - leftList.height : parent.height
                symbol: parent.clean ? "checkmark" : "exclamationmark.triangle"
                // What went, what the search again found still there and why,
                // as the model words it; the name cut in its middle to a line
                // of the card, so the words after it stay whole.
                title: reportName.elidedText + view.report.titleEnd
                text: view.report.text
                ToolOutputLink { report: view.report }
                tint: parent.clean ? Theme.accent : Theme.aviso
                TextMetrics {
                    id: reportName
                    font: outcome.titleFont
                    text: Formats.outside(view.report.name)
                    elide: Text.ElideMiddle
                    elideWidth: outcome.titleWidth
                }
            }
            ScrollView {
                id: leftList
                visible: view.model.remainingGroups.count > 0
                anchors.bottom: parent.bottom
                width: parent.width
                height: visible ? Math.min(260, remaining.implicitHeight + 28) : 0
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                LeftoverList {
                    id: remaining
                    x: 14
                    y: 14
                    width: leftList.availableWidth - 28
                    model: view.model
                    groups: view.model.remainingGroups
                    ticks: false
                }
            }
        }
    }

    Component {
        id: appDetail
        Item {
            id: pane
            objectName: "appDetail"
            readonly property var app: view.selectedApp
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: Motion.quickMs } }

            Column {
                id: top
                width: parent.width
                Item {
                    width: parent.width
                    height: 56 + 40
                    AppGlyph {
                        id: bigIcon
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        app: pane.app
                        size: 56
                    }
                    Column {
                        anchors.left: bigIcon.right
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        PlainText {
                            id: cardName
                            objectName: "cardName"
                            width: parent.width
                            text: Formats.outside(pane.app.name)
                            font: Fonts.titulo(22, Font.DemiBold)
                            color: Theme.tinta
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            HoverHandler { id: cardNameHover }
                            ToolTip.visible: cardNameHover.hovered && cardName.truncated
                            ToolTip.delay: 600
                            ToolTip.text: cardName.text
                        }
                        TextEdit {
                            id: appLine
                            objectName: "appLine"
                            width: parent.width
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            // One line: a long id or version is cut in its
                            // middle, the version to a third of the line.
                            // No version read: no "versão" either.
                            readonly property string ending: (pane.app.version !== "" ? " · versão " + versionFit.elidedText : "")
                                                             + (pane.app.isAppStore ? " · App Store" : "")
                            text: idFit.elidedText + ending
                            font: Fonts.corpo(11)
                            color: Theme.suave
                            TextMetrics {
                                id: versionFit
                                font: appLine.font
                                text: Formats.outside(pane.app.version)
                                elide: Text.ElideMiddle
                                elideWidth: appLine.width / 3
                            }
                            TextMetrics { id: endingWidth; font: appLine.font; text: appLine.ending }
                            TextMetrics {
                                id: idFit
                                font: appLine.font
                                text: Formats.outside(pane.app.bundleID)
                                elide: Text.ElideMiddle
                                elideWidth: Math.max(0, appLine.width - endingWidth.advanceWidth)
                            }
                        }
                    }
                }
                Row {
                    id: cancelledNotice
                    objectName: "cancelledNotice"
                    visible: view.report !== undefined && view.report.kind === "cancelled"
                    x: 20
                    width: parent.width - 40
                    height: visible ? implicitHeight + 8 : 0
                    spacing: 6
                    Symbol { name: "exclamationmark.triangle"; pointSize: 11; color: Theme.aviso }
                    Column {
                        width: parent.width - 20
                        spacing: 2
                        PlainText {
                            objectName: "cancelledText"
                            // How the password or the Flatpak step ended, in
                            // its own words, then what went; a word longer
                            // than the line breaks anywhere.
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: cancelledNotice.visible ? view.report.notice : ""
                            font: Fonts.corpo(11)
                            color: Theme.aviso
                        }
                        ToolOutputLink { report: cancelledNotice.visible ? view.report : undefined }
                    }
                }
                // Why "Desinstalar" is off.
                Row {
                    objectName: "refusalNotice"
                    visible: view.model.uninstallBlock !== ""
                    x: 20
                    width: parent.width - 40
                    height: visible ? implicitHeight + 8 : 0
                    spacing: 6
                    Symbol { name: "exclamationmark.triangle"; pointSize: 11; color: Theme.aviso }
                    PlainText {
                        objectName: "refusalText"
                        width: parent.width - 20
                        wrapMode: Text.WordWrap
                        text: view.model.uninstallBlock
                        font: Fonts.corpo(11)
                        color: Theme.aviso
                    }
                }
                RowDivider { width: parent.width; inset: 0 }
            }

            LoadingState {
                anchors.top: top.bottom
                anchors.bottom: actions.top
                width: parent.width
                visible: view.model.findingLeftovers
                text: Words.local("Procurando restos em ~30 lugares do Mac…")
            }
            ScrollView {
                id: leftovers
                anchors.top: top.bottom
                anchors.bottom: actions.top
                width: parent.width
                visible: !view.model.findingLeftovers
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                clip: true
                LeftoverList {
                    x: 14
                    y: 14
                    width: leftovers.availableWidth - 28
                    model: view.model
                    groups: view.model.leftoverGroups
                }
            }

            Item {
                id: actions
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1 + 16 + Math.max(summary.implicitHeight, uninstallButton.height) + 16
                // Left of the reveal button, what the summary may take. The
                // caption stays: where it does not fit beside the worded
                // button, the button turns to its folder icon; only where
                // even that is short is the number shown bare.
                readonly property real room: uninstallButton.x - 10 - 16 - 20
                readonly property bool wordedFinder: summary.implicitWidth <= room - finder.implicitWidth
                readonly property bool summaryFits: summary.implicitWidth <= room - finderIcon.width
                RowDivider { width: parent.width; inset: 0 }
                ActionSummary {
                    id: summary
                    objectName: "uninstallSummary"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    // Hidden by opacity so its width stays measurable.
                    opacity: actions.summaryFits ? 1 : 0
                    value: view.model.totalToRemove
                    caption: "app + " + Formats.count(view.model.selectedLeftoverCount) + " restos"
                }
                BigNumber {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !actions.summaryFits
                    readonly property var parts: Formats.splitBytes(view.model.totalToRemove)
                    value: parts.number
                    unit: parts.unit
                    size: 22
                    corUnidade: Theme.suave
                }
                Button {
                    id: finder
                    objectName: "revealApp"
                    visible: actions.wordedFinder
                    anchors.right: uninstallButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: Words.local("Mostrar no Finder")
                    onClicked: Reveal.inFileManager(pane.app.location)
                }
                RevealButton {
                    id: finderIcon
                    objectName: "revealAppIcon"
                    visible: !actions.wordedFinder
                    anchors.right: uninstallButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    url: pane.app.location
                }
                PrimaryButton {
                    id: uninstallButton
                    objectName: "uninstall"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Desinstalar"
                    fillColor: Theme.danger
                    enabled: !view.model.findingLeftovers && view.model.uninstallingID === ""
                             && view.model.uninstallBlock === ""
                    onClicked: view.confirming = true
                }
            }
        }
    }

    // --- second tab --------------------------------------------------------

    Component {
        id: orphansTab
        OrphansTab {
            model: view.model
            onRemoveAsked: view.confirmingOrphans = true
        }
    }

    // --- confirmations -----------------------------------------------------

    ConfirmDialog {
        id: uninstallConfirm
        objectName: "uninstallConfirm"
        visible: view.confirming
        // A long name cut in its middle to the title's line; the whole
        // name shows over the title on hover.
        readonly property string wholeName: view.selectedApp ? Formats.outside(view.selectedApp.name) : ""
        readonly property bool nameCut: confirmName.elidedText !== wholeName
        title: "Desinstalar " + confirmName.elidedText + "?"
        TextMetrics {
            id: confirmFrame
            font: Fonts.titulo(19, Font.Bold)
            text: "Desinstalar ?"
        }
        TextMetrics {
            id: confirmName
            font: confirmFrame.font
            text: uninstallConfirm.wholeName
            elide: Text.ElideMiddle
            // The card's title line, less its words and a little slack.
            elideWidth: uninstallConfirm.contentItem.implicitWidth - 48 - confirmFrame.advanceWidth - 8
        }
        // Over the title line, inside the card's margin.
        Item {
            objectName: "confirmNameWhole"
            x: 24
            y: 24
            width: parent.width - 48
            height: confirmFrame.height
            visible: uninstallConfirm.nameCut
            HoverHandler { id: confirmNameHover }
            ToolTip.visible: confirmNameHover.hovered
            ToolTip.text: uninstallConfirm.wholeName
        }
        // A Flatpak is removed by Flatpak, not moved: only what it left goes
        // to the Trash. Protected items are counted either way.
        readonly property string protectedItems: view.model.selectedAdminCount === 1 ? " 1 item protegido pede a senha de admin."
                                                 : view.model.selectedAdminCount > 1 ? " " + Formats.count(view.model.selectedAdminCount) + " itens protegidos pedem a senha de admin."
                                                 : ""
        message: view.selectedApp && view.selectedApp.kind === "flatpak"
                 ? "O Flatpak remove o app; dá pra instalar de novo pelo "
                   + (view.selectedApp.origin !== "" ? Formats.outside(view.selectedApp.origin) : "Flatpak")
                   + ". O que ele deixou vai pra Lixeira, de onde dá pra recuperar."
                   + protectedItems
                   + (view.selectedApp.systemWide ? " O Flatpak do sistema pede a senha de admin." : "")
                   + " Se algum dado dele não puder ir, nada vai e o Flatpak não é chamado."
                   + staying
                 : "O app vai ser fechado." + protectedItems + staying + " Dá pra recuperar tudo pela Lixeira."
        // What stays, named before asking.
        readonly property string staying: view.model.stayingText !== "" ? " " + view.model.stayingText : ""
        actionText: "Desinstalar e mover " + Formats.bytes(view.model.totalToTrash) + " pra Lixeira"
        onConfirmed: {
            view.confirming = false
            view.model.uninstall()
        }
        onCancelled: view.confirming = false
    }

    ConfirmDialog {
        objectName: "orphansConfirm"
        visible: view.confirmingOrphans
        title: "Remover " + Formats.bytes(view.model.selectedOrphanSize) + " de restos?"
        message: "São arquivos de apps que não estão mais instalados."
                 + (view.model.selectedOrphansStaying !== "" ? " " + view.model.selectedOrphansStaying : "")
                 + (view.model.orphansNeedAdmin ? " Os itens com cadeado pedem a senha de admin." : "")
                 + " Dá pra recuperar pela Lixeira."
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirmingOrphans = false
            view.model.removeSelectedOrphans()
        }
        onCancelled: view.confirmingOrphans = false
    }
}
