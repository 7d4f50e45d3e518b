#pragma once

#include <QPointF>

// Where the pointer is on screen and whether the application is in front:
// the mascot looks at both every frame. Tests install a PonteiroManual.
class Ponteiro
{
public:
    virtual ~Ponteiro() = default;
    virtual QPointF posicao() const = 0;
    virtual bool aplicativoAtivo() const = 0;

    static Ponteiro &current();
    // Installs a source (not owned); nullptr restores the real one.
    static void install(Ponteiro *ponteiro);
};

class PonteiroManual final : public Ponteiro
{
public:
    QPointF posicao() const override { return m_posicao; }
    bool aplicativoAtivo() const override { return m_ativo; }
    void mover(QPointF p) { m_posicao = p; }
    void setAtivo(bool ativo) { m_ativo = ativo; }

private:
    QPointF m_posicao;
    bool m_ativo = true;
};
