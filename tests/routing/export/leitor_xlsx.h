/*
 * Turns a workbook file into a Planilha that tests can query by cell reference. lePlanilha loads
 * the whole file, leZip unpacks it into a map from entry name to bytes, and the XML parts are then
 * parsed one by one. Shared strings and styles are read before the sheet because cells refer to
 * both by index. A part that is absent parses as empty and leaves its fields blank, so a bad file
 * shows up as missing values in the test.
 */
#pragma once
// Reads back the workbooks the exports write: a small zip reader (stored and
// deflated entries, through zlib) and the cells, column widths and number
// formats of the first worksheet.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdint>

namespace rot::test {

// Walks the central directory, whose entries carry the sizes and the position of each local
// header. An entry with a method other than 0 or 8 is kept with empty content.
inline QHash<QString, QByteArray> leZip(const QByteArray& zip)
{
    // Zip numbers are little-endian: bytes 34 12 (hex) give 0x1234. The quint8 cast keeps a byte
    // above 0x7F from being sign-extended and spoiling the upper bits.
    auto u16 = [&](qsizetype p) { return quint16(quint8(zip[p]) | quint8(zip[p + 1]) << 8); };
    auto u32 = [&](qsizetype p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; };
    QHash<QString, QByteArray> entradas;
    // The end of central directory record, then each central entry.
    const qsizetype fim = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // The record sits at the end of the file, so the last match is taken in case the same bytes
    // occur in packed data. Empty input, as from a file that did not open, also ends here.
    if (fim < 0)
        return entradas;
    const int total = u16(fim + 10);
    qsizetype p = u32(fim + 16);
    for (int i = 0; i < total; ++i) {
        const int metodo = u16(p + 10);
        const quint32 comprimido = u32(p + 20);
        const quint32 tamanho = u32(p + 24);
        const int nomeLen = u16(p + 28), extraLen = u16(p + 30), comentarioLen = u16(p + 32);
        const quint32 local = u32(p + 42);
        const QString nome = QString::fromUtf8(zip.mid(p + 46, nomeLen));
        // The local header has its own name and extra lengths, and its extra field can differ from
        // the central one, so both are read again. With the header at 0, the name xl/workbook.xml
        // (15 bytes) and no extra field, the data starts at 45.
        const qsizetype dados = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray bruto = zip.mid(dados, comprimido);
        QByteArray conteudo;
        if (metodo == 0) {
            conteudo = bruto;
        } else if (metodo == 8) {
            // The full output size is reserved up front so that a single inflate call can finish
            // the entry.
            conteudo.resize(tamanho);
            z_stream z{};
            // Negative window bits select raw deflate data, since zip entries carry no zlib
            // header.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bruto.constData()));
            z.avail_in = static_cast<uInt>(bruto.size());
            z.next_out = reinterpret_cast<Bytef*>(conteudo.data());
            z.avail_out = static_cast<uInt>(conteudo.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        entradas.insert(nome, conteudo);
        // 46 is the fixed part of a central entry. Its three variable fields follow it.
        p += 46 + nomeLen + extraLen + comentarioLen;
    }
    return entradas;
}

struct Celula {
    QString tipo;   // "s" shared string, "str"/"inlineStr" text, "" number
    QString valor;  // the text or the number's text
    bool formula = false;
    QString formato; // number format of the cell's style ("" none)
};

// A reference is present only if the sheet has an element for that cell, so contains tells an
// absent cell from one with an empty value.
struct Planilha {
    QString nomeFolha;
    QMap<QString, Celula> celulas; // by reference ("A1")
    QMap<int, double> larguras;    // 1-based column -> stored width
};

inline Planilha lePlanilha(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    const auto zip = leZip(f.readAll());
    Planilha p;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet" && p.nomeFolha.isEmpty())
                p.nomeFolha = x.attributes().value(QLatin1String("name")).toString();
        }
    }
    // The position in this list serves as the shared string index, which holds as long as each
    // string is a single t element.
    QStringList compartilhados;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"t")
                compartilhados << x.readElementText();
        }
    }
    // Styles: cellXfs index -> numFmtId -> format code.
    QHash<int, QString> codigos;
    QList<int> estilos;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/styles.xml")));
        // Other style sections also contain xf elements. Counting those would shift the indexes
        // that cells use.
        bool emXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                codigos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            if (x.isStartElement() && x.name() == u"cellXfs")
                emXfs = true;
            if (x.isEndElement() && x.name() == u"cellXfs")
                emXfs = false;
            if (emXfs && x.isStartElement() && x.name() == u"xf")
                estilos << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    QXmlStreamReader x(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Celula atual;
    while (!x.atEnd()) {
        x.readNext();
        // Only start tags and the end of a cell matter. A cell is stored at its end tag, once its
        // value and formula mark have been collected.
        if (!x.isStartElement() && !(x.isEndElement() && x.name() == u"c"))
            continue;
        if (x.isEndElement()) {
            p.celulas.insert(ref, atual);
            continue;
        }
        if (x.name() == u"col") {
            // One element can cover a range: min 2 and max 4 set columns 2, 3 and 4.
            const int minimo = x.attributes().value(QLatin1String("min")).toInt(), maximo = x.attributes().value(QLatin1String("max")).toInt();
            for (int c = minimo; c <= maximo; ++c)
                p.larguras.insert(c, x.attributes().value(QLatin1String("width")).toDouble());
        } else if (x.name() == u"c") {
            ref = x.attributes().value(QLatin1String("r")).toString();
            // Starts blank so that nothing carries over from the previous cell.
            atual = Celula();
            atual.tipo = x.attributes().value(QLatin1String("t")).toString();
            const int s = x.attributes().value(QLatin1String("s")).toInt();
            // Style 0, also the result when the attribute is missing, counts as no format. Formats
            // not declared in the styles part come out as an empty string.
            if (s > 0 && s < estilos.size())
                atual.formato = codigos.value(estilos[s]);
        } else if (x.name() == u"f") {
            atual.formula = true;
        } else if (x.name() == u"v" || x.name() == u"t") {
            atual.valor = x.readElementText();
            // For a shared string the element holds an index, which is replaced by the text here.
            if (atual.tipo == u"s")
                atual.valor = compartilhados.value(atual.valor.toInt());
        }
    }
    return p;
}

// The width in characters a stored column width stands for (7-pixel digits, 5 pixels of padding).
inline double caracteres(double larguraGravada) { return (qRound(larguraGravada * 7) - 5) / 7.0; }

} // namespace rot::test
