#pragma once

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The user's Trash: how much it holds, and emptying it for good.
class TrashBinModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo da Lixeira é criado pelo aplicativo.")
    // Allocated bytes of the Trash's contents; undefined until first measured.
    Q_PROPERTY(QVariant size READ sizeValue NOTIFY sizeChanged)
    // Entries directly inside the Trash.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool emptying READ emptying NOTIFY emptyingChanged)
    // Bytes freed by the last emptying; undefined before one has finished.
    Q_PROPERTY(QVariant lastFreed READ lastFreedValue NOTIFY lastFreedChanged)
    // Entries still in the Trash after the last emptying.
    Q_PROPERTY(int leftBehind READ leftBehind NOTIFY leftBehindChanged)

public:
    explicit TrashBinModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TrashBinModel)

    std::optional<qint64> size() const { return m_size; }
    int count() const { return m_count; }
    bool emptying() const { return m_emptying; }
    std::optional<qint64> lastFreed() const { return m_lastFreed; }
    int leftBehind() const { return m_leftBehind; }

    QVariant sizeValue() const { return m_size ? QVariant(*m_size) : QVariant(); }
    QVariant lastFreedValue() const { return m_lastFreed ? QVariant(*m_lastFreed) : QVariant(); }

signals:
    void sizeChanged();
    void countChanged();
    void emptyingChanged();
    void lastFreedChanged();
    void leftBehindChanged();

private:
    std::optional<qint64> m_size;
    int m_count = 0;
    bool m_emptying = false;
    std::optional<qint64> m_lastFreed;
    int m_leftBehind = 0;
};
