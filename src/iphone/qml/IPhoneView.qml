import QtQuick
import QtQuick.Controls
import Varrelo.Design
import Varrelo.IPhone

// The last reading of the user's iPhone: the dotted phone, a summary, the
// legend and the apps by size; or the state the model is in. Readings start
// only from its buttons and, for a cached reading, when the page appears.
Item {
    id: page
    objectName: "iphoneView"
    required property IPhoneModel model
    property Ponte ponte: Bridges.doMac
    // The slice under the pointer in the legend; "" for none.
    property string destaque: ""

    readonly property var s: model.snapshot
    readonly property var fatias: model.hasReading ? IPhonePageText.fatias(s) : []
    function colorOf(id) {
        return id === "outros" ? Theme.pares[1].texto : id === "apps" ? Theme.pares[2].texto : Theme.accent
    }

    Component.onCompleted: if (model.hasReading && !model.live) model.read()

    ModuleHeader {
        id: header
        width: parent.width
        eyebrow: "ENTENDER · SEU OUTRO APARELHO"
        title: "Meu iPhone"
        subtitle: "O que ocupa espaço no iPhone, lido pelo Wi-Fi ou pelo cabo. A última leitura fica guardada."
        Button {
            objectName: "readNow"
            visible: page.model.hasReading
            text: page.model.reading ? "Lendo…" : "Ler agora"
            enabled: !page.model.reading
            onClicked: page.model.read()
        }
    }

    AoVivoIPhone {
        id: strip
        anchors.top: header.bottom
        width: parent.width
        ponte: page.ponte
    }

    Item {
        id: body
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Loader {
            anchors.fill: parent
            sourceComponent: page.model.hasReading ? conteudo
                             : page.model.reading ? loading
                             : page.model.faltaFerramenta ? noTools : noDevice
        }
    }

    Component {
        id: loading
        LoadingState {
            text: "Lendo o iPhone… pelo Wi-Fi pode levar uns segundos."
            morros: true
        }
    }
    Component {
        id: noTools
        EmptyState {
            symbol: "wrench.and.screwdriver"
            title: "Falta uma ferramenta"
            text: "Ler o iPhone precisa de versões do libimobiledevice (com o afcclient) e do ideviceinstaller mais novas que as da distribuição. Instale as do projeto e volta aqui."
            tint: Theme.suave
            morros: true
            PrimaryButton {
                text: "Tentar de novo"
                fillColor: Theme.botao
                onClicked: page.model.read()
            }
        }
    }
    Component {
        id: noDevice
        EmptyState {
            symbol: "iphone"
            title: "Veja o iPhone daqui"
            text: page.model.problema !== "" ? page.model.problema
                  : "Com o iPhone no mesmo Wi-Fi ou no cabo, o Varrelo lê o que ocupa espaço nele. Não precisa instalar nada no iPhone."
            tint: Theme.suave
            morros: true
            PrimaryButton {
                text: "Ler o iPhone"
                fillColor: Theme.botao
                onClicked: page.model.read()
            }
        }
    }

    Component {
        id: conteudo
        Page {
            id: scroll
            spacing: 16

            Row {
                spacing: 18
                Item {
                    id: phoneCard
                    width: 300
                    height: 490
                    CardBackground {}
                    AparelhoDePontos {
                        objectName: "aparelhoDePontos"
                        anchors.centerIn: parent
                        width: 210
                        height: 430
                        fatias: page.fatias
                        total: page.s.total
                        lendo: page.model.reading
                        destaque: page.destaque
                    }
                    Appear { target: phoneCard; index: 0 }
                }
                Column {
                    width: scroll.largura - 300 - 18
                    spacing: 16
                    Surface {
                        id: summary
                        width: parent.width
                        padding: 20
                        Summary { width: summary.largura }
                        Appear { target: summary; index: 1 }
                    }
                    Surface {
                        id: legend
                        width: parent.width
                        padding: 6
                        Column {
                            width: legend.largura
                            Repeater {
                                model: page.fatias
                                delegate: LegendRow { width: legend.largura }
                            }
                        }
                        Appear { target: legend; index: 2 }
                    }
                }
            }

            Surface {
                id: notice
                visible: page.model.problema !== ""
                width: scroll.largura
                padding: 14
                Row {
                    spacing: 12
                    IconTile { symbol: "wifi.slash"; color: Theme.aviso }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.model.problema
                        font: Fonts.corpo(13, Font.Medium)
                        color: Theme.tinta
                    }
                }
                Appear { target: notice; index: 0 }
            }

            Column {
                id: appsSection
                width: scroll.largura
                spacing: 10
                readonly property real total: page.s.apps.reduce((t, a) => t + a.appSize + a.dataSize, 0)
                readonly property real largest: page.s.apps.length > 0
                                              ? Math.max(page.s.apps[0].appSize + page.s.apps[0].dataSize, 1) : 1
                Item {
                    width: parent.width
                    height: appsTitle.height
                    SectionTitle { id: appsTitle; text: "Apps por tamanho" }
                    PlainText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Formats.count(page.s.apps.length) + " apps · " + Formats.bytes(appsSection.total)
                        font: Fonts.corpo(12)
                        color: Theme.suave
                    }
                }
                Surface {
                    id: appsCard
                    width: parent.width
                    padding: 6
                    Column {
                        width: appsCard.largura
                        Repeater {
                            model: page.s.apps
                            delegate: AppRow { width: appsCard.largura; largest: appsSection.largest }
                        }
                    }
                }
                PlainText {
                    width: parent.width
                    text: "Pra liberar espaço de um app: Ajustes › Geral › Armazenamento do iPhone › Desinstalar app (mantém os dados) ou Apagar."
                    font: Fonts.corpo(11)
                    color: Theme.suave
                    wrapMode: Text.WordWrap
                }
                Appear { target: appsSection; index: 3 }
            }
        }
    }

    component Summary: Column {
        spacing: 14
        Item {
            width: parent.width
            height: statusRow.height
            Row {
                id: statusRow
                spacing: 10
                Rectangle {
                    objectName: "statusDot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: page.model.live ? Theme.ok : Theme.withAlpha(Theme.suave, 0.5)
                }
                PlainText {
                    objectName: "estado"
                    text: page.model.reading ? "Lendo agora…"
                          : page.model.live ? "Conectado pelo " + page.s.via
                          : "Última leitura " + Formats.relativeTextNamed(page.s.date)
                    font: Fonts.corpo(12, Font.Medium)
                    color: Theme.suave
                }
            }
            Row {
                visible: page.s.battery !== undefined
                anchors.right: parent.right
                spacing: 4
                readonly property color tint: page.s.battery > 20 ? Theme.suave : Theme.aviso
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: page.s.battery !== undefined ? IPhonePageText.batterySymbol(page.s.battery, page.s.charging) : ""
                    pointSize: 12
                    weight: Font.DemiBold
                    color: parent.tint
                }
                PlainText {
                    text: page.s.battery + "%"
                    font: Fonts.corpo(12, Font.DemiBold)
                    color: parent.tint
                }
            }
        }
        PlainText {
            text: Formats.outside(page.s.name)
            font: Fonts.spaced(Fonts.titulo(22, Font.Bold), -0.5)
            color: Theme.tinta
        }
        PlainText {
            text: Formats.outside(page.s.model) + " · iOS " + Formats.outside(page.s.iosVersion)
            font: Fonts.corpo(13)
            color: Theme.suave
        }
        Row {
            spacing: 10
            BytesSubindo {
                id: freeBytes
                valor: page.s.free
                tamanho: 48
            }
            PlainText {
                anchors.baseline: freeBytes.baseline
                text: "livres de " + Formats.bytes(page.s.total)
                font: Fonts.corpo(13)
                color: Theme.suave
            }
        }
        PlainText {
            visible: IPhonePageText.nearlyFull(page.s.free, page.s.total)
            width: parent.width
            text: "Quase cheio. Abaixo de 5% o iPhone fica lento e para de fazer backup."
            font: Fonts.corpo(12, Font.Medium)
            color: Theme.aviso
            wrapMode: Text.WordWrap
        }
    }

    component LegendRow: Column {
        id: legendRow
        required property var modelData
        required property int index
        RowDivider { visible: legendRow.index > 0; width: parent.width; inset: 34 }
        Rectangle {
            width: parent.width
            height: 40
            color: page.destaque === legendRow.modelData.id ? Theme.withAlpha(page.colorOf(legendRow.modelData.id), 0.08) : "transparent"
            Behavior on color { ColorAnimation { duration: Motion.quickMs; easing: Motion.quick } }
            HoverHandler {
                onHoveredChanged: page.destaque = hovered ? legendRow.modelData.id
                                  : page.destaque === legendRow.modelData.id ? "" : page.destaque
            }
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Item {
                    width: 22
                    height: 22
                    Rectangle {
                        anchors.centerIn: parent
                        width: 9
                        height: 9
                        radius: 4.5
                        color: page.colorOf(legendRow.modelData.id)
                    }
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: legendRow.modelData.titulo
                    font: Fonts.corpo(13, Font.Medium)
                    color: Theme.tinta
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: legendRow.modelData.id === "fotos" && page.s.mediaCount > 0
                    text: Formats.count(page.s.mediaCount) + " no aparelho"
                    font: Fonts.corpo(11)
                    color: Theme.suave
                }
            }
            PlainText {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: Formats.bytes(legendRow.modelData.valor)
                font: Fonts.corpo(13, Font.DemiBold)
                color: Theme.tinta
            }
        }
    }

    component AppRow: Column {
        id: appRow
        required property var modelData
        required property int index
        property real largest: 1
        readonly property real total: modelData.appSize + modelData.dataSize
        RowDivider { visible: appRow.index > 0; width: parent.width; inset: 14 }
        Item {
            width: parent.width
            height: rowContent.height + 18
            LinhaHover {}
            Item {
                id: rowContent
                x: 12
                y: 9
                width: parent.width - 24
                height: Math.max(nameColumn.height, sizes.height)
                Column {
                    id: nameColumn
                    width: parent.width - 110 - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    PlainText {
                        width: parent.width
                        text: Formats.outside(appRow.modelData.name)
                        font: Fonts.corpo(13, Font.Medium)
                        color: Theme.tinta
                        elide: Text.ElideRight
                    }
                    BarraProgresso {
                        width: parent.width
                        height: 4
                        valor: appRow.total / appRow.largest
                        cor: Theme.pares[2].texto
                        trilho: Theme.linha
                    }
                }
                Column {
                    id: sizes
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    spacing: 2
                    PlainText {
                        anchors.right: parent.right
                        text: Formats.bytes(appRow.total)
                        font: Fonts.tabular(Fonts.corpo(13, Font.DemiBold))
                        color: Theme.tinta
                    }
                    PlainText {
                        anchors.right: parent.right
                        text: "dados " + Formats.bytes(appRow.modelData.dataSize)
                        font: Fonts.corpo(11)
                        color: Theme.suave
                    }
                }
            }
        }
    }
}
