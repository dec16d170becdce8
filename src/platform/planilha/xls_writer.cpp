/*
 * Builds an .xls file in memory and then writes it to disk. XlsWriter gathers cells, widths and
 * formats in containers; workbookStream turns them into BIFF8 records, first those of the whole
 * workbook and then those of its single sheet. compoundFile wraps that stream in 512-byte sectors
 * with a header, a directory and allocation tables. Style numbers returned by numberFormat are
 * positions in the list of XF records, so the order in which workbookStream writes them must stay
 * in step with it.
 */
#include "platform/planilha/xls_writer.h"

#include "platform/arquivo/arquivo_novo.h"
#include "platform/core/errors.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace rot::planilha {

namespace {

class Bytes {
public:
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        char t[2];
        qToLittleEndian(v, t);
        b.append(t, 2);
    }
    void u32(quint32 v)
    {
        char t[4];
        qToLittleEndian(v, t);
        b.append(t, 4);
    }
    void f64(double d)
    {
        quint64 v;
        // Copies the bits of the double unchanged, so that they can be put in little-endian order
        // as an integer.
        std::memcpy(&v, &d, 8);
        char t[8];
        qToLittleEndian(v, t);
        b.append(t, 8);
    }
    void raw(const QByteArray& a) { b.append(a); }
};

// BIFF8 keeps a record's data within 8224 bytes.
constexpr int maxDadosRegistro = 8224;

// A record is its type, the length of its data in 16 bits, and the data. Nothing is checked or
// split here, so callers must keep the data within maxDadosRegistro.
void registro(Bytes& out, quint16 tipo, const QByteArray& dados)
{
    out.u16(tipo);
    out.u16(quint16(dados.size()));
    out.raw(dados);
}

// One character above 0xFF, such as the euro sign (0x20AC), makes the whole string take two bytes
// per character.
bool cabeEmLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The characters of a BIFF8 string after its count: the flag byte, then
// Latin-1 bytes or UTF-16LE.
void caracteres(Bytes& out, const QString& s)
{
    // The count is left to the caller because its width varies: one byte for font and sheet names,
    // two for formats and cell text. It counts UTF-16 units, not bytes.
    if (cabeEmLatin1(s)) {
        out.u8(0);
        for (QChar c : s)
            out.u8(quint8(c.unicode()));
    } else {
        out.u8(1);
        for (QChar c : s)
            out.u16(c.unicode());
    }
}

QByteArray bof(quint16 tipo)
{
    Bytes d;
    d.u16(0x0600);
    d.u16(tipo);
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0);
    d.u32(0x00000006);
    return d.b;
}

// Gives the 20 bytes of one XF record. `formato` is a number format code, 0 or one from 164 on,
// and not a position in m_formats.
QByteArray xf(quint16 fonte, quint16 formato, bool estilo)
{
    Bytes d;
    d.u16(fonte);
    d.u16(formato);
    d.u16(estilo ? 0xFFF5 : 0x0001); // style XF / locked cell XF of the Normal style
    d.u8(0x20);                      // bottom-aligned
    d.u8(0);
    d.u8(0);
    d.u8(estilo ? 0xF4 : 0xF8);
    d.u32(0);
    d.u32(0);
    d.u16(0x20C0);
    return d.b;
}

} // namespace

XlsWriter::XlsWriter() = default;

// Finds or adds the format, then finds or adds the XF that uses it. The first custom format gets
// code 164 and style 16, the second 165 and 17; asking for the first again returns 16.
int XlsWriter::numberFormat(const QString& format)
{
    // XF 15 is the first cell XF, after the 15 style XFs numbered 0 to 14.
    if (format.isEmpty())
        return 15;
    int codigo = -1;
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] == format)
            codigo = 164 + int(i);
    if (codigo < 0) {
        m_formats.push_back(format);
        codigo = 164 + int(m_formats.size()) - 1;
    }
    for (std::size_t i = 0; i < m_xfFormat.size(); ++i)
        if (m_xfFormat[i] == codigo)
            return 16 + int(i);
    m_xfFormat.push_back(codigo);
    return 16 + int(m_xfFormat.size()) - 1;
}

void XlsWriter::setText(int row, int col, const QString& text)
{
    // Row and column are later written in 16 bits, so they are checked before the cell is stored.
    if (row < 0 || row >= maxRows || col < 0 || col >= maxCols)
        throw Erro(QStringLiteral("Planilha excede o limite de linhas ou colunas do formato XLS."));
    Celula c;
    c.texto = true;
    c.s = text;
    // A second write to the same position replaces the cell, whether it held text or a number.
    m_cells[{row, col}] = c;
}

void XlsWriter::setNumber(int row, int col, double value, int style)
{
    if (row < 0 || row >= maxRows || col < 0 || col >= maxCols)
        throw Erro(QStringLiteral("Planilha excede o limite de linhas ou colunas do formato XLS."));
    Celula c;
    c.n = value;
    // A style must come from this writer's numberFormat, as it is stored without a check.
    c.xf = style < 0 ? 15 : style;
    m_cells[{row, col}] = c;
}

void XlsWriter::setColumnWidth(int col, double chars) { m_widths[col] = chars; }

QByteArray XlsWriter::workbookStream() const
{
    Bytes g;
    registro(g, 0x0809, bof(0x0005));
    {
        Bytes d;
        d.u16(1200); // UTF-16
        registro(g, 0x0042, d.b);
    }
    {
        Bytes d;
        d.u16(0);
        d.u16(0);
        d.u16(0x3000);
        d.u16(0x1E00);
        d.u16(0x0038);
        d.u16(0);
        d.u16(0);
        d.u16(1);
        d.u16(0x0258);
        registro(g, 0x003D, d.b);
    }
    for (int i = 0; i < 5; ++i) {
        Bytes d;
        d.u16(200);
        d.u16(0);
        d.u16(0x7FFF);
        d.u16(400);
        d.u16(0);
        d.u8(0);
        d.u8(0);
        d.u8(0);
        d.u8(0);
        const QString nome = QStringLiteral("Arial");
        d.u8(quint8(nome.size()));
        caracteres(d, nome);
        registro(g, 0x0031, d.b);
    }
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        Bytes d;
        // Must give the same code as numberFormat, which the XF records below refer to.
        d.u16(quint16(164 + i));
        d.u16(quint16(m_formats[i].size()));
        caracteres(d, m_formats[i]);
        registro(g, 0x041E, d.b);
    }
    // These take indices 0 to 14, the general cell XF takes 15, and the custom ones follow from
    // 16. Adding or removing one would shift every style already handed out.
    for (int i = 0; i < 15; ++i)
        registro(g, 0x00E0, xf(0, 0, true));
    registro(g, 0x00E0, xf(0, 0, false));
    for (int codigo : m_xfFormat)
        registro(g, 0x00E0, xf(0, quint16(codigo), false));
    {
        Bytes d;
        d.u16(0x8000);
        d.u8(0);
        d.u8(0xFF);
        registro(g, 0x0293, d.b);
    }
    const QString nomePlanilha = QStringLiteral("Planilha1");
    // The 4 skipped bytes are the record's type and length, so this is where the sheet's offset
    // begins in its data.
    const int posBoundsheet = int(g.b.size()) + 4;
    {
        Bytes d;
        d.u32(0); // patched below
        d.u8(0);
        d.u8(0);
        d.u8(quint8(nomePlanilha.size()));
        caracteres(d, nomePlanilha);
        registro(g, 0x0085, d.b);
    }
    registro(g, 0x000A, {});
    // The sheet's records are appended right after these, so the size reached now is their offset
    // within the stream. It can be known only once the closing record is in.
    qToLittleEndian(quint32(g.b.size()), g.b.data() + posBoundsheet);

    Bytes s;
    registro(s, 0x0809, bof(0x0010));
    // Starting at -1 makes the limits below 0 for a sheet without cells.
    int ultimaLinha = -1;
    int ultimaColuna = -1;
    for (const auto& [pos, c] : m_cells) {
        ultimaLinha = std::max(ultimaLinha, pos.first);
        ultimaColuna = std::max(ultimaColuna, pos.second);
    }
    for (const auto& [col, largura] : m_widths) {
        Bytes d;
        d.u16(quint16(col));
        d.u16(quint16(col));
        // Widths are in 1/256 of a character: 12.5 becomes 3200. The cap of 255 gives 65280, which
        // still fits 16 bits.
        d.u16(quint16(std::min(255.0, largura) * 256));
        d.u16(15);
        d.u16(0);
        d.u16(0);
        registro(s, 0x007D, d.b);
    }
    {
        Bytes d;
        d.u32(0);
        // The limits are one past the last used row and column: with the last cell at row 9,
        // column 2, they are 10 and 3.
        d.u32(quint32(ultimaLinha + 1));
        d.u16(0);
        d.u16(quint16(ultimaColuna + 1));
        d.u16(0);
        registro(s, 0x0200, d.b);
    }
    // The map is ordered by row and then column, so the cells come out row by row.
    for (const auto& [pos, c] : m_cells) {
        Bytes d;
        d.u16(quint16(pos.first));
        d.u16(quint16(pos.second));
        if (c.texto) {
            // A cell's text is limited by the record size (and by Excel to 32767).
            QString t = c.s;
            // The 9 bytes are row, column, XF and count, two each, and the flag. That leaves 8215
            // Latin-1 characters or 4107 wide ones; longer text is cut.
            const int cabe = cabeEmLatin1(t) ? maxDadosRegistro - 9 : (maxDadosRegistro - 9) / 2;
            t.truncate(cabe);
            d.u16(15);
            d.u16(quint16(t.size()));
            caracteres(d, t);
            registro(s, 0x0204, d.b);
        } else {
            d.u16(quint16(c.xf));
            d.f64(c.n);
            registro(s, 0x0203, d.b);
        }
    }
    {
        Bytes d;
        d.u16(0x06B6);
        d.u16(0);
        d.u16(0);
        d.u16(64);
        d.u16(0);
        d.u16(0);
        d.u16(0);
        d.u32(0);
        registro(s, 0x023E, d.b);
    }
    registro(s, 0x000A, {});
    return g.b + s.b;
}

QByteArray XlsWriter::toBytes() const
{
    return compoundFile(QStringLiteral("Workbook"), workbookStream());
}

void XlsWriter::save(const QString& path) const
{
    // The whole file is built before the new one is opened, and the destination is replaced only
    // after all bytes are written.
    const QByteArray dados = toBytes();
    const QFileInfo destino(path);
    arquivo::ArquivoNovo f(destino.path(), destino.fileName());
    f.escreve(dados.constData(), dados.size());
    f.substitui(path);
}

QByteArray compoundFile(const QString& name, QByteArray stream)
{
    constexpr quint32 setor = 512;
    constexpr quint32 fimCadeia = 0xFFFFFFFE;
    constexpr quint32 livre = 0xFFFFFFFF;
    constexpr quint32 setorFat = 0xFFFFFFFD;
    constexpr quint32 setorDifat = 0xFFFFFFFC;
    // Streams under 4096 bytes would belong in the mini stream; padding keeps
    // the file to plain sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken after the padding to 4096 and before the one to whole sectors. A stream of 5000 bytes
    // keeps 5000 as its size but fills 10 sectors, with 120 zero bytes at the end.
    const quint32 tamanho = quint32(stream.size());
    const quint32 setoresStream = (tamanho + setor - 1) / setor;
    stream.append(QByteArray(int(setoresStream * setor - tamanho), '\0'));

    // Sectors: the stream, one directory sector, the FAT, the DIFAT (when the
    // FAT outgrows the header's 109 entries).
    quint32 nFat = 1;
    quint32 nDifat = 0;
    // The FAT also has to list its own sectors and the DIFAT's, so it grows until it covers them.
    // A 127-sector stream makes 129 sectors with one FAT sector, more than its 128 entries, so two
    // are used.
    for (;;) {
        // Rounds up: 110 FAT sectors need one DIFAT sector, 237 need two.
        nDifat = nFat > 109 ? (nFat - 109 + 126) / 127 : 0;
        const quint32 total = setoresStream + 1 + nFat + nDifat;
        if (nFat * 128 >= total)
            break;
        ++nFat;
    }
    // Sector numbers start after the header, so sector n begins at byte (n + 1) * 512.
    const quint32 setorDir = setoresStream;
    const quint32 primeiroFat = setorDir + 1;
    const quint32 primeiroDifat = primeiroFat + nFat;

    std::vector<quint32> fat(nFat * 128, livre);
    // The stream lies in consecutive sectors, so each entry names the next and the last ends the
    // chain.
    for (quint32 i = 0; i < setoresStream; ++i)
        fat[i] = i + 1 < setoresStream ? i + 1 : fimCadeia;
    fat[setorDir] = fimCadeia;
    for (quint32 i = 0; i < nFat; ++i)
        fat[primeiroFat + i] = setorFat;
    for (quint32 i = 0; i < nDifat; ++i)
        fat[primeiroDifat + i] = setorDifat;

    Bytes h;
    h.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    h.raw(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.raw(QByteArray(6, '\0'));
    h.u32(0);
    h.u32(nFat);
    h.u32(setorDir);
    h.u32(0);
    h.u32(0x1000);
    h.u32(fimCadeia);
    h.u32(0);
    h.u32(nDifat ? primeiroDifat : fimCadeia);
    h.u32(nDifat);
    // These 109 entries follow 76 bytes of fields and fill the header to exactly 512 bytes.
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < nFat ? primeiroFat + i : livre);

    Bytes dir;
    // Appends one 128-byte directory entry; four of them fill the directory's single sector.
    auto entrada = [&](const QString& nome, quint8 tipo, quint32 filho, quint32 inicio, quint32 tam) {
        Bytes e;
        QByteArray n(64, '\0');
        for (int i = 0; i < nome.size() && i < 31; ++i)
            qToLittleEndian(quint16(nome[i].unicode()), n.data() + 2 * i);
        e.raw(n);
        // The name's length is in bytes and includes the terminating zero: "Workbook" gives 18.
        // Names are cut at 31 characters to leave room for it.
        e.u16(nome.isEmpty() ? 0 : quint16((std::min<int>(int(nome.size()), 31) + 1) * 2));
        e.u8(tipo);
        e.u8(1);
        e.u32(livre);
        e.u32(livre);
        e.u32(filho);
        e.raw(QByteArray(16, '\0'));
        e.u32(0);
        e.raw(QByteArray(16, '\0'));
        e.u32(inicio);
        e.u32(tam);
        e.u32(0);
        dir.raw(e.b);
    };
    // The root's child is entry 1, the stream written next, so the order of these calls matters.
    entrada(QStringLiteral("Root Entry"), 5, 1, fimCadeia, 0);
    entrada(name, 2, livre, 0, tamanho);
    entrada(QString(), 0, livre, 0, 0);
    entrada(QString(), 0, livre, 0, 0);

    // The parts must follow the order in which sector numbers were assigned above: stream,
    // directory, FAT, DIFAT.
    Bytes f;
    f.raw(h.b);
    f.raw(stream);
    f.raw(dir.b);
    for (quint32 v : fat)
        f.u32(v);
    // DIFAT sectors: 127 FAT sector numbers and the next DIFAT sector.
    for (quint32 d = 0; d < nDifat; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            // Continues where the header's 109 entries stop; slots past the last FAT sector are
            // marked free.
            const quint32 k = 109 + d * 127 + i;
            f.u32(k < nFat ? primeiroFat + k : livre);
        }
        f.u32(d + 1 < nDifat ? primeiroDifat + d + 1 : fimCadeia);
    }
    return f.b;
}

} // namespace rot::planilha
