/*
 * Reads exported workbooks back into a map from zero-based row and column to value, without using
 * the code that wrote them. For xlsx it finds the XML members in the ZIP archive, inflates them
 * and resolves shared strings; for xls it rebuilds the Workbook stream from the compound file's
 * sectors and then walks its records. Both take one sheet only, and a cell that holds no value
 * gets no entry, so a test can tell an empty cell from a zero.
 */
#include "leitores_planilha.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

#include <zlib.h>

namespace rot::test {

namespace {

// Throws on a file that cannot be opened, so a failed export is not mistaken for an empty one.
QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("arquivo ausente");
    return f.readAll();
}

// Neither helper checks p against the size; the caller must keep the whole number inside the
// array.
quint16 u16(const QByteArray& b, qsizetype p) { return qFromLittleEndian<quint16>(b.constData() + p); }
quint32 u32(const QByteArray& b, qsizetype p) { return qFromLittleEndian<quint32>(b.constData() + p); }

// Turns a reference such as "AB12" into row and column from zero. Letters count in base 26 with A
// as 1: A gives 1, B gives 1 * 26 + 2 = 28, so the result is {11, 27}.
QPair<int, int> refCelula(const QString& ref)
{
    int col = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, col - 1};
}

} // namespace

// Gives an empty array when the archive or the member is not found.
QByteArray membroZip(const QByteArray& zip, const QString& nome)
{
    // Walk the central directory: the local headers may carry sizes only there.
    const qsizetype eocd = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (eocd < 0)
        return {};
    const int n = u16(zip, eocd + 10);
    qsizetype p = u32(zip, eocd + 16);
    for (int i = 0; i < n; ++i) {
        const int metodo = u16(zip, p + 10);
        const quint32 comprimido = u32(zip, p + 20);
        const quint32 tamanho = u32(zip, p + 24);
        const int lNome = u16(zip, p + 28);
        const int lExtra = u16(zip, p + 30);
        const int lComent = u16(zip, p + 32);
        const quint32 local = u32(zip, p + 42);
        const QString nomeMembro = QString::fromUtf8(zip.mid(p + 46, lNome));
        if (nomeMembro == nome) {
            // The local header has name and extra lengths of its own, and the extra field may
            // differ from the central one, so the data's start is worked out from these.
            const qsizetype dados = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
            if (metodo == 0)
                return zip.mid(dados, tamanho);
            QByteArray out(int(tamanho), '\0');
            z_stream s{};
            // Negative window bits mean raw deflate data, without the zlib header, as ZIP stores
            // it.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + dados));
            s.avail_in = comprimido;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = tamanho;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return out;
        }
        p += 46 + lNome + lExtra + lComent;
    }
    return {};
}

Celulas leXlsx(const QString& caminho)
{
    const QByteArray zip = leArquivo(caminho);
    QStringList compartilhadas;
    {
        QXmlStreamReader x(membroZip(zip, QStringLiteral("xl/sharedStrings.xml")));
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                atual.clear();
                dentro = true;
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && dentro) {
                // One shared string may be split into several runs of text, which are joined here.
                atual += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                compartilhadas << atual;
                dentro = false;
            }
        }
    }
    Celulas out;
    QXmlStreamReader x(membroZip(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QPair<int, int> pos;
    QString tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            pos = refCelula(x.attributes().value(QLatin1String("r")).toString());
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // With type "s" the value is an index into the shared strings.
            if (tipo == QLatin1String("s"))
                out[pos] = compartilhadas.value(v.toInt());
            else
                out[pos] = v.toDouble();
        } else if (x.isStartElement() && x.name() == QLatin1String("t") && tipo == QLatin1String("inlineStr")) {
            out[pos] = x.readElementText();
        }
    }
    return out;
}

bool xlsxTemFormula(const QString& caminho)
{
    const QByteArray sheet = membroZip(leArquivo(caminho), QStringLiteral("xl/worksheets/sheet1.xml"));
    return sheet.contains("<f>") || sheet.contains("<f ");
}

Celulas leXls(const QString& caminho)
{
    const QByteArray f = leArquivo(caminho);
    if (!f.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        throw std::runtime_error("assinatura de arquivo composto ausente");
    const int tamSetor = 1 << u16(f, 30);
    const quint32 nFat = u32(f, 44);
    const quint32 dirInicio = u32(f, 48);
    // Sector 0 starts right after the 512-byte header.
    auto setor = [&](quint32 s) { return f.mid(512 + qsizetype(s) * tamSetor, tamSetor); };
    std::vector<quint32> fat;
    // The header has room for 109 of these entries.
    for (quint32 i = 0; i < nFat && i < 109; ++i) {
        const QByteArray b = setor(u32(f, 76 + 4 * i));
        for (int k = 0; k < tamSetor / 4; ++k)
            fat.push_back(u32(b, 4 * k));
    }
    auto cadeia = [&](quint32 s) {
        QByteArray out;
        // Follows the chain until its end marker or a number outside the table.
        while (s < fat.size() && s != 0xFFFFFFFE) {
            out += setor(s);
            s = fat[s];
        }
        return out;
    };
    const QByteArray dir = cadeia(dirInicio);
    QByteArray wb;
    for (qsizetype p = 0; p + 128 <= dir.size(); p += 128) {
        const int lNome = u16(dir, p + 64);
        QString nome;
        // The length is in bytes and includes the closing null: 18 for "Workbook", so i stops at
        // 14 after eight characters.
        for (int i = 0; i + 2 < lNome; i += 2)
            nome += QChar(u16(dir, p + i));
        // The chain gives whole sectors; left() cuts it to the stream's real size.
        if (nome == QLatin1String("Workbook"))
            wb = cadeia(u32(dir, p + 116)).left(u32(dir, p + 120));
    }
    if (wb.isEmpty())
        throw std::runtime_error("fluxo Workbook ausente");
    Celulas out;
    int bofs = 0;
    for (qsizetype p = 0; p + 4 <= wb.size();) {
        const quint16 tipo = u16(wb, p);
        const quint16 tam = u16(wb, p + 2);
        const QByteArray d = wb.mid(p + 4, tam);
        p += 4 + tam;
        // The first of these records opens the globals and the second the first sheet, whose end
        // record stops the loop.
        if (tipo == 0x0809)
            ++bofs;
        if (bofs < 2)
            continue; // the workbook globals
        if (tipo == 0x0204) {
            const int n = u16(d, 6);
            // Bit 0 tells 16-bit characters from 8-bit ones.
            const bool largo = d[8] & 1;
            QString s;
            for (int i = 0; i < n; ++i)
                s += largo ? QChar(u16(d, 9 + 2 * i)) : QChar(uchar(d[9 + i]));
            out[{u16(d, 0), u16(d, 2)}] = s;
        } else if (tipo == 0x0203) {
            double v;
            quint64 bits = qFromLittleEndian<quint64>(d.constData() + 6);
            std::memcpy(&v, &bits, 8);
            out[{u16(d, 0), u16(d, 2)}] = v;
        } else if (tipo == 0x000A) {
            break;
        }
    }
    return out;
}

} // namespace rot::test
