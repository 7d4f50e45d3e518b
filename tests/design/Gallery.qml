import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.App

// Every shared component in its states, one page at a time, for the
// screenshots of GaleriaTest.
Window {
    id: mainWindow
    width: 1240
    height: 900
    visible: true
    color: Theme.fundo
    property int pageIndex: 0

    Loader {
        anchors.fill: parent
        sourceComponent: [structurePage, statesPage, effectsPage][mainWindow.pageIndex]
    }

    Component {
        id: structurePage
        Item {
            Column {
                id: topBar
                width: parent.width
                y: 24
                ModuleHeader {
                    width: parent.width
                    eyebrow: "LIMPEZA DO SISTEMA"
                    title: "Limpeza"
                    subtitle: "Caches, registros e restos que o sistema pode refazer sozinho."
                    PrimaryButton { text: "Analisar agora" }
                }
                TabsRow {
                    width: parent.width
                    PillTabs {
                        objectName: "tabs"
                        items: [{ valor: "a", titulo: "Tudo" }, { valor: "b", titulo: "Caches" }, { valor: "c", titulo: "Registros" }]
                        selection: "b"
                    }
                }
            }
            Page {
                id: page
                objectName: "page"
                y: topBar.y + topBar.height
                width: parent.width
                height: parent.height - y - bar.height
                spacing: 16

                FullDiskAccessBanner { width: page.largura }

                Surface {
                    width: page.largura
                    padding: 20
                    implicitHeight: rows.height + 40
                    Column {
                        id: rows
                        width: parent.width
                        spacing: 10
                        SectionTitle { text: "Caches de aplicativos" }
                        Repeater {
                            model: [["folder", "Navegador", 1234567890], ["doc", "Miniaturas", 48200000], ["trash", "Lixo antigo", 999]]
                            delegate: Column {
                                required property var modelData
                                required property int index
                                width: rows.width
                                spacing: 10
                                RowDivider { width: parent.width; inset: 38; visible: index > 0 }
                                Item {
                                    width: parent.width
                                    height: 28
                                    IconTile { id: tile; symbol: modelData[0]; anchors.verticalCenter: parent.verticalCenter; color: index === 2 ? Theme.danger : undefined }
                                    Text { x: 38; anchors.verticalCenter: parent.verticalCenter; text: modelData[1]; font: Fonts.corpo(13.5, Font.Medium); color: Theme.tinta }
                                    Text { anchors.right: reveal.left; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: Formats.bytes(modelData[2]); font: Fonts.corpo(13, Font.DemiBold); color: Theme.suave }
                                    RevealButton { id: reveal; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; url: "file:///tmp" }
                                }
                            }
                        }
                    }
                }

                Row {
                    spacing: 16
                    Surface {
                        width: 360
                        padding: 20
                        implicitHeight: 170
                        Column {
                            spacing: 8
                            width: parent.width
                            Text { text: "CPU"; font: Fonts.corpo(12, Font.DemiBold); color: Theme.suave }
                            BigNumber { value: "37,5"; unit: "%"; size: 34 }
                            Sparkline {
                                width: parent.width
                                height: 56
                                tint: Theme.accent
                                values: [12, 18, 9, 22, 35, 30, 41, 38, 29, 44, 52, 47, 39, 42, 37.5]
                            }
                        }
                    }
                    Surface {
                        width: 360
                        padding: 20
                        implicitHeight: 170
                        Column {
                            spacing: 14
                            width: parent.width
                            Text { text: "Barras"; font: Fonts.corpo(12, Font.DemiBold); color: Theme.suave }
                            BarraProgresso { width: parent.width; height: 5; valor: 0.5; cor: Theme.accent; trilho: Theme.linha }
                            BarraProgresso { width: parent.width; height: 5; valor: 1.4; cor: Theme.ok; trilho: Theme.linha }
                            BarraProgresso { width: parent.width; height: 5; valor: -0.2; cor: Theme.danger; trilho: Theme.linha }
                            Row {
                                spacing: 12
                                AppIcon { url: "file:///usr/share/applications/nao-existe.desktop"; size: 32 }
                                AppIcon { url: "file:///tmp"; size: 32 }
                                AppIcon { url: "file:///etc/hostname"; size: 32 }
                            }
                        }
                    }
                    Surface {
                        width: 300
                        padding: 20
                        implicitHeight: 170
                        Column {
                            spacing: 6
                            Text { text: "Sem valor máximo, tudo zero"; font: Fonts.corpo(12); color: Theme.suave }
                            Sparkline { width: 260; height: 40; tint: Theme.ok; values: [0, 0, 0, 0, 0, 0, 0, 0] }
                            Text { text: "Acima do máximo"; font: Fonts.corpo(12); color: Theme.suave }
                            Sparkline { width: 260; height: 40; tint: Theme.danger; maxValue: 10; values: [2, 5, 14, 8, 20, 6] }
                        }
                    }
                }
            }
            ActionBar {
                id: bar
                anchors.bottom: parent.bottom
                width: parent.width
                leading: ActionSummary { value: 2134567890; caption: "selecionados" }
                trailing: Row {
                    spacing: 10
                    Button { text: "Cancelar" }
                    PrimaryButton { text: "Mover para a Lixeira" }
                }
            }
        }
    }

    Component {
        id: statesPage
        Item {
            Grid {
                anchors.fill: parent
                anchors.margins: 20
                columns: 2
                spacing: 20
                EmptyState {
                    width: 580; height: 420
                    symbol: "sparkle.magnifyingglass"
                    title: "Nada por aqui ainda"
                    text: "Analise o sistema para encontrar caches, registros e restos que podem ir para a Lixeira com segurança."
                    morros: true
                    PrimaryButton { text: "Analisar agora" }
                }
                LoadingState {
                    width: 580; height: 420
                    text: "Procurando lixo no sistema…"
                    morros: true
                }
                Row {
                    spacing: 20
                    Placeholder {
                        width: 280; height: 380
                        symbol: "folder"
                        text: "Escolha uma pasta para ver o que ocupa espaço nela."
                    }
                    EmptyState {
                        width: 280; height: 380
                        symbol: "checkmark"
                        tint: Theme.aviso
                        text: "Um texto longo o bastante para quebrar em várias linhas e mostrar que a frase fica centrada."
                    }
                }
                Column {
                    spacing: 20
                    Text { text: "Saída pela metade"; font: Fonts.corpo(12, Font.DemiBold); color: Theme.suave }
                    Item {
                        width: 580; height: 150
                        layer.enabled: true
                        layer.effect: RoundedClip { radius: 28 }
                        Halftone { anchors.fill: parent; SaidaDosMorros.saida: 0.5 }
                    }
                    Text { text: "Entrada completa"; font: Fonts.corpo(12, Font.DemiBold); color: Theme.suave }
                    Item {
                        width: 580; height: 150
                        layer.enabled: true
                        layer.effect: RoundedClip { radius: 28 }
                        Halftone { anchors.fill: parent }
                    }
                }
            }
        }
    }

    Component {
        id: effectsPage
        Item {
            Row {
                x: 20
                y: 20
                spacing: 20
                Item {
                    width: 250
                    height: 860
                    GradientShape {
                        anchors.fill: parent
                        radius: 28
                        stops: Theme.lateral
                        from: Theme.lateralFrom
                        to: Theme.lateralTo
                    }
                    Item {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 330
                        layer.enabled: true
                        layer.effect: RoundedClip { radius: 28 }
                        SidebarTexture {
                            objectName: "texture"
                            anchors.fill: parent
                            espaco: 5
                            trabalhando: true
                        }
                    }
                    Column {
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 14
                        x: 14
                        width: parent.width - 28
                        spacing: 12
                        SidebarIPhone {
                            width: parent.width
                        }
                        SidebarIPhone {
                            width: parent.width
                            hasReading: true
                            total: 128000000000
                            livre: 23400000000
                            readAt: new Date(Date.now() - 26 * 3600 * 1000)
                            selecionado: true
                        }
                        SidebarDisk {
                            width: parent.width
                            read: function() { return { total: 500000000000, free: 123456789000 } }
                        }
                        SidebarDisk {
                            width: parent.width
                            read: function() { return { total: 1000, free: 50 } }
                        }
                        SidebarDisk {
                            width: parent.width
                            read: function() { return undefined }
                        }
                    }
                }
                Column {
                    spacing: 20
                    Row {
                        spacing: 20
                        Surface {
                            width: 430
                            height: 400
                            Celebracao {
                                anchors.centerIn: parent
                                valor: 1234567890
                                titulo: "foram pra Lixeira"
                                detalhe: "3 itens ficaram onde estavam porque estavam em uso."
                            }
                        }
                        Column {
                            spacing: 16
                            Row {
                                spacing: 16
                                AnelDeProgresso { progresso: 0; tamanho: 42 }
                                AnelDeProgresso { progresso: 0.5; tamanho: 42 }
                                AnelDeProgresso { progresso: 1; tamanho: 42 }
                                AnelDeProgresso { progresso: 0.35; tamanho: 64 }
                            }
                            BytesSubindo { valor: 5000000; tamanho: 36 }
                            Halftone {
                                objectName: "right"
                                width: 460
                                height: 200
                                soDireita: true
                                onda: true
                                interativo: true
                            }
                        }
                    }
                    Item {
                        width: 930
                        height: 420
                        layer.enabled: true
                        layer.effect: RoundedClip { radius: 28 }
                        Rectangle { anchors.fill: parent; color: Theme.withAlpha(Theme.painel, 0.78) }
                        PinturaDeFundo {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: parent.height
                        }
                    }
                }
            }
        }
    }
}
