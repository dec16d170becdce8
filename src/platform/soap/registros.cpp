/*
 * Keeps what is registered about SOAP interfaces, methods, parameters and types, for lookup by
 * name, by descriptor address or by namespace. registraUnidade walks a unit's table and enters
 * each item twice: in the two process-wide registries and in the unit's own pair. A repeated
 * registration is dropped, except that interface options accumulate. Order matters, since an
 * interface must exist before its methods and a method before its parameters. Registration can
 * also be left for the first use; the accessors of the process-wide registries and of the unit
 * list then run it before they answer.
 */
#include "platform/soap/registros.h"

#include "platform/soap/configuracao.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcRegistro, "rot.soap.registro")

namespace soap {

namespace {
// Text for display, not a resolved URI: without a root the path stands alone, and root "R" with
// path "/x" gives "{R}/x". The two-argument arg() fills both places at once, so a "%2" inside the
// root is left as it is.
QString textoNamespace(const Namespace& ns)
{
    if (!ns.raiz)
        return QString::fromUtf8(ns.caminho);
    return QStringLiteral("{%1}%2").arg(QString::fromUtf8(ns.raiz), QString::fromUtf8(ns.caminho));
}

// The descriptor's address stands for the class, so two descriptors with equal contents have
// separate keys. Address 0x1a2b with member "Itens" gives "1a2b.Itens"; hex digits contain no dot,
// so the first dot always ends the address.
QString chavePropriedade(const ClasseInfo* classe, const QString& membro)
{
    return QString::number(reinterpret_cast<quintptr>(classe), 16) + QLatin1Char('.') + membro;
}
} // namespace

// Compares the parts as written, without resolving the root: a root and path never equal the same
// URI written whole as a path. A null part equals only another null, not an empty string.
// classePorUri is the lookup that compares resolved URIs.
bool operator==(const Namespace& a, const Namespace& b)
{
    const auto igual = [](const char* x, const char* y) {
        if (!x || !y)
            return x == y;
        return qstrcmp(x, y) == 0;
    };
    return igual(a.raiz, b.raiz) && igual(a.caminho, b.caminho);
}

QString OpcoesMetodo::texto() const
{
    return returnName.isEmpty() ? QString() : QStringLiteral("[ReturnName=\"%1\"]").arg(returnName);
}

// Gives only the options that are set, for instance [Namespace="a", ArrayItemName="item"], and an
// empty text rather than "[]" when neither is.
QString OpcoesParametro::texto() const
{
    QStringList partes;
    if (ns)
        partes << QStringLiteral("Namespace=\"%1\"").arg(textoNamespace(*ns));
    if (!arrayItemName.isEmpty())
        partes << QStringLiteral("ArrayItemName=\"%1\"").arg(arrayItemName);
    return partes.isEmpty() ? QString() : QLatin1Char('[') + partes.join(QStringLiteral(", ")) + QLatin1Char(']');
}

const RegistroParametro* RegistroMetodo::parametro(const QString& nomeParametro) const
{
    for (const auto& p : parametros)
        if (p.nome == nomeParametro)
            return &p;
    return nullptr;
}

const RegistroMetodo* RegistroInterface::metodo(const QString& nomeMetodo) const
{
    for (const auto& m : metodos)
        if (m.nome == nomeMetodo)
            return &m;
    return nullptr;
}

RegistroInterface* TInvokableClassRegistry::encontrar(const QString& nome)
{
    for (auto& i : m_interfaces)
        if (i.nome == nome)
            return &i;
    return nullptr;
}

const RegistroInterface* TInvokableClassRegistry::interfaceRegistrada(const QString& nome) const
{
    // encontrar changes nothing, so the cast merely lets both forms share one search; the result
    // goes out as const again.
    return const_cast<TInvokableClassRegistry*>(this)->encontrar(nome);
}

void TInvokableClassRegistry::RegisterInterface(const QString& interfaceName, const Namespace& ns,
                                                const QString& encoding, const QString& documentation,
                                                const QString& externalName)
{
    if (encontrar(interfaceName))
        return;
    RegistroInterface r;
    r.nome = interfaceName;
    r.ns = ns;
    r.codificacao = encoding;
    r.documentacao = documentation;
    r.nomeExterno = externalName;
    m_interfaces.push_back(std::move(r));
}

// The first action given to an interface stays. An unknown interface is passed over silently, so
// RegisterInterface has to run first.
void TInvokableClassRegistry::RegisterDefaultSOAPAction(const QString& interfaceName, const Namespace& action)
{
    if (auto* i = encontrar(interfaceName); i && !i->acaoPadrao)
        i->acaoPadrao = action;
}

// Flags add up over repeated calls: 1 and then 4 leave 5. Nothing here can clear a flag once it is
// set.
void TInvokableClassRegistry::RegisterInvokeOptions(const QString& interfaceName, int options)
{
    if (auto* i = encontrar(interfaceName))
        i->opcoes |= options;
}

// Methods are told apart by name alone, so a second one with the same name, even with other
// parameters, is dropped. An unknown interface costs only a warning, and the method is not kept.
void TInvokableClassRegistry::RegisterMethodInfo(const QString& interfaceName, const QString& methodName,
                                                 const QString& externalName, const OpcoesMetodo& options,
                                                 int flags)
{
    auto* i = encontrar(interfaceName);
    if (!i) {
        qCWarning(lcRegistro) << "método" << methodName << "de interface não registrada" << interfaceName;
        return;
    }
    if (i->metodo(methodName))
        return;
    RegistroMetodo m;
    m.nome = methodName;
    m.nomeExterno = externalName;
    m.opcoes = options;
    m.flags = flags;
    i->metodos.push_back(std::move(m));
}

void TInvokableClassRegistry::RegisterParamInfo(const QString& interfaceName, const QString& methodName,
                                                const QString& paramName, const QString& externalName,
                                                const OpcoesParametro& options, int flags)
{
    auto* i = encontrar(interfaceName);
    RegistroMetodo* metodo = nullptr;
    // The loop needs no early exit: RegisterMethodInfo refuses a repeated name, so at most one
    // method matches.
    if (i)
        for (auto& m : i->metodos)
            if (m.nome == methodName)
                metodo = &m;
    if (!metodo) {
        qCWarning(lcRegistro) << "parâmetro" << paramName << "de método não registrado" << methodName;
        return;
    }
    if (metodo->parametro(paramName))
        return;
    RegistroParametro p;
    p.nome = paramName;
    p.nomeExterno = externalName;
    p.opcoes = options;
    p.flags = flags;
    metodo->parametros.push_back(std::move(p));
}

std::size_t TInvokableClassRegistry::quantidadeMetodos(const QString& interfaceName) const
{
    const auto* i = interfaceRegistrada(interfaceName);
    return i ? i->metodos.size() : 0;
}

// Sums over the methods: two methods with 2 and 3 parameters give 5. An unknown interface gives 0,
// just like one without parameters.
std::size_t TInvokableClassRegistry::quantidadeParametros(const QString& interfaceName) const
{
    const auto* i = interfaceRegistrada(interfaceName);
    std::size_t n = 0;
    if (i)
        for (const auto& m : i->metodos)
            n += m.parametros.size();
    return n;
}

void TRemotableTypeRegistry::RegisterXSClass(const ClasseInfo& classe, const Namespace& ns, const QString& name,
                                             const QString& externalName, bool isScalar, MultiRef)
{
    if (m_indiceClasse.contains(&classe))
        return;
    RegistroClasse r;
    r.classe = &classe;
    r.ns = ns;
    r.nome = name;
    r.nomeExterno = externalName;
    r.escalar = isScalar;
    // The index is written before the entry is appended, because the size at that moment is the
    // position the new entry will take. Swapping the two lines would make each index point one
    // past its entry.
    m_indiceClasse.insert(&classe, m_classes.size());
    m_classes.push_back(std::move(r));
}

void TRemotableTypeRegistry::RegisterXSInfo(const ArrayInfo& array, const Namespace& ns, const QString& name,
                                            const QString& externalName)
{
    RegistroXSInfo r;
    r.array = &array;
    adicionaXSInfo(&array, std::move(r), ns, name, externalName);
}

void TRemotableTypeRegistry::RegisterXSInfo(const EnumInfo& enumeracao, const Namespace& ns, const QString& name,
                                            const QString& externalName)
{
    RegistroXSInfo r;
    r.enumeracao = &enumeracao;
    adicionaXSInfo(&enumeracao, std::move(r), ns, name, externalName);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TipoNomeadoInfo& tipo, const Namespace& ns, const QString& name,
                                            const QString& externalName)
{
    RegistroXSInfo r;
    r.nomeado = &tipo;
    adicionaXSInfo(&tipo, std::move(r), ns, name, externalName);
}

// Arrays, enumerations and named types share one list and one index, keyed by the descriptor's
// address. The caller sets the one descriptor pointer in `r` that tells which kind the entry is.
void TRemotableTypeRegistry::adicionaXSInfo(const void* chave, RegistroXSInfo r, const Namespace& ns,
                                            const QString& name, const QString& externalName)
{
    // A second registration of the same type changes nothing.
    if (m_indiceXSInfo.contains(chave))
        return;
    r.ns = ns;
    r.nome = name;
    r.nomeExterno = externalName;
    m_indiceXSInfo.insert(chave, m_xsInfos.size());
    m_xsInfos.push_back(std::move(r));
}

// Keeps the option text whole and also takes the item name out of it, so that nomeItem needs no
// parsing. [ArrayItemName="item"] yields "item"; text without that option still makes an entry,
// and a later call for the same member is then ignored.
void TRemotableTypeRegistry::RegisterExternalPropName(const ClasseInfo& classe, const QString& memberName,
                                                      const QString& options)
{
    const QString chave = chavePropriedade(&classe, memberName);
    if (m_indicePropriedade.contains(chave))
        return;
    static const QRegularExpression itemName(QStringLiteral(R"re(ArrayItemName="([^"]*)")re"));
    RegistroPropriedade r;
    r.classe = &classe;
    r.membro = memberName;
    r.opcoes = options;
    if (const auto m = itemName.match(options); m.hasMatch())
        r.arrayItemName = m.captured(1);
    m_indicePropriedade.insert(chave, m_propriedades.size());
    m_propriedades.push_back(std::move(r));
}

// Found by the descriptor's address, so the caller must pass the same object that was registered,
// not a copy of it.
const RegistroClasse* TRemotableTypeRegistry::classe(const ClasseInfo& c) const
{
    const auto it = m_indiceClasse.constFind(&c);
    return it == m_indiceClasse.cend() ? nullptr : &m_classes[*it];
}

const RegistroXSInfo* TRemotableTypeRegistry::array(const ArrayInfo& a) const
{
    const auto it = m_indiceXSInfo.constFind(&a);
    return it == m_indiceXSInfo.cend() ? nullptr : &m_xsInfos[*it];
}

const RegistroXSInfo* TRemotableTypeRegistry::enumeracao(const EnumInfo& e) const
{
    const auto it = m_indiceXSInfo.constFind(&e);
    return it == m_indiceXSInfo.cend() ? nullptr : &m_xsInfos[*it];
}

const RegistroXSInfo* TRemotableTypeRegistry::tipoNomeado(const TipoNomeadoInfo& t) const
{
    const auto it = m_indiceXSInfo.constFind(&t);
    return it == m_indiceXSInfo.cend() ? nullptr : &m_xsInfos[*it];
}

// An empty answer covers both a member never registered and one registered without an item name.
QString TRemotableTypeRegistry::nomeItem(const ClasseInfo& c, const QString& membro) const
{
    const auto it = m_indicePropriedade.constFind(chavePropriedade(&c, membro));
    return it == m_indicePropriedade.cend() ? QString() : m_propriedades[*it].arrayItemName;
}

// Matches the namespace as registered, root and path apart, and the XML name. When several classes
// share both, the one registered first is returned.
const ClasseInfo* TRemotableTypeRegistry::classePorNome(const Namespace& ns, const QString& nomeXml) const
{
    for (const auto& r : m_classes)
        if (r.ns == ns && r.nomeXml() == nomeXml)
            return r.classe;
    return nullptr;
}

const RegistroXSInfo* TRemotableTypeRegistry::xsInfoPorNome(const Namespace& ns, const QString& nomeXml) const
{
    for (const auto& r : m_xsInfos)
        if (r.ns == ns && r.nomeXml() == nomeXml)
            return &r;
    return nullptr;
}

const ClasseInfo* TRemotableTypeRegistry::classePorUri(const QString& uri, const QString& nomeXml) const
{
    for (const auto& r : m_classes) {
        // The name is compared first, so only namespaces of candidates with the right name are
        // resolved. The `try` sits inside the loop so that one root that fails to resolve does not
        // end the search.
        if (r.nomeXml() != nomeXml)
            continue;
        try {
            if (resolverNamespace(r.ns) == uri)
                return r.classe;
        } catch (const std::exception&) {
            // A namespace whose root is not configured cannot be the one asked for.
        }
    }
    return nullptr;
}

namespace {

// Holds the registration left for the first use. It is cleared when that registration ends, not
// when it starts, so non-null means pending or still running.
std::atomic<void (*)()> g_pendente{nullptr};

// Runs the registration left for the first use. The registration reads the
// registries itself: those reads, on the same thread, go on without waiting;
// another thread waits until it is complete.
void registraPendente()
{
    // The usual path, without a lock. This acquire load pairs with the release store at the end of
    // the registration, so a thread that reads null also sees the entries it made.
    if (!g_pendente.load(std::memory_order_acquire))
        return;
    // Recursive because the registration calls back into this function on the same thread; a plain
    // mutex would block there forever. `emCurso` then stops that inner call from starting the
    // registration again.
    static std::recursive_mutex trava;
    static bool emCurso = false;
    const std::lock_guard<std::recursive_mutex> guarda(trava);
    // Read again under the lock: a thread that waited here while another registered now finds null
    // and has nothing left to run.
    void (*registra)() = g_pendente.load(std::memory_order_acquire);
    if (!registra || emCurso)
        return;
    emCurso = true;
    // Runs after registra() returns or throws. Clearing the pointer any earlier would let other
    // threads skip the lock and read half-filled registries; after an exception the registration
    // is not tried again.
    const auto fim = qScopeGuard([] {
        emCurso = false;
        g_pendente.store(nullptr, std::memory_order_release);
    });
    registra();
}

} // namespace

// There is a single slot, so a second call before the first use replaces the function left by the
// first.
void registraNoPrimeiroUso(void (*registra)()) { g_pendente.store(registra, std::memory_order_release); }

// Also true while the registration is running.
bool registroPendente() { return g_pendente.load(std::memory_order_acquire) != nullptr; }

TInvokableClassRegistry& InvRegistry()
{
    // The registry is constructed before the pending registration runs, because that registration
    // comes back here for the same object. Running it inside the initializer would re-enter an
    // unfinished static.
    static TInvokableClassRegistry registro;
    registraPendente();
    return registro;
}

TRemotableTypeRegistry& RemClassRegistry()
{
    static TRemotableTypeRegistry registro;
    registraPendente();
    return registro;
}

namespace {

// Being a local static, the list exists from its first use, whatever the order in which other
// statics are initialized. Units are held by pointer, so growth of the vector does not move them.
std::vector<std::unique_ptr<RegistrosUnidade>>& unidades()
{
    static std::vector<std::unique_ptr<RegistrosUnidade>> lista;
    return lista;
}

QString texto(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The external name of a type registered under the unit's name: its XML name
// where the two differ.
QString nomeExterno(const char* nomeXml, const QString& nome)
{
    // XML name "Item" under the name "TItem" gives "Item"; when both are "Item" the result is
    // empty. A null XML name gives an empty text as well.
    const QString xml = texto(nomeXml);
    return xml == nome ? QString() : xml;
}

// The interface goes in first and each method before its parameters, since the registry ignores
// whatever has no owner yet. Action and options are passed on only when the table has them.
void registraInterface(const TabelaInterface& tabela, TInvokableClassRegistry& registro)
{
    const QString i = texto(tabela.nome);
    registro.RegisterInterface(i, tabela.ns, texto(tabela.codificacao));
    if (tabela.acao)
        registro.RegisterDefaultSOAPAction(i, *tabela.acao);
    if (tabela.opcoes)
        registro.RegisterInvokeOptions(i, *tabela.opcoes);
    for (const EntradaMetodo& m : tabela.metodos) {
        const QString metodo = texto(m.nome);
        registro.RegisterMethodInfo(i, metodo, {}, OpcoesMetodo{texto(m.nomeRetorno)}, m.flags);
        for (const EntradaParametro& p : m.parametros)
            registro.RegisterParamInfo(i, metodo, texto(p.nome), {},
                                       OpcoesParametro{p.ns, texto(p.nomeItem), p.qualificacao}, p.flags);
    }
}

void registraTipo(const EntradaTipo& e, TRemotableTypeRegistry& registro)
{
    const QString nome = texto(e.nome);
    switch (e.registro) {
    case Registro::Classe:
        registro.RegisterXSClass(*e.classe, e.classe->ns, nome, nomeExterno(e.classe->nomeXml, nome));
        break;
    case Registro::Array:
        registro.RegisterXSInfo(*e.array, e.array->ns, nome, nomeExterno(e.array->nomeXml, nome));
        break;
    case Registro::Enumeracao:
        registro.RegisterXSInfo(*e.enumeracao, e.enumeracao->ns, nome, nomeExterno(e.enumeracao->nomeXml, nome));
        break;
    case Registro::TipoNomeado:
        registro.RegisterXSInfo(*e.nomeado, e.nomeado->ns, nome, nomeExterno(e.nomeado->nomeXml, nome));
        break;
    // Here `nome` is a member of the class, not a type name. The item name is wrapped in the
    // option syntax that RegisterExternalPropName reads back out.
    case Registro::NomeItem:
        registro.RegisterExternalPropName(*e.classe, nome, QStringLiteral("[ArrayItemName=\"%1\"]").arg(texto(e.nomeItem)));
        break;
    }
}

} // namespace

const RegistrosUnidade& registraUnidade(const TabelaUnidade& tabela)
{
    const QString nome = texto(tabela.nome);
    // Repeating a unit name returns the unit already there and ignores the new table. This lookup
    // also runs any pending registration first, so its entries come before this unit's in the
    // process-wide registries.
    if (const RegistrosUnidade* registrada = unidadeRegistrada(nome))
        return *registrada;
    auto unidade = std::make_unique<RegistrosUnidade>();
    unidade->nome = nome;
    // Each entry goes to the process-wide registries, where the first unit to
    // register an interface or class keeps it, and to the unit's own view.
    for (const TabelaInterface& i : tabela.interfaces) {
        registraInterface(i, InvRegistry());
        registraInterface(i, unidade->invocacao);
    }
    for (const TabelaTipos& parte : tabela.partes) {
        for (const EntradaTipo& e : parte.entradas) {
            registraTipo(e, RemClassRegistry());
            registraTipo(e, unidade->tipos);
        }
    }
    // The unit joins the list only once it is filled. The reference returned stays valid as the
    // list grows, because the unit itself is on the heap and nothing here removes it.
    unidades().push_back(std::move(unidade));
    return *unidades().back();
}

const RegistrosUnidade* unidadeRegistrada(const QString& nome)
{
    registraPendente();
    for (const auto& u : unidades())
        if (u->nome == nome)
            return u.get();
    return nullptr;
}

// A snapshot in registration order: units added later are missing from it, but its pointers stay
// good.
std::vector<const RegistrosUnidade*> unidadesRegistradas()
{
    registraPendente();
    std::vector<const RegistrosUnidade*> lista;
    lista.reserve(unidades().size());
    for (const auto& u : unidades())
        lista.push_back(u.get());
    return lista;
}

} // namespace soap
