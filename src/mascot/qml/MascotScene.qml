import QtQuick
import QtQuick3D
import Varrelo.Mascot

// The character, its faces, lights, camera, floor shadow and meal props.
// Every value that moves comes from the VistaMascote; this only binds.
View3D {
    id: stage
    required property VistaMascote view

    camera: sceneCamera
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Transparent
        // A software rasteriser spends most of a frame on multisampling and
        // the key light's shadow map; the floor shadow stays.
        antialiasingMode: stage.view.software ? SceneEnvironment.NoAA : SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.High
        lightProbe: Texture { source: "Mascote/estudio.ktx" }
        probeExposure: 1.5
    }

    // The turn that points a node's forward axis (−z) from `from` at `to`.
    function aim(from: vector3d, to: vector3d): vector3d {
        const d = to.minus(from).normalized()
        return Qt.vector3d(Math.asin(d.y) * 180 / Math.PI, Math.atan2(-d.x, -d.z) * 180 / Math.PI, 0)
    }

    component Unlit: PrincipledMaterial {
        lighting: PrincipledMaterial.NoLighting
    }

    component Blob: CustomMaterial {
        property color tint: "white"
        property real strength: 1
        property real intensity: 1
        property real alpha: 1
        property real exponent: 1
        shadingMode: CustomMaterial.Unshaded
        vertexShader: "shaders/blob.vert"
        fragmentShader: "shaders/blob.frag"
        sourceBlend: CustomMaterial.One
        destinationBlend: CustomMaterial.OneMinusSrcAlpha
        cullMode: Material.NoCulling
        depthDrawMode: Material.NeverDepthDraw
    }

    component Prop: Node {
        id: parts
        required property string name
        Repeater3D {
            model: MascotDrawings.colors(parts.name)
            delegate: Model {
                required property color modelData
                geometry: PropGeometry { prop: parts.name; color: modelData }
                materials: PrincipledMaterial {
                    baseColor: modelData
                    metalness: MascotDrawings.metal(parts.name)
                    roughness: MascotDrawings.aspereza(parts.name)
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
        eulerRotation: stage.aim(position, Qt.vector3d(0, -0.5, 0))
    }

    DirectionalLight {
        objectName: "keyLight"
        color: Qt.rgba(1.0, 0.95, 0.88, 1)
        brightness: 1.25
        ambientColor: Qt.rgba(0.07, 0.07, 0.07, 1)
        position: Qt.vector3d(-30, 56, 52)
        castsShadow: !stage.view.software
        shadowMapQuality: Light.ShadowMapQualityHigh
        shadowFactor: 55
        shadowFilter: 5
        shadowMapFar: 140
        eulerRotation: stage.aim(position, Qt.vector3d(0, 0, 0))
    }
    DirectionalLight {
        color: Qt.rgba(0.5, 0.68, 1.0, 1)
        brightness: 0.42
        position: Qt.vector3d(44, 40, -40)
        eulerRotation: stage.aim(position, Qt.vector3d(0, 0, 0))
    }
    DirectionalLight {
        color: Qt.rgba(1.0, 0.34, 0.08, 1)
        brightness: 0.64
        position: Qt.vector3d(-46, 26, -34)
        eulerRotation: stage.aim(position, Qt.vector3d(0, 0, 0))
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
    Unlit { id: white; baseColor: MascotDrawings.eyeWhite }

    Model {
        objectName: "shadow"
        source: "#Rectangle"
        position: Qt.vector3d(stage.view.shadowX, -15.5, 0)
        eulerRotation.x: -90
        scale: Qt.vector3d(0.44 * stage.view.shadowScale, 0.22 * stage.view.shadowScale, stage.view.shadowScale)
        castsShadows: false
        receivesShadows: false
        materials: Blob {
            tint: Qt.rgba(0.12, 0.04, 0.0, 1)
            strength: 0.82
            intensity: stage.view.shadowOpacity
        }
    }

    Node {
        id: root
        position: stage.view.rootPosition
        eulerRotation: stage.view.rootRotation
        scale: stage.view.rootScale

        Node {
            eulerRotation.x: -90

            Node {
                objectName: "Varrelo"
                visible: stage.view.hasModel

                Repeater3D {
                    model: stage.view.parts
                    delegate: Model {
                        required property var modelData
                        readonly property bool isEye: modelData.eye !== ""
                        objectName: modelData.name
                        geometry: PartGeometry { source: stage.view.modelSource; partIndex: modelData.partIndex }
                        visible: !isEye || modelData.eye === stage.view.eye
                        position: !isEye ? modelData.position
                                  : stage.view.eyePosition.plus(Qt.vector3d(modelData.eye === "feliz" ? 0 : 0.5, 0, 0))
                        castsShadows: !isEye
                        materials: modelData.material === "Corpo" ? body
                                   : modelData.material === "Visor" ? visor : white
                    }
                }

                Repeater3D {
                    model: MascotDrawings.olhos
                    delegate: Node {
                        id: expression
                        required property var modelData
                        objectName: modelData.name
                        visible: stage.view.eye === modelData.name
                        Repeater3D {
                            model: 2
                            delegate: Node {
                                required property int index
                                position: stage.view.eyePosition
                                Model {
                                    x: index === 0 ? -4 : 4
                                    eulerRotation.y: expression.modelData.name === "girando" ? stage.view.giro : 0
                                    castsShadows: false
                                    geometry: DrawingGeometry {
                                        lines: index === 0 ? expression.modelData.lines : expression.modelData.rightLines
                                        y: -8.62
                                        depth: 0.35
                                    }
                                    materials: Unlit { baseColor: expression.modelData.color }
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
                        objectName: "mouth-" + modelData.name
                        z: -7.2
                        visible: stage.view.mouth === modelData.name
                        Model {
                            castsShadows: false
                            geometry: DrawingGeometry { lines: mouth.modelData.lines; mark: "#"; y: -9.56; depth: 0.12 }
                            materials: Unlit { baseColor: MascotDrawings.mouthDark }
                        }
                        Model {
                            castsShadows: false
                            geometry: DrawingGeometry { lines: mouth.modelData.lines; mark: "~"; y: -9.56; depth: 0.12 }
                            materials: Unlit { baseColor: MascotDrawings.tongue }
                        }
                    }
                }

                Repeater3D {
                    model: [-4, 4]
                    delegate: Model {
                        required property real modelData
                        objectName: "glow"
                        source: "#Rectangle"
                        position: Qt.vector3d(stage.view.eyePosition.x + modelData, -9.7, stage.view.eyePosition.z)
                        eulerRotation.x: 90
                        scale: Qt.vector3d(0.15, 0.15, 0.15)
                        castsShadows: false
                        receivesShadows: false
                        materials: Blob {
                            tint: Qt.rgba(1.0, 0.88, 0.74, 1)
                            intensity: stage.view.brilho
                            alpha: 0
                            exponent: 2
                            destinationBlend: CustomMaterial.One
                        }
                    }
                }

                Repeater3D {
                    model: [-5.5, 5.5]
                    delegate: Model {
                        required property real modelData
                        required property int index
                        readonly property vector2d tear: index === 0 ? stage.view.tearLeft : stage.view.tearRight
                        objectName: "tear"
                        source: "#Cube"
                        position: Qt.vector3d(modelData, -9.8, tear.x)
                        scale: Qt.vector3d(0.01, 0.004, 0.015)
                        opacity: tear.y
                        visible: tear.y > 0
                        castsShadows: false
                        materials: Unlit { baseColor: Qt.rgba(0.36, 0.78, 1.0, 1) }
                    }
                }
            }
        }
    }

    Loader3D {
        active: stage.view.lixeira
        sourceComponent: Node {
            Node {
                objectName: "trash"
                position: Qt.vector3d(-18, stage.view.canY, 4)
                Prop { name: "lixeira" }
                Node {
                    position: Qt.vector3d(0, 9, 3.5)
                    eulerRotation.x: stage.view.tampa
                    Prop { name: "tampa" }
                }
                Model {
                    source: "#Rectangle"
                    y: -0.4
                    eulerRotation.x: -90
                    scale: Qt.vector3d(0.15, 0.08, 1)
                    castsShadows: false
                    receivesShadows: false
                    materials: Blob { tint: Qt.rgba(0.12, 0.04, 0.0, 1); strength: 0.8 }
                }
            }

            Repeater3D {
                model: ["papel", "latinha", "saco"]
                delegate: Prop {
                    required property string modelData
                    name: modelData
                    visible: stage.view.lixo === modelData
                    position: stage.view.litterPosition
                    eulerRotation: stage.view.litterRotation
                    scale: Qt.vector3d(stage.view.litterScale, stage.view.litterScale, stage.view.litterScale)
                }
            }

            Repeater3D {
                model: stage.view.farelos.length
                delegate: Model {
                    required property int index
                    readonly property vector4d crumb: stage.view.farelos[index] ?? Qt.vector4d(0, 0, 0, 0)
                    source: "#Cube"
                    position: Qt.vector3d(crumb.x, crumb.y, crumb.z)
                    scale: Qt.vector3d(0.007, 0.007, 0.007)
                    opacity: crumb.w
                    castsShadows: false
                    materials: Unlit {
                        baseColor: ["#F4F1EA", "#E3263A", "#2B2D33", "#FFC531"][index % 7 % 4]
                    }
                }
            }
        }
    }
}
