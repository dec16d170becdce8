/*
 * Builds namespace URIs from an optional settings key, which supplies the root, and a path. The
 * free function reads the setting on every call, while the resolver keeps each root by its key and
 * each registered type's URI by the address of its descriptor. A type lookup tries that table
 * first, then asks the registry and hands the result to the shared step that checks, resolves and
 * stores it. Stored entries are not refreshed, so a resolver keeps the roots it first read.
 */
#include "platform/soap/configuracao.h"

#include "platform/core/errors.h"
#include "platform/soap/registros.h"

namespace soap {

namespace {
QString raizConfigurada(const QString& chave)
{
    const QString raiz = valorConfiguracao(chave);
    if (raiz.isEmpty())
        throw rot::Erro(QStringLiteral("A raiz de namespace \"%1\" não está configurada em roteirizacao.ini.").arg(chave));
    return raiz;
}

QString juntar(QString raiz, const QString& caminho)
{
    // A root given with a trailing slash must not double the separator of the suffix.
    if (raiz.endsWith(QLatin1Char('/')) && caminho.startsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + caminho;
}
} // namespace

QString resolverNamespace(const Namespace& ns)
{
    const QString caminho = QString::fromUtf8(ns.caminho);
    if (!ns.raiz)
        return caminho;
    return juntar(raizConfigurada(QString::fromUtf8(ns.raiz)), caminho);
}

QString ResolvedorNamespaces::uri(const Namespace& ns)
{
    const QString caminho = QString::fromUtf8(ns.caminho);
    if (!ns.raiz)
        return caminho;
    const QString chave = QString::fromUtf8(ns.raiz);
    auto it = m_raizes.constFind(chave);
    // A missing root throws before the insert, so no empty root is stored.
    if (it == m_raizes.cend())
        it = m_raizes.insert(chave, raizConfigurada(chave));
    return juntar(*it, caminho);
}

QString ResolvedorNamespaces::guardar(const void* chave, const Namespace* ns, const char* nomeClasse)
{
    if (!ns)
        throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(nomeClasse)));
    const QString u = uri(*ns);
    m_tipos.insert(chave, u);
    return u;
}

QString ResolvedorNamespaces::daClasse(const ClasseInfo& classe)
{
    // Classes, arrays and enumerations share this table, keyed by address, so a descriptor must
    // stay in place while the resolver is in use.
    if (const auto it = m_tipos.constFind(&classe); it != m_tipos.cend())
        return *it;
    const RegistroClasse* r = RemClassRegistry().classe(classe);
    return guardar(&classe, r ? &r->ns : nullptr, classe.nomeClasse);
}

QString ResolvedorNamespaces::doArray(const ArrayInfo& array)
{
    if (const auto it = m_tipos.constFind(&array); it != m_tipos.cend())
        return *it;
    const RegistroXSInfo* r = RemClassRegistry().array(array);
    return guardar(&array, r ? &r->ns : nullptr, array.nomeClasse);
}

QString ResolvedorNamespaces::daEnumeracao(const EnumInfo& enumeracao)
{
    if (const auto it = m_tipos.constFind(&enumeracao); it != m_tipos.cend())
        return *it;
    const RegistroXSInfo* r = RemClassRegistry().enumeracao(enumeracao);
    return guardar(&enumeracao, r ? &r->ns : nullptr, enumeracao.nomeClasse);
}

} // namespace soap
