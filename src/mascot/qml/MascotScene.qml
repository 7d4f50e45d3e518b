import QtQuick
import QtQuick3D
import Varrelo.Mascot

// The character, its faces, lights, camera, floor shadow and meal props.
// Every value that moves comes from the VistaMascote; this only binds.
View3D {
    id: stage
    required property VistaMascote vista

    camera: sceneCamera
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Transparent
        antialiasingMode: SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.High
        lightProbe: Texture { source: "Mascote/estudio.ktx" }
        probeExposure: 1.5
    }

    // The turn that points a node's forward axis (−z) from `de` at `alvo`.
    function mirar(de: vector3d, alvo: vector3d): vector3d {
        const d = alvo.minus(de).normalized()
        return Qt.vector3d(Math.asin(d.y) * 180 / Math.PI, Math.atan2(-d.x, -d.z) * 180 / Math.PI, 0)
    }

    component Apagado: PrincipledMaterial {
        lighting: PrincipledMaterial.NoLighting
    }

    component Mancha: CustomMaterial {
        property color cor: "white"
        property real forca: 1
        property real opacidade: 1
        property real alfa: 1
        property real potencia: 1
        shadingMode: CustomMaterial.Unshaded
        vertexShader: "shaders/blob.vert"
        fragmentShader: "shaders/blob.frag"
        sourceBlend: CustomMaterial.One
        destinationBlend: CustomMaterial.OneMinusSrcAlpha
        cullMode: Material.NoCulling
        depthDrawMode: Material.NeverDepthDraw
    }

    component Objeto: Node {
        id: parts
        required property string nome
        Repeater3D {
            model: MascotDrawings.cores(parts.nome)
            delegate: Model {
                required property color modelData
                geometry: PropGeometry { prop: parts.nome; color: modelData }
                materials: PrincipledMaterial {
                    baseColor: modelData
                    metalness: MascotDrawings.metal(parts.nome)
                    roughness: MascotDrawings.aspereza(parts.nome)
                }
            }
        }
    }

    PerspectiveCamera {
        id: sceneCamera
        fieldOfView: 28
        clipNear: 10
        clipFar: 300
        position: Qt.vector3d(0, 5, 92)
        eulerRotation: stage.mirar(position, Qt.vector3d(0, -0.5, 0))
    }

    DirectionalLight {
        objectName: "keyLight"
        color: Qt.rgba(1.0, 0.95, 0.88, 1)
        brightness: 1.25
        ambientColor: Qt.rgba(0.07, 0.07, 0.07, 1)
        position: Qt.vector3d(-30, 56, 52)
        castsShadow: true
        shadowMapQuality: Light.ShadowMapQualityHigh
        shadowFactor: 55
        shadowFilter: 5
        shadowMapFar: 140
        eulerRotation: stage.mirar(position, Qt.vector3d(0, 0, 0))
    }
    DirectionalLight {
        color: Qt.rgba(0.5, 0.68, 1.0, 1)
        brightness: 0.42
        position: Qt.vector3d(44, 40, -40)
        eulerRotation: stage.mirar(position, Qt.vector3d(0, 0, 0))
    }
    DirectionalLight {
        color: Qt.rgba(1.0, 0.34, 0.08, 1)
        brightness: 0.64
        position: Qt.vector3d(-46, 26, -34)
        eulerRotation: stage.mirar(position, Qt.vector3d(0, 0, 0))
    }
    PointLight {
        color: Qt.rgba(1.0, 0.93, 0.84, 1)
        brightness: 1.5
        position: Qt.vector3d(-15, 20, 30)
        // Close to full strength near the light, fading out some 70 units
        // away: about half at the front of the body, a sixth at its back.
        constantFade: 1
        linearFade: 0
        quadraticFade: 11
    }

    PrincipledMaterial {
        id: body
        baseColor: Qt.rgba(1.0, 0.32, 0.0, 1)
        metalness: 0
        roughness: 0.32
        clearcoatAmount: 0.75
        clearcoatRoughnessAmount: 0.12
    }
    PrincipledMaterial {
        id: visor
        baseColor: Qt.rgba(0.035, 0.035, 0.04, 1)
        metalness: 0
        roughness: 0.16
        clearcoatAmount: 1
    }
    Apagado { id: white; baseColor: MascotDrawings.branco }

    Model {
        objectName: "shadow"
        source: "#Rectangle"
        position: Qt.vector3d(stage.vista.shadowX, -15.5, 0)
        eulerRotation.x: -90
        scale: Qt.vector3d(0.44 * stage.vista.shadowScale, 0.22 * stage.vista.shadowScale, stage.vista.shadowScale)
        castsShadows: false
        receivesShadows: false
        materials: Mancha {
            cor: Qt.rgba(0.12, 0.04, 0.0, 1)
            forca: 0.82
            opacidade: stage.vista.shadowOpacity
        }
    }

    Node {
        id: root
        position: stage.vista.rootPosition
        eulerRotation: stage.vista.rootRotation
        scale: stage.vista.rootScale

        Node {
            eulerRotation.x: -90

            Node {
                objectName: "Varrelo"
                visible: stage.vista.hasModel

                Repeater3D {
                    model: stage.vista.parts
                    delegate: Model {
                        required property var modelData
                        readonly property bool ehOlho: modelData.eye !== ""
                        objectName: modelData.nome
                        geometry: PartGeometry { source: stage.vista.modelSource; partIndex: modelData.indice }
                        visible: !ehOlho || modelData.eye === stage.vista.eye
                        position: !ehOlho ? modelData.posicao
                                  : stage.vista.eyePosition.plus(Qt.vector3d(modelData.eye === "feliz" ? 0 : 0.5, 0, 0))
                        castsShadows: !ehOlho
                        materials: modelData.material === "Corpo" ? body
                                   : modelData.material === "Visor" ? visor : white
                    }
                }

                Repeater3D {
                    model: MascotDrawings.olhos
                    delegate: Node {
                        id: expression
                        required property var modelData
                        objectName: modelData.nome
                        visible: stage.vista.eye === modelData.nome
                        Repeater3D {
                            model: 2
                            delegate: Node {
                                required property int index
                                position: stage.vista.eyePosition
                                Model {
                                    x: index === 0 ? -4 : 4
                                    eulerRotation.y: expression.modelData.nome === "girando" ? stage.vista.giro : 0
                                    castsShadows: false
                                    geometry: DrawingGeometry {
                                        lines: index === 0 ? expression.modelData.linhas : expression.modelData.linhasDireita
                                        y: -8.62
                                        depth: 0.35
                                    }
                                    materials: Apagado { baseColor: expression.modelData.cor }
                                }
                            }
                        }
                    }
                }

                Repeater3D {
                    model: MascotDrawings.bocas
                    delegate: Node {
                        id: mouth
                        required property var modelData
                        objectName: "mouth-" + modelData.nome
                        z: -7.2
                        visible: stage.vista.mouth === modelData.nome
                        Model {
                            castsShadows: false
                            geometry: DrawingGeometry { lines: mouth.modelData.linhas; mark: "#"; y: -9.56; depth: 0.12 }
                            materials: Apagado { baseColor: MascotDrawings.escuro }
                        }
                        Model {
                            castsShadows: false
                            geometry: DrawingGeometry { lines: mouth.modelData.linhas; mark: "~"; y: -9.56; depth: 0.12 }
                            materials: Apagado { baseColor: MascotDrawings.lingua }
                        }
                    }
                }

                Repeater3D {
                    model: [-4, 4]
                    delegate: Model {
                        required property real modelData
                        objectName: "glow"
                        source: "#Rectangle"
                        position: Qt.vector3d(stage.vista.eyePosition.x + modelData, -9.7, stage.vista.eyePosition.z)
                        eulerRotation.x: 90
                        scale: Qt.vector3d(0.15, 0.15, 0.15)
                        castsShadows: false
                        receivesShadows: false
                        materials: Mancha {
                            cor: Qt.rgba(1.0, 0.88, 0.74, 1)
                            opacidade: stage.vista.brilho
                            alfa: 0
                            potencia: 2
                            destinationBlend: CustomMaterial.One
                        }
                    }
                }

                Repeater3D {
                    model: [-5.5, 5.5]
                    delegate: Model {
                        required property real modelData
                        required property int index
                        readonly property vector2d lagrima: index === 0 ? stage.vista.tearLeft : stage.vista.tearRight
                        objectName: "tear"
                        source: "#Cube"
                        position: Qt.vector3d(modelData, -9.8, lagrima.x)
                        scale: Qt.vector3d(0.01, 0.004, 0.015)
                        opacity: lagrima.y
                        visible: lagrima.y > 0
                        castsShadows: false
                        materials: Apagado { baseColor: Qt.rgba(0.36, 0.78, 1.0, 1) }
                    }
                }
            }
        }
    }

    Loader3D {
        active: stage.vista.lixeira
        sourceComponent: Node {
            Node {
                objectName: "trash"
                position: Qt.vector3d(-18, stage.vista.canY, 4)
                Objeto { nome: "lixeira" }
                Node {
                    position: Qt.vector3d(0, 9, 3.5)
                    eulerRotation.x: stage.vista.tampa
                    Objeto { nome: "tampa" }
                }
                Model {
                    source: "#Rectangle"
                    y: -0.4
                    eulerRotation.x: -90
                    scale: Qt.vector3d(0.15, 0.08, 1)
                    castsShadows: false
                    receivesShadows: false
                    materials: Mancha { cor: Qt.rgba(0.12, 0.04, 0.0, 1); forca: 0.8 }
                }
            }

            Repeater3D {
                model: ["papel", "latinha", "saco"]
                delegate: Objeto {
                    required property string modelData
                    nome: modelData
                    visible: stage.vista.lixo === modelData
                    position: stage.vista.litterPosition
                    eulerRotation: stage.vista.litterRotation
                    scale: Qt.vector3d(stage.vista.litterScale, stage.vista.litterScale, stage.vista.litterScale)
                }
            }

            Repeater3D {
                model: stage.vista.farelos.length
                delegate: Model {
                    required property int index
                    readonly property vector4d farelo: stage.vista.farelos[index] ?? Qt.vector4d(0, 0, 0, 0)
                    source: "#Cube"
                    position: Qt.vector3d(farelo.x, farelo.y, farelo.z)
                    scale: Qt.vector3d(0.007, 0.007, 0.007)
                    opacity: farelo.w
                    castsShadows: false
                    materials: Apagado {
                        baseColor: ["#F4F1EA", "#E3263A", "#2B2D33", "#FFC531"][index % 7 % 4]
                    }
                }
            }
        }
    }
}
