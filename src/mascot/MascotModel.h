#pragma once

#include <QByteArray>
#include <QString>
#include <QVector3D>

#include <memory>
#include <vector>

// The character read from its model file: every node with a mesh below the
// node "Varrelo", placed in that node's space, with its material name, and
// the six eye nodes (direct children named "Olho_E_aberto" and so on)
// marked with their expression.
class MascotModel
{
public:
    struct Part {
        QString name;
        QString material;
        QString eye; // "aberto", "feliz" or "piscada" for an eye node; else empty
        QVector3D position;
        QByteArray vertices;
        QByteArray indices;
        QVector3D boundsMin;
        QVector3D boundsMax;
    };

    // The model built into the application.
    static const QString resource;
    // The same character in about a third of the triangles, for windows
    // that a software rasteriser draws.
    static const QString leanResource;
    static const QStringList expressions;

    // Nothing when the file is missing, unreadable or has no node
    // "Varrelo". A model read once is kept and shared by every mascot.
    static std::shared_ptr<const MascotModel> load(const QString &path);

    const std::vector<Part> &parts() const { return m_parts; }

private:
    std::vector<Part> m_parts;
};
