#pragma once
// The children of the root element of a written XML text, read back by local
// name, namespace and text: what a test compares with the element order and
// namespaces a contract must keep.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace elementos {

// A child of the root element: local name, namespace, text of a simple child.
struct Filho {
    QString nome;
    QString ns;
    QString texto;
    bool nil = false;
};

inline std::vector<Filho> filhosDaRaiz(const QByteArray& xml)
{
    std::vector<Filho> filhos;
    QXmlStreamReader r(xml);
    int nivel = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 2)
                filhos.push_back({r.name().toString(), r.namespaceUri().toString(), {},
                                  r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                       QStringLiteral("nil")) == QLatin1StringView("true")});
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Characters && nivel == 2) {
            filhos.back().texto += r.text();
        }
    }
    return filhos;
}

inline QStringList nomes(const std::vector<Filho>& filhos)
{
    QStringList n;
    for (const auto& f : filhos)
        n << f.nome;
    return n;
}

} // namespace elementos
