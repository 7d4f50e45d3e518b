import QtQuick
import QtQuick3D
import Varrelo.Mascot
import Varrelo.Onboarding

// The onboarding's 3D scene: screen points at depth 0, the camera at the
// distance that frames the screen exactly with a 30° vertical view. Every
// value that moves comes from the scene object, advanced once per frame.
View3D {
    id: view
    required property OnboardingScene scene
    readonly property real sceneW: scene.sceneWidth
    readonly property real sceneH: scene.sceneHeight
    readonly property real dist: scene.distance
    // The light's direction, normalised (-0.55, 0.75, 1).
    readonly property vector3d luz: Qt.vector3d(-0.55, 0.75, 1.0).normalized()

    camera: camera
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Transparent
        // A software rasteriser spends most of a frame on multisampling and
        // shadows; the junk's own soft shadows stay.
        antialiasingMode: view.scene.software ? SceneEnvironment.NoAA : SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.High
        lightProbe: Texture { source: "qrc:/qt/qml/Varrelo/Mascot/Mascote/estudio.ktx" }
        probeExposure: 1.2
    }

    FrameAnimation {
        running: true
        onTriggered: view.scene.tick()
    }

    PerspectiveCamera {
        id: camera
        position: Qt.vector3d(0, 0, view.dist)
        fieldOfView: 30
        fieldOfViewOrientation: PerspectiveCamera.Vertical
        clipNear: 10
        clipFar: 4 * view.dist
    }

    DirectionalLight {
        // Shines along -z: the node looks from 2200 × u at the origin.
        position: view.luz.times(2200)
        eulerRotation: Qt.vector3d(Math.asin(-view.luz.y) * 180 / Math.PI,
                                   Math.atan2(view.luz.x, view.luz.z) * 180 / Math.PI, 0)
        brightness: 0.7 / view.luz.z
        ambientColor: Qt.rgba(0.3, 0.3, 0.3, 1)
        castsShadow: !view.scene.software
        shadowMapQuality: Light.ShadowMapQualityVeryHigh
        shadowFactor: 82
        shadowFilter: 10
        // Qt 6.4 reads the bias as a fraction in [-1, 1]: a larger one pushes
        // every shadow out of reach.
        shadowBias: 0.02
        shadowMapFar: 5000
    }

    // Catches the shadows falling behind the picture and shows only them, over
    // whatever lies behind the scene. Without the light's shadows (a software
    // rasteriser) it would catch nothing, so it is left out.
    Model {
        objectName: "shadowCatcher"
        readonly property real k: (view.dist + 70) / view.dist * 1.1
        visible: !view.scene.software
        source: "#Rectangle"
        z: -70
        scale: Qt.vector3d(view.sceneW * k / 100, view.sceneH * k / 100, 1)
        // The light's shadow map spans what casts shadows; casting too, the
        // catcher lies wholly inside it instead of smearing its border.
        castsShadows: true
        receivesShadows: true
        materials: CustomMaterial {
            shadingMode: CustomMaterial.Shaded
            sourceBlend: CustomMaterial.One
            destinationBlend: CustomMaterial.OneMinusSrcAlpha
            depthDrawMode: Material.NeverDepthDraw
            fragmentShader: "shaders/shadowcatcher.frag"
        }
    }

    // The cloth: the desktop picture in front, paper behind. Both faces
    // share one texture: two textures over the same data share its upload,
    // and with different mipmap settings the software renderer sampled the
    // picture black.
    DesktopTexture {
        id: picture
        size: Qt.size(view.sceneW, view.sceneH)
    }
    Texture {
        id: pictureTexture
        textureData: picture
        generateMipmaps: true
        mipFilter: Texture.Linear
    }
    Model {
        objectName: "clothFront"
        visible: view.scene.clothVisible
        opacity: view.scene.clothOpacity
        geometry: ClothGeometry { scene: view.scene }
        castsShadows: true
        receivesShadows: true
        materials: CustomMaterial {
            cullMode: Material.BackFaceCulling
            fragmentShader: "shaders/cloth.frag"
            property bool paper: false
            property color paperColor: "white"
            property TextureInput picture: TextureInput { texture: pictureTexture }
        }
    }
    Model {
        objectName: "clothBack"
        visible: view.scene.clothVisible
        opacity: view.scene.clothOpacity
        geometry: ClothGeometry { scene: view.scene; back: true }
        castsShadows: true
        receivesShadows: true
        materials: CustomMaterial {
            cullMode: Material.FrontFaceCulling
            fragmentShader: "shaders/cloth.frag"
            property bool paper: true
            property color paperColor: Qt.rgba(0.85, 0.82, 0.78, 1)
            property TextureInput picture: TextureInput { texture: pictureTexture }
        }
    }

    // A thick icon: its soft shadow, five darker copies behind and the icon.
    component ThickIcon: Node {
        id: icon
        property string picture
        property real side: 96
        property real alpha: 1
        readonly property real k: side / 100
        IconTexture { id: iconTexture; picture: icon.picture }
        IconTexture { id: shadowTexture; picture: "sombra" }
        Model {
            source: "#Rectangle"
            position: Qt.vector3d(icon.side * 0.1, -icon.side * 0.14, -10)
            scale: Qt.vector3d(icon.k * 1.05, icon.k * 0.95, 1)
            castsShadows: false
            receivesShadows: false
            opacity: icon.alpha
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                depthDrawMode: Material.NeverDepthDraw
                diffuseMap: Texture { textureData: shadowTexture }
            }
        }
        Repeater3D {
            model: 5
            delegate: Model {
                required property int index
                source: "#Rectangle"
                z: -0.012 * icon.side * (5 - index)
                scale: Qt.vector3d(icon.k, icon.k, 1)
                castsShadows: false
                opacity: icon.alpha
                materials: DefaultMaterial {
                    lighting: DefaultMaterial.NoLighting
                    cullMode: Material.NoCulling
                    diffuseColor: Qt.rgba(0.35, 0.35, 0.35, 1)
                    diffuseMap: Texture { textureData: iconTexture }
                }
            }
        }
        Model {
            source: "#Rectangle"
            scale: Qt.vector3d(icon.k, icon.k, 1)
            castsShadows: true
            opacity: icon.alpha
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                cullMode: Material.NoCulling
                diffuseMap: Texture { textureData: iconTexture }
            }
        }
    }

    // The junk lying behind the picture.
    Repeater3D {
        model: view.scene.junkPictures.length
        delegate: ThickIcon {
            required property int index
            readonly property var state: view.scene.junk[index] ?? { visible: false }
            visible: state.visible === true
            picture: view.scene.junkPictures[index]
            position: state.position ?? Qt.vector3d(0, 0, 0)
            rotation: state.rotation ?? Qt.quaternion(1, 0, 0, 0)
            scale: state.scale ?? Qt.vector3d(1, 1, 1)
            alpha: view.scene.fadeOpacity
        }
    }

    // Eaten things flying into the mouth.
    Repeater3D {
        model: view.scene.flyingSlotCount
        delegate: Node {
            id: flyer
            required property int index
            readonly property var state: view.scene.flying[index] ?? { visible: false }
            visible: state.visible === true
            position: state.position ?? Qt.vector3d(0, 0, 0)
            rotation: state.rotation ?? Qt.quaternion(1, 0, 0, 0)
            scale: state.scale ?? Qt.vector3d(1, 1, 1)
            ThickIcon {
                visible: flyer.state.junk === true
                picture: flyer.state.junk === true ? flyer.state.picture : ""
                alpha: view.scene.fadeOpacity
            }
            Model {
                visible: flyer.state.visible === true && flyer.state.junk !== true
                opacity: view.scene.fadeOpacity
                source: "#Rectangle"
                readonly property real k: (flyer.state.side ?? 0) / 100
                scale: Qt.vector3d(k, k, 1)
                materials: DefaultMaterial {
                    lighting: DefaultMaterial.NoLighting
                    cullMode: Material.NoCulling
                    diffuseMap: Texture {
                        textureData: IconTexture { picture: flyer.state.junk !== true ? (flyer.state.picture ?? "") : "" }
                    }
                }
            }
        }
    }

    // The maze.
    Node {
        objectName: "maze"
        visible: view.scene.mazeVisible
        Model {
            objectName: "walls"
            geometry: WallGeometry {}
            instancing: MazeInstances { scene: view.scene; kind: "parede" }
            castsShadows: true
            receivesShadows: true
            opacity: view.scene.fadeOpacity
            materials: PrincipledMaterial {
                baseColor: Qt.rgba(0.16, 0.12, 0.10, 1)
                roughness: 0.3
                clearcoatAmount: 0.8
                emissiveFactor: Qt.vector3d(0.35 * 0.25, 0.10 * 0.25, 0)
            }
        }
        Repeater3D {
            model: view.scene.crumbExtensions
            delegate: Model {
                required property string modelData
                source: "#Rectangle"
                instancing: MazeInstances { scene: view.scene; kind: modelData }
                castsShadows: false
                opacity: view.scene.fadeOpacity
                IconTexture { id: crumbTexture; picture: modelData }
                materials: DefaultMaterial {
                    lighting: DefaultMaterial.NoLighting
                    cullMode: Material.NoCulling
                    diffuseMap: Texture { textureData: crumbTexture }
                }
            }
        }
        IconTexture { id: canTexture; picture: "lixeira" }
        Repeater3D {
            model: 2
            delegate: Model {
                required property int index
                readonly property var state: view.scene.cans[index] ?? { visible: false }
                readonly property real k: view.scene.cellSize * 0.95 / 100
                visible: state.visible === true
                source: "#Rectangle"
                position: state.position ?? Qt.vector3d(0, 0, 0)
                scale: (state.scale ?? Qt.vector3d(1, 1, 1)).times(k)
                opacity: view.scene.fadeOpacity
                materials: DefaultMaterial {
                    lighting: DefaultMaterial.NoLighting
                    cullMode: Material.NoCulling
                    diffuseMap: Texture { textureData: canTexture }
                }
            }
        }
        IconTexture { id: popupTexture; picture: "popup" }
        Repeater3D {
            model: 2
            delegate: Model {
                required property int index
                readonly property var state: view.scene.popups[index] ?? { visible: false }
                readonly property real k: view.scene.cellSize * 1.5 / 100
                visible: state.visible === true
                source: "#Rectangle"
                position: state.position ?? Qt.vector3d(0, 0, 0)
                rotation: state.rotation ?? Qt.quaternion(1, 0, 0, 0)
                scale: Qt.vector3d(k, k * 150 / 260, 1).times(state.scale ? state.scale.x : 1)
                castsShadows: true
                opacity: view.scene.fadeOpacity
                materials: DefaultMaterial {
                    lighting: DefaultMaterial.NoLighting
                    cullMode: Material.NoCulling
                    diffuseMap: Texture { textureData: popupTexture }
                }
            }
        }
    }

    // The mascot: its model from the mascot's own file, its drawn faces.
    component Unlit: PrincipledMaterial {
        lighting: PrincipledMaterial.NoLighting
        cullMode: Material.NoCulling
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
    Unlit { id: cream; baseColor: Qt.rgba(1.0, 0.97, 0.92, 1) }
    Unlit { id: mouthDark; baseColor: Qt.rgba(0.03, 0.03, 0.035, 1) }
    Unlit { id: tongue; baseColor: Qt.rgba(0.93, 0.2, 0.3, 1) }

    Node {
        objectName: "mascot"
        visible: view.scene.hasModel
        position: view.scene.mascotPosition
        rotation: view.scene.mascotRotation
        scale: view.scene.mascotScale

        Node {
            eulerRotation.x: -90
            Repeater3D {
                model: view.scene.mascotParts
                delegate: Model {
                    required property var modelData
                    readonly property bool isEye: modelData.eye !== ""
                    objectName: modelData.name
                    geometry: PartGeometry { source: view.scene.modelSource; partIndex: modelData.partIndex }
                    // The model's own happy eyes give way to the drawn arcs.
                    visible: !isEye || (modelData.eye === view.scene.eye && modelData.eye !== "feliz")
                    position: modelData.position
                    castsShadows: !isEye
                    materials: modelData.material === "Corpo" ? body : modelData.material === "Visor" ? visor : cream
                }
            }
            Repeater3D {
                model: [-4, 4]
                delegate: Model {
                    required property real modelData
                    objectName: "feliz"
                    visible: view.scene.eye === "feliz"
                    position: Qt.vector3d(modelData, 0, 0.5)
                    castsShadows: false
                    geometry: DrawingGeometry { lines: [".###.", "#...#", "#...#"]; mark: "#"; y: -9.7; depth: 0.2 }
                    materials: cream
                }
            }
            Repeater3D {
                model: [
                    { name: "fechando", lines: ["######"] },
                    { name: "meia", lines: [".######.", "########", ".######."] },
                    { name: "aberta", lines: [".######.", "########", "##~~~~##", ".#~~~~#."] },
                    { name: "escancarada", lines: ["..######..", ".########.", "##~~~~~~##", "##~~~~~~##", ".##~~~~##.", "..######.."] },
                    { name: "o", lines: [".##.", "####", ".##."] }
                ]
                delegate: Node {
                    id: mouth
                    required property var modelData
                    objectName: "mouth-" + modelData.name
                    z: modelData.name === "escancarada" ? -7.8 : -7.2
                    visible: view.scene.mouth === modelData.name
                    Model {
                        castsShadows: false
                        geometry: DrawingGeometry { lines: mouth.modelData.lines; mark: "#"; y: -9.76; depth: 0.12 }
                        materials: mouthDark
                    }
                    Model {
                        castsShadows: false
                        geometry: DrawingGeometry { lines: mouth.modelData.lines; mark: "~"; y: -9.76; depth: 0.12 }
                        materials: tongue
                    }
                }
            }
        }
    }
}
