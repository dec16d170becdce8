/*
 * Collects cells, widths and formats in a libxlsxwriter workbook and turns them into an .xlsx file
 * only when grava runs. PastaXlsx owns the workbook and hands out Folha objects, which write
 * straight to their worksheet and share one error slot with it. A failed cell therefore does not
 * stop the caller, but it does make grava throw instead of publishing. The file is first built
 * under a fixed name in a private folder, then published under the requested name.
 */
#include "platform/planilha/pasta_xlsx.h"

#include "platform/arquivo/arquivo_novo.h"

#include <QDir>

#include <xlsxwriter.h>

#include <locale.h>

namespace rot::planilha {

namespace {

const QString kArquivoInterno = QStringLiteral("pasta.xlsx");

// Switches this thread to the C number locale while the workbook's numbers
// become text (libxlsxwriter formats them with the C library's printf, which
// follows the locale the process runs in); the rest of the locale and every
// other thread stay as they are.
class LocaleNumericoC {
public:
    LocaleNumericoC()
    {
        // newlocale takes over the locale passed as its base, so it gets a copy of the thread's
        // current one. When it fails the copy still belongs to us and is freed here.
        const locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (!base)
            return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_anterior = uselocale(m_c);
    }
    ~LocaleNumericoC()
    {
        if (!m_c)
            return;
        // The thread must leave m_c before it is freed, since freeing a locale in use is
        // undefined.
        uselocale(m_anterior);
        freelocale(m_c);
    }
    LocaleNumericoC(const LocaleNumericoC&) = delete;
    LocaleNumericoC& operator=(const LocaleNumericoC&) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_anterior = nullptr;
};

// Excel keeps at most 32,767 characters in a cell.
constexpr qsizetype kMaxTexto = 32767;

} // namespace

// With this base, serials agree with Excel's from 1 March 1900 (61) on, as Excel also counts a 29
// February 1900. For example, 1 January 2000 gives 36526.
double serialData(const QDate& data) { return double(QDate(1899, 12, 30).daysTo(data)); }

double serialData(const QDateTime& dataHora)
{
    // 18:00 is 64,800,000 ms, which adds 0.75 to the day.
    return serialData(dataHora.date()) + dataHora.time().msecsSinceStartOfDay() / 86400000.0;
}

void Folha::anota(int erro)
{
    // Keeps the first error only, so later failures do not hide the cause that grava reports.
    if (erro != LXW_NO_ERROR && *m_erro == LXW_NO_ERROR)
        *m_erro = erro;
}

void Folha::texto(int linha, int coluna, const QString& valor, Formato formato)
{
    if (valor.isEmpty())
        return;
    anota(worksheet_write_string(m_folha, lxw_row_t(linha), lxw_col_t(coluna),
                                 valor.left(kMaxTexto).toUtf8().constData(), formato.f));
}

void Folha::numero(int linha, int coluna, double valor, Formato formato)
{
    anota(worksheet_write_number(m_folha, lxw_row_t(linha), lxw_col_t(coluna), valor, formato.f));
}

void Folha::data(int linha, int coluna, const QDate& valor, Formato formato)
{
    if (valor.isValid())
        numero(linha, coluna, serialData(valor), formato);
}

void Folha::data(int linha, int coluna, const QDateTime& valor, Formato formato)
{
    if (valor.isValid())
        numero(linha, coluna, serialData(valor), formato);
}

void Folha::largura(int coluna, double caracteres)
{
    anota(worksheet_set_column(m_folha, lxw_col_t(coluna), lxw_col_t(coluna), caracteres, nullptr));
}

PastaXlsx::PastaXlsx(const QString& pasta) : m_privada(std::make_unique<arquivo::PastaPrivada>(pasta))
{
    // Only names the file here; libxlsxwriter assembles it in workbook_close.
    m_livro = workbook_new(QFile::encodeName(m_privada->caminho(kArquivoInterno)).constData());
    if (!m_livro)
        throw ErroPlanilha(QStringLiteral("Não foi possível iniciar a pasta de trabalho."));
}

PastaXlsx::~PastaXlsx()
{
    // A workbook never written is freed without writing anything.
    if (m_livro)
        lxw_workbook_free(m_livro);
}

Folha& PastaXlsx::folha(const QString& nome)
{
    const QByteArray n = nome.toUtf8();
    lxw_worksheet* f = workbook_add_worksheet(m_livro, nome.isEmpty() ? nullptr : n.constData());
    if (!f)
        throw ErroPlanilha(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(nome));
    // The sheets are held by pointer so that references already returned survive the vector's
    // growth. Each one points at this object's m_erro.
    m_folhas.push_back(std::unique_ptr<Folha>(new Folha(f, &m_erro)));
    return *m_folhas.back();
}

Formato PastaXlsx::formatoNumero(const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    for (const auto& [c, f] : m_formatos)
        if (c == codigo)
            return {f};
    lxw_format* f = workbook_add_format(m_livro);
    format_set_num_format(f, codigo.toUtf8().constData());
    m_formatos.emplace_back(codigo, f);
    return {f};
}

Formato PastaXlsx::negrito()
{
    if (!m_negrito) {
        m_negrito = workbook_add_format(m_livro);
        format_set_bold(m_negrito);
    }
    return {m_negrito};
}

bool PastaXlsx::grava(const QString& caminho, bool substitui)
{
    lxw_error fechou;
    {
        // The numbers become text inside workbook_close, so the locale guard has to enclose it.
        LocaleNumericoC c;
        fechou = workbook_close(m_livro);
    }
    // workbook_close frees the workbook even when it fails; clearing the pointer keeps the
    // destructor from freeing it again.
    m_livro = nullptr;
    // A cell error comes before the closing one, and stops publication even if the file itself was
    // closed well.
    const int erro = m_erro != LXW_NO_ERROR ? m_erro : fechou;
    if (erro != LXW_NO_ERROR)
        throw ErroPlanilha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                               .arg(QDir::toNativeSeparators(caminho),
                                    QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(erro)))));
    return m_privada->publica(kArquivoInterno, caminho, substitui);
}

} // namespace rot::planilha
