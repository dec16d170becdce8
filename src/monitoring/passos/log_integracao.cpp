// The log pane of the trip monitoring window and the integration log rows.
#include "monitoring/passos/log_integracao.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/passos.h"
#include "platform/text/format_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace rot::monitoramento {

// The situations as the integration console lists and filters them, its
// "Concluida" without the accent included.
SituacaoIntegracao situacaoIntegracao(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), 1};
    if (status == 999)
        return {QStringLiteral("Integração Pendente (Falha)"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), 1};
}

QString palavraTipoLog(int tipo)
{
    switch (tipo) {
    case 0:
        return QStringLiteral("INCLUSÃO");
    case 1:
        return QStringLiteral("ALTERAÇÃO");
    case 2:
        return QStringLiteral("CONSULTA");
    case 3:
        return QStringLiteral("EXCLUSÃO");
    case 4:
        return QStringLiteral("PATCH");
    default:
        return {};
    }
}

QColor Passos::corDestaque() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

void Passos::exibirLog(const QString& texto, const QColor& cor)
{
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == corPreta() ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(m_painel.document());
    cursor.movePosition(QTextCursor::End);
    if (!m_painel.document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(semSegredos(texto), formato);
    m_painel.setTextCursor(cursor);
    m_painel.ensureCursorVisible();
    m_painel.repaint();
    // The window repaints during a run but takes no click that could start a
    // second action meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int Passos::linhasNoPainel() const
{
    const QTextDocument* d = m_painel.document();
    return d->isEmpty() ? 0 : d->blockCount();
}

QString Passos::painelDesde(int linha) const
{
    QStringList linhas;
    int i = 0;
    for (QTextBlock b = m_painel.document()->begin(); b.isValid(); b = b.next(), ++i)
        if (i >= linha)
            linhas << b.text();
    return linhas.join(QLatin1Char('\n'));
}

void Passos::RegistrarLogIntegracao(const QString& ARecurso, int tipo, double AIdAPI, int status, const QString& chave,
                                    const QString& envio, const QString& retorno, const QString& identificador)
{
    const QString palavra = palavraTipoLog(tipo);
    const QString identificadorLog = identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
    const SituacaoIntegracao situacao = situacaoIntegracao(status);

    // The registry cursor moves to the row's resource: a failure filed after
    // this row goes under it (passos.h).
    abreRegistro(AIdAPI, ARecurso);
    if (Q_ParametrosIntegracao.isEmpty())
        return;
    const QVariant idRecurso = Q_ParametrosIntegracao.fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).value();

    // Masked before the cut, so no part of a secret survives at the end of the text.
    const QString retornoLog = semSegredos(retorno).left(kTamanhoRetornoLog);
    const QString mensagem = m_mensagemDoLog ? m_mensagemDoLog(retornoLog) : retornoLog;
    const QString momento = formatSettings().formatDateTime(agora());
    dataBase().execSql(
        QStringLiteral(
            "INSERT INTO VORKA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
            "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
            "VALUES (:ID, :RECURSO, :MOMENTO, :IDENTIFICADOR, :CHAVE, :SITUACAO, :ENVIO, :RETORNO, :MENSAGEM, "
            ":RESOLVE)"),
        {{QStringLiteral("ID"), static_cast<double>(ProximoSequencial(QStringLiteral("vorka_mat.sq_integracao_log")))},
         {QStringLiteral("RECURSO"), idRecurso},
         {QStringLiteral("MOMENTO"), momento},
         {QStringLiteral("IDENTIFICADOR"), semSegredos(identificadorLog)},
         {QStringLiteral("CHAVE"), semSegredos(chave)},
         {QStringLiteral("SITUACAO"), situacao.situacao},
         {QStringLiteral("ENVIO"), semSegredos(envio)},
         {QStringLiteral("RETORNO"), retornoLog},
         {QStringLiteral("MENSAGEM"), mensagem},
         {QStringLiteral("RESOLVE"), situacao.resolveIntegracao}});

    // The route list's pointer is the start of the next import and moves only
    // after a complete import; the authentication's pointer is the token's
    // clock and moves only when a token was obtained. Every other resource
    // keeps the time of its last logged call.
    const bool rotas = ARecurso.compare(QLatin1String("obterRotas"), Qt::CaseInsensitive) == 0;
    const bool autenticacao = ARecurso.compare(QLatin1String("Authenticate"), Qt::CaseInsensitive) == 0;
    if (!rotas && !autenticacao)
        movePonteiro(idRecurso);
}

void Passos::movePonteiro(const QVariant& idRecurso)
{
    dataBase().execSql(
        QStringLiteral("UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO "
                       "WHERE ID_INTEGRACAO_RECURSO = :ID"),
        {{QStringLiteral("PONTEIRO"), formatSettings().formatDateTime(agora())}, {QStringLiteral("ID"), idRecurso}});
}

} // namespace rot::monitoramento
