#pragma once
// Workbooks in the OOXML format, written through libxlsxwriter: one workbook
// object owning its sheets and formats, text cells always stored as strings,
// dates as the day counts workbooks use. Numbers are written in the C number
// locale whatever the process's locale is (a comma-decimal locale would
// otherwise corrupt every number and width), and the file is built in a
// private folder beside its destination and moved into place only when
// complete.
#include "platform/core/errors.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace rot::arquivo {
class PastaPrivada;
}

namespace rot::planilha {

// The workbook could not be started or its file not written.
class ErroPlanilha : public Erro {
public:
    using Erro::Erro;
};

// Days since 30/12/1899, the time as a fraction of a day.
double serialData(const QDate& data);
double serialData(const QDateTime& dataHora);

// A cell format of one workbook; the default one is the general style.
struct Formato {
    lxw_format* f = nullptr;
};

// One worksheet; rows and columns count from 0. A cell that fails to be
// stored is remembered and reported when the workbook is written.
class Folha {
public:
    // Always a string cell: "=1+1" stays text. Empty text leaves the cell empty.
    void texto(int linha, int coluna, const QString& valor, Formato formato = {});
    void numero(int linha, int coluna, double valor, Formato formato = {});
    // Nothing for an invalid date (the cell stays empty).
    void data(int linha, int coluna, const QDate& valor, Formato formato);
    void data(int linha, int coluna, const QDateTime& valor, Formato formato);
    // Width in characters.
    void largura(int coluna, double caracteres);

private:
    friend class PastaXlsx;
    Folha(lxw_worksheet* folha, int* erro) : m_folha(folha), m_erro(erro) {}
    void anota(int erro);
    lxw_worksheet* m_folha;
    int* m_erro;
};

class PastaXlsx {
public:
    // Starts a workbook whose file will go into the folder `pasta`. Fails with
    // `arquivo::ErroArquivo` when nothing can be created in that folder and
    // with `ErroPlanilha` when the workbook cannot be started.
    explicit PastaXlsx(const QString& pasta);
    // A workbook never written leaves nothing behind.
    ~PastaXlsx();
    PastaXlsx(const PastaXlsx&) = delete;
    PastaXlsx& operator=(const PastaXlsx&) = delete;

    // Adds a sheet; an empty name takes the default ("Sheet1", ...).
    Folha& folha(const QString& nome = {});
    // A number format such as "dd/mm/yyyy" or "#,##0.00"; one format per code.
    Formato formatoNumero(const QString& codigo);
    Formato negrito();

    // Writes the workbook to `caminho` (in the folder given at construction).
    // With `substitui` a file of that name is replaced (a link there is
    // replaced, not followed); without it, false when the name is taken.
    // Fails with `ErroPlanilha` or `arquivo::ErroArquivo`; either way nothing
    // of the workbook is left.
    bool grava(const QString& caminho, bool substitui);

private:
    std::unique_ptr<arquivo::PastaPrivada> m_privada;
    lxw_workbook* m_livro = nullptr;
    std::vector<std::unique_ptr<Folha>> m_folhas;
    std::vector<std::pair<QString, lxw_format*>> m_formatos;
    lxw_format* m_negrito = nullptr;
    int m_erro = 0;
};

} // namespace rot::planilha
