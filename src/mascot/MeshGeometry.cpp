/*
 * Fills a Qt Quick 3D geometry from the mesh its subclass builds, and empties the mesh cache for
 * scenes about to leave their window. Each geometry sits in a shared set from construction to
 * destruction. Releasing a scene picks from that set the render nodes held by the scene's manager
 * and hands them to a job on the render thread.
 */
#include "MeshGeometry.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSet>
#include <QtQuick3D/private/qquick3dobject_p.h>
#include <QtQuick3D/private/qquick3dscenemanager_p.h>
#include <QtQuick3D/private/qquick3dviewport_p.h>
#include <QtQuick3DRuntimeRender/private/qssgrenderbuffermanager_p.h>
#include <QtQuick3DRuntimeRender/private/qssgrendercontextcore_p.h>
#include <QtQuick3DRuntimeRender/private/qssgrendergeometry_p.h>

#include <utility>
#include <vector>

namespace {

// Every geometry alive, on the GUI thread.
QSet<MeshGeometry *> &live()
{
    static QSet<MeshGeometry *> geometries;
    return geometries;
}

void releaseScene(QQuick3DViewport *view)
{
    QQuickWindow *window = view->window();
    QQuick3DSceneManager *manager =
        view->scene() ? QQuick3DObjectPrivate::get(view->scene())->sceneManager.data() : nullptr;
    if (!window || !manager || !manager->rci)
        return;
    // Render nodes change only while the GUI thread waits for a synchronisation.
    std::vector<QSSGRenderGeometry *> nodes;
    // The nodes are collected here and not in the job, because the set has no lock and belongs to
    // the GUI thread.
    for (MeshGeometry *g : std::as_const(live())) {
        const QQuick3DObjectPrivate *d = QQuick3DObjectPrivate::get(g);
        if (d->sceneManager == manager && d->spatialNode)
            nodes.push_back(static_cast<QSSGRenderGeometry *>(d->spatialNode));
    }
    if (nodes.empty())
        return;
    QSSGRenderContextInterface *context = manager->rci;
    window->scheduleRenderJob(QRunnable::create([context, nodes = std::move(nodes)] {
        for (QSSGRenderGeometry *node : nodes)
            context->bufferManager()->releaseGeometry(node);
    }), QQuickWindow::NoStage);
}

} // namespace

MeshGeometry::MeshGeometry(QQuick3DObject *parent) : QQuick3DGeometry(parent) { live().insert(this); }

MeshGeometry::~MeshGeometry() { live().remove(this); }

void MeshGeometry::releaseScenes(QQuickItem *item)
{
    if (auto *view = qobject_cast<QQuick3DViewport *>(item))
        releaseScene(view);
    for (QQuickItem *child : item->childItems())
        releaseScenes(child);
}

void MeshGeometry::componentComplete()
{
    QQuick3DGeometry::componentComplete();
    m_complete = true;
    rebuild();
}

void MeshGeometry::rebuild()
{
    // QML assigns the initial properties one by one before completion. Returning here spares a
    // build for each of them; componentComplete() sets the flag first and then builds once.
    if (!m_complete)
        return;
    const Voxels::Mesh m = build();
    // clear() resets the geometry, attributes included, so the layout is declared afresh on every
    // rebuild.
    clear();
    setStride(Voxels::vertexStride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    // The normal follows the three position floats, 12 bytes into each vertex.
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setVertexData(m.vertices);
    setIndexData(m.indices);
    setBounds(m.boundsMin, m.boundsMax);
    update();
}
