/*
 * Passes progress and event-loop calls on to the widgets of a progress panel, each of which may be
 * missing or already destroyed (its QPointer is then null).
 */
#include "routing/export/painel_remessa.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace rot {

PainelRemessa::PainelRemessa(QWidget* janela, QWidget* painel, QProgressBar* barra, QLabel* rotulo)
    : m_janela(janela), m_painel(painel), m_barra(barra), m_rotulo(rotulo)
{
}

void PainelRemessa::mostra()
{
    if (m_painel)
        m_painel->setVisible(true);
}

void PainelRemessa::esconde()
{
    if (m_painel)
        m_painel->setVisible(false);
}

void PainelRemessa::setRotulo(const QString& texto)
{
    if (m_rotulo)
        m_rotulo->setText(texto);
}

void PainelRemessa::setMaximo(int maximo)
{
    if (m_barra)
        m_barra->setMaximum(maximo);
}

void PainelRemessa::setPosicao(int posicao)
{
    if (m_barra)
        m_barra->setValue(posicao);
}

void PainelRemessa::processaMensagens()
{
    // Handlers of user input can run inside this call, so code of the window may be entered while
    // an export is halfway.
    if (m_janela || m_painel)
        QCoreApplication::processEvents();
}

void PainelRemessa::repinta()
{
    // Input that arrives here stays queued for a later pass of the event loop.
    if (m_janela || m_painel)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace rot
