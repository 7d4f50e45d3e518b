import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Varrelo.Design
import Varrelo.Mascot
import Varrelo.Removal
import Varrelo.Cleaning
import Varrelo.DiskSpace
import Varrelo.Uninstaller
import Varrelo.Startup

// The first page: one button that looks at the whole machine, one combined
// progress ring while the checks run, the bytes that can go safely, a cell
// per check that leads to its page, and one confirmed cleaning of the safe
// part (junk and leftovers of deleted applications only).
Item {
    id: view
    required property CleanupModel cleanup
    required property UninstallerModel uninstaller
    required property LargeFilesModel largeFiles
    required property LaunchItemsModel launchItems
    required property TrashBinModel trashBin
    // A cell was tapped: the page of that module should show.
    signal moduleChosen(string moduleId)
    property bool confirming: false

    readonly property int fase: cleanup.phase
    readonly property bool scanning: care.scanning

    SmartCare {
        id: care
        cleanup: view.cleanup
        uninstaller: view.uninstaller
        largeFiles: view.largeFiles
        launchItems: view.launchItems
        trashBin: view.trashBin
    }

    // Its startup cell counts the list, which another page may have
    // changed since it was read.
    Component.onCompleted: {
        trashBin.measure()
        launchItems.reread()
    }

    // "Analisar o Mac" and the progress ring share one frame: when one takes
    // the other's place, both travel between the two places with the spring
    // while one fades out and the other in. `actionProgress` runs from the button's
    // place (0) to the ring's (1); outside a move neither is displaced.
    property real actionProgress: 0
    property bool actionMoving: false
    // From the ring's place to the button's, both at rest, in the card.
    function actionOffset() {
        const b = buttons.mapToItem(hero, analyseSlot.x + analyseSlot.width / 2, analyseSlot.y + analyseSlot.height / 2)
        const r = analysing.mapToItem(hero, ring.x + ring.width / 2, ring.y + ring.height / 2)
        return Qt.point(b.x - r.x, b.y - r.y)
    }
    NumberAnimation {
        id: actionMove
        target: view
        property: "actionProgress"
        duration: Motion.springMs
        easing: Motion.spring
        onFinished: view.actionMoving = false
    }
    onScanningChanged: {
        // The button leaves for the ring, or comes back from it.
        const matched = scanning ? analyseSlot.presence > 0 : buttons.inviting
        // A move cut short turns back from where it is.
        const from = actionMove.running ? actionProgress : scanning ? 0 : 1
        actionMove.stop()
        actionMoving = matched
        if (!matched)
            return
        actionMove.from = from
        actionMove.to = scanning ? 1 : 0
        actionMove.start()
    }

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: Words.local("INÍCIO · O MAC INTEIRO DE UMA VEZ")
        title: "Smart Care"
        subtitle: Words.local("Uma checagem do Mac inteiro. Só o que é seguro é limpo sozinho.")
    }

    Page {
        id: page
        objectName: "smartCarePage"
        y: heading.height
        width: parent.width
        height: parent.height - y
        spacing: 16

        FullDiskAccessBanner {
            visible: !care.fullDiskAccess
            width: page.largura
            onAbrirAjustes: GuiaAjustes.showFullDiskAccess()
        }

        Item {
            id: hero
            objectName: "hero"
            width: page.largura
            height: heroColumn.height + 22 + 74

            CardBackground {}
            Halftone {
                objectName: "heroBackdrop"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 170
                espaco: 6
                soDireita: true
                onda: view.scanning
                interativo: true
                layer.enabled: true
                layer.effect: RoundedClip { radius: 26 }
            }

            Item {
                objectName: "heroMascot"
                width: 240
                height: 216
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                // The warm glow behind the mascot, fading out from 40 to 118.
                Shape {
                    anchors.centerIn: parent
                    width: 236
                    height: 236
                    ShapePath {
                        strokeColor: "transparent"
                        fillGradient: RadialGradient {
                            centerX: 118; centerY: 118; centerRadius: 118
                            focalX: 118; focalY: 118; focalRadius: 40
                            GradientStop { position: 0; color: Theme.withAlpha(Theme.accent, 0.3) }
                            GradientStop { position: 1; color: Theme.withAlpha(Theme.accent, 0) }
                        }
                        startX: 0; startY: 0
                        PathLine { x: 236; y: 0 }
                        PathLine { x: 236; y: 236 }
                        PathLine { x: 0; y: 236 }
                        PathLine { x: 0; y: 0 }
                    }
                }
                Mascote3D {
                    anchors.fill: parent
                    humor: care.humorMascote
                }
            }

            Column {
                id: heroColumn
                x: 26
                y: 22
                width: parent.width - 52
                spacing: 12

                Row {
                    spacing: 8
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sparkle"
                        pointSize: 12
                        weight: Font.Bold
                        color: Theme.marcaTexto
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Seu próximo passo"
                        font: Fonts.corpo(12, Font.Bold)
                        color: Theme.marcaTexto
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 12
                        color: Theme.linha
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Words.local("Mac inteiro")
                        font: Fonts.corpo(12)
                        color: Theme.suave
                    }
                }

                Item {
                    id: figure
                    objectName: "heroFigure"
                    width: parent.width
                    readonly property string estado: care.liberado !== undefined && !view.scanning ? "liberado"
                                                   : view.scanning ? "analisando"
                                                   : care.analysed ? "total" : "convite"
                    // The card grows and shrinks with the spring as the figure changes.
                    readonly property real targetHeight: Math.max(64, estado === "liberado" ? freed.implicitHeight
                                                              : estado === "analisando" ? analysing.implicitHeight
                                                              : estado === "total" ? total.implicitHeight
                                                              : question.implicitHeight)
                    SpringFollower {
                        id: figureHeight
                        curve: figure.estado === "liberado" ? Motion.Island : Motion.Spring
                        target: figure.targetHeight
                    }
                    height: figureHeight.value

                    // The result panel is made each time it comes on screen, so
                    // its entrance plays then and only then.
                    Loader {
                        id: freed
                        objectName: "freedFigure"
                        width: parent.width
                        property real presence: figure.estado === "liberado" ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.islandMs; easing: Motion.ilha } }
                        active: presence > 0
                        opacity: presence
                        visible: active
                        scale: 0.9 + 0.1 * presence
                        // Kept while it leaves: the outcome is gone by then.
                        property var ultimo: ({ freed: 0, moved: 0, everything: false, text: "" })
                        readonly property var outcome: care.outcome
                        onOutcomeChanged: if (outcome !== undefined) ultimo = outcome
                        // The check mark and "Foi tudo pra Lixeira" only when
                        // everything went; else what went, what stayed and
                        // why; and when nothing went, that.
                        sourceComponent: freed.ultimo.moved > 0 ? moved : nothingMoved
                        Component {
                            id: moved
                            Item {
                                implicitHeight: celebration.implicitHeight + 12
                                Celebracao {
                                    id: celebration
                                    objectName: "celebration"
                                    anchors.centerIn: parent
                                    valor: freed.ultimo.freed
                                    titulo: "liberados"
                                    symbol: freed.ultimo.everything ? "checkmark" : "exclamationmark.triangle"
                                    badgeColor: freed.ultimo.everything ? Theme.botao : Theme.aviso
                                    detalhe: freed.ultimo.everything
                                             ? "Foi tudo pra Lixeira. Esvazie ela pra o espaço voltar de verdade."
                                             : "Nem tudo foi pra Lixeira. " + freed.ultimo.text
                                }
                            }
                        }
                        Component {
                            id: nothingMoved
                            Column {
                                objectName: "nothingMoved"
                                spacing: 8
                                Row {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    spacing: 10
                                    Symbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "exclamationmark.triangle"
                                        pointSize: 22
                                        color: Theme.aviso
                                    }
                                    Label {
                                        objectName: "nothingMovedTitle"
                                        text: "Nada foi pra Lixeira"
                                        font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
                                        color: Theme.tinta
                                    }
                                }
                                Label {
                                    objectName: "nothingMovedText"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: Math.min(460, implicitWidth)
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    text: freed.ultimo.text
                                    font: Fonts.corpo(14)
                                    color: Theme.suave
                                }
                            }
                        }
                    }

                    Row {
                        id: analysing
                        objectName: "analysing"
                        spacing: 14
                        property real presence: figure.estado === "analisando" ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                        opacity: presence
                        visible: presence > 0
                        AnelDeProgresso {
                            id: ring
                            objectName: "heroRing"
                            anchors.verticalCenter: parent.verticalCenter
                            progresso: care.progresso
                            tamanho: 42
                            transform: Translate {
                                x: view.actionMoving ? view.actionOffset().x * (1 - view.actionProgress) : 0
                                y: view.actionMoving ? view.actionOffset().y * (1 - view.actionProgress) : 0
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Label {
                                text: Words.local("Analisando o Mac…")
                                font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
                                color: Theme.tinta
                            }
                            Label {
                                objectName: "progressLine"
                                text: Math.floor(care.progresso * 100) + "% · lixo, restos, arquivos grandes e serviços"
                                font: Fonts.corpo(12)
                                color: Theme.suave
                            }
                        }
                    }

                    Row {
                        id: total
                        objectName: "safeTotal"
                        spacing: 12
                        property real presence: figure.estado === "total" ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                        opacity: presence
                        visible: presence > 0
                        transform: Scale {
                            origin.y: total.height / 2
                            xScale: 0.96 + 0.04 * total.presence
                            yScale: xScale
                        }
                        readonly property var parts: Formats.splitBytes(care.safeTotal)
                        BigNumber {
                            id: number
                            value: total.parts.number
                            unit: total.parts.unit
                            size: 54
                        }
                        Label {
                            anchors.baseline: number.baseline
                            text: "dá pra liberar com segurança"
                            font: Fonts.corpo(14)
                            color: Theme.suave
                        }
                    }

                    Label {
                        id: question
                        objectName: "question"
                        property real presence: figure.estado === "convite" ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                        opacity: presence
                        visible: presence > 0
                        text: "Vamos ver o que dá pra limpar?"
                        font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
                        color: Theme.tinta
                    }
                }

                Item {
                    id: buttons
                    objectName: "heroButtons"
                    // While the checks run the ring stands for the button;
                    // the row keeps its place so the card does not jump.
                    width: parent.width
                    height: Math.max(analyseSlot.height, cleanSlot.height)
                    readonly property bool inviting: view.fase === CleanupModel.Idle
                                                    && !view.uninstaller.orphansScanned

                    Item {
                        id: analyseSlot
                        width: analyse.implicitWidth
                        height: analyse.implicitHeight
                        property real presence: buttons.inviting && !view.scanning ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                        opacity: presence
                        visible: presence > 0
                        transform: Translate {
                            x: view.actionMoving ? -view.actionOffset().x * view.actionProgress : 0
                            y: view.actionMoving ? -view.actionOffset().y * view.actionProgress : 0
                        }
                        PrimaryButton {
                            id: analyse
                            objectName: "analyse"
                            anchors.fill: parent
                            text: Words.local("Analisar o Mac")
                            fillColor: Theme.botao
                            // Not dimmed while it leaves for the ring, only deaf.
                            onClicked: if (buttons.inviting && !view.scanning) care.analyse()
                        }
                    }

                    Item {
                        id: cleanSlot
                        width: cleanRow.implicitWidth
                        height: cleanRow.implicitHeight
                        property real presence: !buttons.inviting && !view.scanning ? 1 : 0
                        Behavior on presence { NumberAnimation { duration: Motion.springMs; easing: Motion.spring } }
                        visible: presence > 0
                        enabled: !buttons.inviting && !view.scanning
                        Row {
                            id: cleanRow
                            spacing: 10
                            // Comes in from its leading edge and leaves the same way.
                            Item {
                                width: clean.implicitWidth
                                height: clean.implicitHeight
                                opacity: cleanSlot.presence
                                transform: Translate { x: -clean.implicitWidth * (1 - cleanSlot.presence) }
                                PrimaryButton {
                                    id: clean
                                    objectName: "clean"
                                    anchors.fill: parent
                                    text: "Limpar"
                                    fillColor: Theme.botao
                                    enabled: care.safeTotal > 0
                                    onClicked: view.confirming = true
                                }
                            }
                            Button {
                                objectName: "analyseAgain"
                                anchors.verticalCenter: parent.verticalCenter
                                opacity: cleanSlot.presence
                                text: "Analisar de novo"
                                onClicked: care.analyse()
                            }
                        }
                    }
                }
            }
            Appear { target: hero; index: 0 }
        }

        Surface {
            id: stats
            objectName: "stats"
            width: page.largura
            padding: 6
            // The card comes in with its first cell, never as an empty
            // outline while its cells wait for their entrance.
            opacity: junkCell.opacity
            Row {
                id: cells
                width: stats.largura
                readonly property real cellWidth: (width - 3) / 4
                readonly property real tallest: Math.max(junkCell.implicitHeight, leftoversCell.implicitHeight,
                                                         bigCell.implicitHeight, startupCell.implicitHeight)
                SmartCareCell {
                    id: junkCell
                    objectName: "cell-cleanup"
                    width: cells.cellWidth
                    height: cells.tallest
                    index: 1
                    title: "Limpeza"
                    // After a cleaning, what it left in place.
                    readonly property bool leftSome: view.fase === CleanupModel.Done && view.cleanup.failed > 0
                    value: view.fase === CleanupModel.Ready ? Formats.bytes(view.cleanup.selectedSize)
                         : leftSome ? Formats.bytes(view.cleanup.stayedSize) : ""
                    scanning: view.scanning
                    detail: leftSome ? Formats.counted(view.cleanup.failed, "item ficou", "itens ficaram")
                          : "Caches, logs e restos de build"
                    auto: true
                    onClicked: view.moduleChosen("cleanup")
                }
                SmartCareDivider { height: cells.tallest }
                SmartCareCell {
                    id: leftoversCell
                    objectName: "cell-uninstaller"
                    width: cells.cellWidth
                    height: cells.tallest
                    index: 2
                    title: "Desinstalador"
                    value: view.uninstaller.orphansScanned ? Formats.bytes(view.uninstaller.selectedOrphanSize) : ""
                    scanning: view.scanning
                    detail: !view.uninstaller.orphansScanned ? "Restos de apps apagados"
                          : view.uninstaller.orphans.count === 1 ? "Restos de 1 app apagado"
                          : "Restos de " + Formats.count(view.uninstaller.orphans.count) + " apps apagados"
                    auto: true
                    onClicked: view.moduleChosen("uninstaller")
                }
                SmartCareDivider { height: cells.tallest }
                SmartCareCell {
                    id: bigCell
                    objectName: "cell-largeFiles"
                    width: cells.cellWidth
                    height: cells.tallest
                    index: 3
                    title: "Arquivos grandes"
                    value: view.largeFiles.scanned ? Formats.count(view.largeFiles.files.count) : ""
                    scanning: view.scanning
                    detail: "Arquivos acima de " + view.largeFiles.minSizeMB + " MB"
                    auto: false
                    onClicked: view.moduleChosen("largeFiles")
                }
                SmartCareDivider { height: cells.tallest }
                SmartCareCell {
                    id: startupCell
                    objectName: "cell-launchItems"
                    width: cells.cellWidth
                    height: cells.tallest
                    index: 4
                    title: "Itens de início"
                    value: view.launchItems.scanned ? Formats.count(view.launchItems.items.count) : ""
                    scanning: view.scanning
                    // A deleted app only where every broken one points to one.
                    readonly property bool allGone: view.launchItems.brokenAppsGone === view.launchItems.brokenCount
                    detail: view.launchItems.brokenCount < 1 ? Words.local("Serviços que abrem com o Mac")
                          : view.launchItems.brokenCount === 1 ? (allGone ? "1 aponta pra app apagado" : "1 está quebrado")
                          : Formats.count(view.launchItems.brokenCount)
                            + (allGone ? " apontam pra apps apagados" : " estão quebrados")
                    auto: false
                    onClicked: view.moduleChosen("launchItems")
                }
            }
        }

        Surface {
            id: trashCard
            width: page.largura
            padding: 0
            TrashBinBar { width: trashCard.largura; model: view.trashBin }
            Appear { target: trashCard; index: 6 }
        }
    }

    ConfirmDialog {
        objectName: "smartCareConfirm"
        visible: view.confirming
        title: "Limpar " + Formats.bytes(care.safeTotal) + "?"
        message: "Só lixo (caches e logs) e restos de apps que você já apagou. Arquivos seus não são tocados."
                 + (care.cleanup && care.cleanup.phase === CleanupModel.Ready && care.cleanup.stayingText !== ""
                    ? " " + care.cleanup.stayingText : "")
        actionText: "Mover pra Lixeira"
        onConfirmed: {
            view.confirming = false
            care.confirm()
        }
        onCancelled: {
            view.confirming = false
            care.cancel()
        }
    }
}
