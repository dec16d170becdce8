#pragma once
// A UI facade for tests: records every message and dialog, and answers from a
// script instead of waiting for a person.
#include "platform/ui/ui.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace rot::test {

class ScriptedUi : public ui::Facade {
public:
    ScriptedUi() { ui::setFacade(this); }
    ~ScriptedUi() override { ui::setFacade(nullptr); }

    // Answers for the next message boxes, in order; when none is left the box's
    // default button is taken.
    std::deque<int> respostas;
    // Names returned by the next save / open dialogs (empty text: cancelled).
    std::deque<QString> arquivosSalvar;
    std::deque<QString> arquivosAbrir;
    // The folder each save or open dialog started in, in order.
    QStringList pastasDosDialogos;
    // Runs when a dialog is "executed"; its return is the dialog's result.
    std::function<int(QDialog*)> aoExecutar;

    QList<ui::Mensagem> mensagens;
    QStringList dialogosExecutados; // window titles
    QStringList janelasMostradas;   // window titles
    QStringList abertosComAplicacao;
    // What "open with the associated application" answers: false plays a
    // desktop with no program for the file.
    bool aplicacaoAbre = true;
    QString clipboard;

    QStringList textos() const
    {
        QStringList t;
        for (const auto& m : mensagens)
            t << m.texto;
        return t;
    }

    int mensagem(QWidget*, const ui::Mensagem& m) override
    {
        mensagens.append(m);
        if (respostas.empty())
            return m.padrao;
        const int r = respostas.front();
        respostas.pop_front();
        return r;
    }
    int exec(QDialog* d) override
    {
        dialogosExecutados << d->windowTitle();
        return aoExecutar ? aoExecutar(d) : QDialog::Rejected;
    }
    void show(QWidget* w) override { janelasMostradas << w->windowTitle(); }
    QString saveFileName(QWidget*, const QString&, const QString& pasta, const QString&, QString*) override
    {
        pastasDosDialogos << pasta;
        return pop(arquivosSalvar);
    }
    QString openFileName(QWidget*, const QString&, const QString& pasta, const QString&, QString*) override
    {
        pastasDosDialogos << pasta;
        return pop(arquivosAbrir);
    }
    bool openWithApplication(const QString& path) override
    {
        abertosComAplicacao << path;
        return aplicacaoAbre;
    }
    void setClipboardText(const QString& t) override { clipboard = t; }
    QString clipboardText() override { return clipboard; }

private:
    static QString pop(std::deque<QString>& q)
    {
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

} // namespace rot::test
