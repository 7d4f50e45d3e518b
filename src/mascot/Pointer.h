#pragma once

#include <QPointF>

// Where the pointer is on screen and whether the application is in front:
// the mascot looks at both every frame. Tests install a ManualPointer.
class Pointer
{
public:
    virtual ~Pointer() = default;
    virtual QPointF position() const = 0;
    virtual bool appActive() const = 0;

    static Pointer &current();
    // Installs a source (not owned); nullptr restores the real one.
    static void install(Pointer *pointer);
};

class ManualPointer final : public Pointer
{
public:
    QPointF position() const override { return m_position; }
    bool appActive() const override { return m_appActive; }
    void move(QPointF p) { m_position = p; }
    void setAppActive(bool active) { m_appActive = active; }

private:
    QPointF m_position;
    bool m_appActive = true;
};
