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

    Component.onCompleted: trashBin.measure()

    ModuleHeader {
        id: heading
        width: parent.width
        shown: true
        eyebrow: "INÍCIO · O MAC INTEIRO DE UMA VEZ"
        title: "Smart Care"
        subtitle: "Uma checagem do Mac inteiro. Só o que é seguro é limpo sozinho."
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
        }

        Item {
            id: hero
            objectName: "hero"
            width: page.largura
            height: heroColumn.height + 22 + 74

            CardBackground {}
            Halftone {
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
                            GradientStop { position: 0; color: Theme.alfa(Theme.accent, 0.3) }
                            GradientStop { position: 1; color: Theme.alfa(Theme.accent, 0) }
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
                        text: "Mac inteiro"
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
                    height: Math.max(64, figureContent.item ? figureContent.item.implicitHeight : 0)
                    Loader {
                        id: figureContent
                        width: parent.width
                        sourceComponent: figure.estado === "liberado" ? freed
                                       : figure.estado === "analisando" ? analysing
                                       : figure.estado === "total" ? total : question
                        onLoaded: fade.restart()
                        NumberAnimation {
                            id: fade
                            target: figureContent.item
                            property: "opacity"
                            from: 0
                            to: 1
                            duration: Motion.springMs
                            easing: Motion.spring
                        }
                    }
                }

                Row {
                    id: buttons
                    objectName: "heroButtons"
                    spacing: 10
                    // While the checks run the ring stands for the button;
                    // the row keeps its place so the card does not jump.
                    opacity: view.scanning ? 0 : 1
                    enabled: !view.scanning
                    readonly property bool convite: view.fase === CleanupModel.Idle
                    PrimaryButton {
                        objectName: "analyse"
                        visible: buttons.convite
                        text: "Analisar o Mac"
                        fillColor: Theme.botao
                        onClicked: care.analyse()
                    }
                    PrimaryButton {
                        objectName: "clean"
                        visible: !buttons.convite
                        text: "Limpar"
                        fillColor: Theme.botao
                        enabled: care.safeTotal > 0
                        onClicked: view.confirming = true
                    }
                    Button {
                        objectName: "analyseAgain"
                        visible: !buttons.convite
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Analisar de novo"
                        onClicked: care.analyse()
                    }
                }
            }
            Appear { alvo: hero; index: 0 }
        }

        Surface {
            id: stats
            objectName: "stats"
            width: page.largura
            padding: 6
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
                    value: view.fase === CleanupModel.Ready ? Formats.bytes(view.cleanup.selectedSize) : ""
                    scanning: view.scanning
                    detail: "Caches, logs e restos de build"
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
                    value: ""
                    scanning: view.scanning
                    detail: "Restos de apps apagados"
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
                    value: view.largeFiles.scanned ? String(view.largeFiles.files.count) : ""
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
                    value: view.launchItems.scanned ? String(view.launchItems.items.length) : ""
                    scanning: view.scanning
                    detail: view.launchItems.brokenCount < 1 ? "Serviços que abrem com o Mac"
                          : view.launchItems.brokenCount === 1 ? "1 aponta pra app apagado"
                          : view.launchItems.brokenCount + " apontam pra apps apagados"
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
            Appear { alvo: trashCard; index: 6 }
        }
    }

    Component {
        id: freed
        Item {
            implicitHeight: celebration.implicitHeight + 12
            Celebracao {
                id: celebration
                objectName: "celebration"
                anchors.centerIn: parent
                valor: care.liberado
                titulo: "liberados"
                detalhe: "Foi tudo pra Lixeira. Esvazie ela pra o espaço voltar de verdade."
            }
        }
    }

    Component {
        id: analysing
        Row {
            objectName: "analysing"
            spacing: 14
            AnelDeProgresso {
                anchors.verticalCenter: parent.verticalCenter
                progresso: care.progresso
                tamanho: 42
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Label {
                    text: "Analisando o Mac…"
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
    }

    Component {
        id: total
        Row {
            objectName: "safeTotal"
            spacing: 12
            readonly property var partes: Formats.splitBytes(care.safeTotal)
            BigNumber {
                id: number
                value: parent.partes.number
                unit: parent.partes.unit
                size: 54
            }
            Label {
                anchors.baseline: number.baseline
                text: "dá pra liberar com segurança"
                font: Fonts.corpo(14)
                color: Theme.suave
            }
        }
    }

    Component {
        id: question
        Label {
            text: "Vamos ver o que dá pra limpar?"
            font: Fonts.spaced(Fonts.titulo(30, Font.Bold), -0.9)
            color: Theme.tinta
        }
    }

    ConfirmDialog {
        objectName: "smartCareConfirm"
        visible: view.confirming
        title: "Limpar " + Formats.bytes(care.safeTotal) + "?"
        message: "Só lixo (caches e logs) e restos de apps que você já apagou. Arquivos seus não são tocados."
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
