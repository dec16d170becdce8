// Reading SOAP 1.1 rpc/encoded responses.
//
// The Body is read whole into a small tree first (through the hardened token
// reader, so no DTD and the nesting limit hold), because a value may be a
// reference (href="#id") to an element that comes later in the Body. Then:
// - the first child of the response element is the result, whatever its name;
//   out and in-out values are the children named after their parameters;
// - a reference must name exactly one element of the Body (a missing id, an id
//   used twice, a reference to itself through others are errors); following a
//   reference counts as one more level of nesting, and the values read in all
//   are bounded by the size of the answer, so shared references cannot
//   multiply it;
// - array items are read whatever their element name, one by one; the length
//   the array declares is never used to allocate;
// - xsi:type is read only for variants: every other value is read as the kind
//   the caller declared, never as the class a type name would pick;
// - out and in-out values and the result reach the caller only after the whole
//   answer was read and converted.
#include "platform/soap/leitor_rpc.h"

#include "platform/soap/leitor_xml.h"
#include "platform/soap/registros.h"
#include "platform/soap/valores.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace soap::leitura {

namespace {

bool nsXsd(QStringView uri)
{
    return uri == QLatin1StringView(kNsXsd) || uri == QLatin1StringView("http://www.w3.org/1999/XMLSchema")
        || uri == QLatin1StringView("http://www.w3.org/2000/10/XMLSchema");
}

// One element of the Body.
struct No {
    QString ns;
    QString nome;
    QString texto;
    std::vector<No> filhos;
    QString id;
    QString href;
    bool nil = false;
    bool temTipo = false;
    QString tipoNs;
    QString tipoNome;
    bool array = false;   // carries SOAP-ENC:arrayType
    bool parcial = false; // a partially transmitted or sparse array
};

class Arvore {
public:
    explicit Arvore(LeitorXml& l) : m_l(l) {}

    // The element the reader stands on, with everything inside it.
    No construir()
    {
        const auto& r = m_l.r;
        No n;
        n.ns = r.namespaceUri().toString();
        n.nome = r.name().toString();
        const auto atributos = r.attributes();
        n.id = atributos.value(QStringLiteral("id")).toString();
        n.href = atributos.value(QStringLiteral("href")).toString();
        const auto nil = atributos.value(QString::fromLatin1(kNsXsi), QStringLiteral("nil"));
        n.nil = nil == QLatin1StringView("true") || nil == QLatin1StringView("1");
        if (atributos.hasAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("type"))) {
            const QString tipo = atributos.value(QString::fromLatin1(kNsXsi), QStringLiteral("type")).toString().trimmed();
            const qsizetype dois = tipo.indexOf(QLatin1Char(':'));
            n.temTipo = true;
            n.tipoNome = dois >= 0 ? tipo.mid(dois + 1) : tipo;
            n.tipoNs = m_l.uriDoPrefixo(dois >= 0 ? QStringView(tipo).left(dois) : QStringView());
        }
        const QString enc = QString::fromLatin1(kNsCodificacao);
        n.array = atributos.hasAttribute(enc, QStringLiteral("arrayType"));
        n.parcial = atributos.hasAttribute(enc, QStringLiteral("offset"));
        ++m_nos;
        for (;;) {
            const auto t = m_l.proximo();
            if (t == QXmlStreamReader::Characters)
                n.texto += r.text();
            else if (t == QXmlStreamReader::StartElement) {
                if (r.attributes().hasAttribute(enc, QStringLiteral("position")))
                    n.parcial = true;
                n.filhos.push_back(construir());
            } else if (t == QXmlStreamReader::EndElement)
                return n;
            else if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
        }
    }

    std::size_t nos() const { return m_nos; }

private:
    LeitorXml& m_l;
    std::size_t m_nos = 0;
};

class LeitorRpc {
public:
    LeitorRpc(const std::vector<No>& corpo, std::size_t nos, int maximo, QStringList* avisos)
        : m_maximo(maximo), m_orcamento(16 * nos + 1024), m_avisos(avisos)
    {
        for (const No& n : corpo)
            indexar(n);
    }

    // Reads a value of a declared kind into a slot (of a contract, an array,
    // or a value held for the caller); false when an enumeration text was no
    // value of its type.
    bool ler(const No& origem, Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, const EnumInfo* enumeracao,
             void* slot, valores::Temporario* temporario, int profundidade, const QString& contexto)
    {
        Referencia ref(*this, origem, profundidade, contexto);
        const No& n = ref.no;
        if (n.nil) {
            anular(tipo, classe, array, slot, temporario, contexto);
            return true;
        }
        switch (tipo) {
        case Tipo::Contrato: {
            std::unique_ptr<TRemotable> objeto = classe->criar();
            lerContrato(n, *objeto, *classe, ref.profundidade);
            if (temporario)
                temporario->objeto = std::move(objeto);
            else
                classe->atribuir(slot, std::move(objeto));
            return true;
        }
        case Tipo::Array:
            if (n.parcial)
                throw rot::Erro(QStringLiteral("%1: arrays parciais ou esparsos não são lidos.").arg(contexto));
            array->limpar(slot);
            for (std::size_t i = 0; i < n.filhos.size(); ++i) {
                void* item = array->acrescentar(slot);
                if (!ler(n.filhos[i], array->tipoItem, array->classeItem, nullptr, array->enumeracaoItem, item, nullptr,
                         ref.profundidade + 1, QStringLiteral("%1 (item %2)").arg(contexto).arg(i)))
                    array->removerUltimo(slot);
            }
            return true;
        case Tipo::AnyType:
            *static_cast<AnyType*>(slot) = variante(n, ref.profundidade, contexto);
            return true;
        case Tipo::Xml:
            throw rot::Erro(QStringLiteral("%1: um fragmento XML só é lido em mensagens literais.").arg(contexto));
        default: {
            if (!n.filhos.empty())
                throw rot::Erro(QStringLiteral("%1: esperava um valor simples e encontrou o elemento %2.")
                                    .arg(contexto, n.filhos.front().nome));
            QString aviso;
            const bool lido = valores::lerTexto(tipo, enumeracao, n.texto, slot, contexto, &aviso, temporario != nullptr);
            if (!lido && m_avisos)
                m_avisos->append(aviso);
            return lido;
        }
        }
    }

private:
    QHash<QString, const No*> m_ids;
    QSet<const No*> m_emResolucao;
    int m_maximo;
    std::size_t m_orcamento;
    std::size_t m_lidos = 0;
    QStringList* m_avisos;

    void indexar(const No& n)
    {
        if (!n.id.isEmpty()) {
            if (m_ids.contains(n.id))
                throw rot::Erro(QStringLiteral("A resposta usa o id \"%1\" em mais de um elemento.").arg(n.id));
            m_ids.insert(n.id, &n);
        }
        for (const No& f : n.filhos)
            indexar(f);
    }

    // The element that carries a value: the element itself or the one its
    // reference names, followed while the value is read.
    struct Referencia {
        Referencia(LeitorRpc& leitor, const No& origem, int nivel, const QString& contexto)
            : l(leitor), no(origem), profundidade(nivel)
        {
            if (++l.m_lidos > l.m_orcamento)
                throw rot::Erro(QStringLiteral("As referências da resposta multiplicam os valores além do que ela traz; "
                                               "a resposta não foi lida."));
            if (profundidade > l.m_maximo)
                throw rot::Erro(QStringLiteral("A resposta aninha valores além do limite de %1 níveis.").arg(l.m_maximo));
            if (origem.href.isEmpty())
                return;
            if (!origem.href.startsWith(QLatin1Char('#')))
                throw rot::Erro(QStringLiteral("%1: a referência \"%2\" aponta para fora da mensagem.").arg(contexto, origem.href));
            const No* alvo = l.m_ids.value(origem.href.mid(1));
            if (!alvo)
                throw rot::Erro(QStringLiteral("%1: a referência \"%2\" não corresponde a nenhum elemento da resposta.")
                                    .arg(contexto, origem.href));
            if (l.m_emResolucao.contains(alvo))
                throw rot::Erro(QStringLiteral("%1: a referência \"%2\" é circular.").arg(contexto, origem.href));
            if (!alvo->href.isEmpty())
                throw rot::Erro(QStringLiteral("%1: a referência \"%2\" aponta para outra referência.").arg(contexto, origem.href));
            ++profundidade;
            if (profundidade > l.m_maximo)
                throw rot::Erro(QStringLiteral("A resposta aninha valores além do limite de %1 níveis.").arg(l.m_maximo));
            l.m_emResolucao.insert(alvo);
            seguido = alvo;
            no = *alvo;
        }
        ~Referencia()
        {
            if (seguido)
                l.m_emResolucao.remove(seguido);
        }
        Referencia(const Referencia&) = delete;
        Referencia& operator=(const Referencia&) = delete;

        LeitorRpc& l;
        std::reference_wrapper<const No> no;
        int profundidade;
        const No* seguido = nullptr;
    };

    void anular(Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, void* slot, valores::Temporario* temporario,
                const QString& contexto)
    {
        switch (tipo) {
        case Tipo::Contrato:
            if (temporario)
                temporario->objeto.reset();
            else
                classe->atribuir(slot, nullptr);
            break;
        case Tipo::Array:
            array->limpar(slot);
            break;
        case Tipo::AnyType:
            *static_cast<AnyType*>(slot) = AnyType();
            break;
        case Tipo::String:
            static_cast<QString*>(slot)->clear();
            break;
        case Tipo::Decimal:
            static_cast<std::unique_ptr<TXSDecimal>*>(slot)->reset();
            break;
        case Tipo::DateTime:
            static_cast<std::unique_ptr<TXSDateTime>*>(slot)->reset();
            break;
        default:
            throw rot::Erro(QStringLiteral("%1 veio nulo, o que não é valor do tipo %2.").arg(contexto, QString::fromLatin1(nomeTipo(tipo))));
        }
    }

    // A record's fields, read by name (in any namespace); fields the record
    // does not declare are skipped.
    void lerContrato(const No& n, TRemotable& o, const ClasseInfo& classe, int profundidade)
    {
        for (const No& f : n.filhos) {
            const MembroInfo* m = classe.membro(f.nome);
            if (!m)
                continue;
            const QString contexto = QStringLiteral("O membro %1 de %2").arg(f.nome, QString::fromUtf8(classe.nomeXml));
            bool* presenca = m->presenca ? m->presenca(o) : nullptr;
            void* campo = m->campo(o);
            // A nil text, number, boolean or enumeration leaves the member
            // unset, as in a literal message.
            if (f.nil && f.href.isEmpty() && valores::simples(m->tipo) && m->tipo != Tipo::Decimal
                && m->tipo != Tipo::DateTime && m->tipo != Tipo::StreamBody)
                continue;
            if (ler(f, m->tipo, m->classe, m->array, m->enumeracao, campo, nullptr, profundidade + 1, contexto) && presenca)
                *presenca = true;
        }
    }

    AnyType variante(const No& n, int profundidade, const QString& contexto)
    {
        if (n.array || (n.temTipo && n.tipoNs == QLatin1StringView(kNsCodificacao) && n.tipoNome == QLatin1StringView("Array"))) {
            if (n.parcial)
                throw rot::Erro(QStringLiteral("%1: arrays parciais ou esparsos não são lidos.").arg(contexto));
            std::vector<AnyType> itens;
            itens.reserve(std::min<std::size_t>(n.filhos.size(), 1024));
            for (std::size_t i = 0; i < n.filhos.size(); ++i) {
                AnyType item;
                ler(n.filhos[i], Tipo::AnyType, nullptr, nullptr, nullptr, &item, nullptr, profundidade + 1,
                    QStringLiteral("%1 (item %2)").arg(contexto).arg(i));
                itens.push_back(std::move(item));
            }
            return AnyType::lista(std::move(itens));
        }
        if (!n.filhos.empty())
            throw rot::Erro(QStringLiteral("%1: um valor variante com elementos só é lido como array SOAP.").arg(contexto));
        if (!n.temTipo)
            return AnyType(QString(), n.texto);
        const bool enc = n.tipoNs == QLatin1StringView(kNsCodificacao);
        if ((nsXsd(n.tipoNs) && n.tipoNome == QLatin1StringView("base64Binary")) || (enc && n.tipoNome == QLatin1StringView("base64"))) {
            const auto bytes = QByteArray::fromBase64Encoding(n.texto.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bytes)
                throw rot::Erro(QStringLiteral("%1: o pacote de bytes não é base64 válido.").arg(contexto));
            return AnyType::bytes(*bytes);
        }
        if (nsXsd(n.tipoNs) || enc)
            return AnyType(n.tipoNome, n.texto);
        throw rot::Erro(QStringLiteral("%1: o valor variante é do tipo %2, que não é um valor simples.")
                            .arg(contexto, nomeQualificado(n.tipoNs, n.tipoNome)));
    }
};

} // namespace

Resposta lerRespostaRpc(const QByteArray& xml, const RespostaEsperada& esperada, const OpcoesLeitura& opcoes)
{
    Resposta resposta;
    LeitorXml l(xml, opcoes, &resposta.avisos);
    l.recusarReferencias(false);
    l.seguirNamespaces(true);
    if (!entrarNoCorpo(l))
        throw rot::Erro(QStringLiteral("A resposta é um envelope SOAP 1.2, que este serviço não fala."));
    Arvore arvore(l);
    std::vector<No> corpo;
    if (l.r.isStartElement() && !l.em(QString::fromLatin1(kNsEnvelope), QStringLiteral("Body"))) {
        corpo.push_back(arvore.construir());
        while (l.proximoFilho())
            corpo.push_back(arvore.construir());
    }
    l.ateOFim();
    // Beside the response element, the Body holds only the elements that
    // references name.
    for (std::size_t i = 1; i < corpo.size(); ++i)
        if (corpo[i].id.isEmpty())
            throw rot::Erro(QStringLiteral("A resposta traz o elemento %1 depois da resposta da operação.")
                                .arg(nomeQualificado(corpo[i].ns, corpo[i].nome)));

    LeitorRpc leitor(corpo, arvore.nos(), opcoes.profundidadeMaxima, &resposta.avisos);
    static const No vazio;
    const No& envoltorio = corpo.empty() ? vazio : corpo.front();
    const Retorno& retorno = esperada.retorno;
    std::size_t primeiro = 0;
    std::optional<valores::Temporario> resultado;
    std::optional<valores::ArrayTemporario> arrayResultado;
    bool resultadoLido = false;
    if (!retorno.nenhum) {
        const QString contexto = QStringLiteral("O resultado");
        if (!envoltorio.filhos.empty()) {
            primeiro = 1;
            resultadoLido = true;
            const No& n = envoltorio.filhos.front();
            if (retorno.tipo == Tipo::Array) {
                arrayResultado.emplace(*retorno.array);
                leitor.ler(n, Tipo::Array, nullptr, retorno.array, nullptr, arrayResultado->slot(), nullptr, 1, contexto);
            } else {
                resultado.emplace(retorno.tipo, retorno.classe, retorno.enumeracao);
                leitor.ler(n, retorno.tipo, retorno.classe, nullptr, retorno.enumeracao, resultado->slot(), &*resultado, 1,
                           contexto);
            }
        } else if (retorno.tipo != Tipo::Contrato && retorno.tipo != Tipo::AnyType) {
            throw rot::Erro(QStringLiteral("A resposta não traz o resultado da operação."));
        }
    }
    std::vector<std::optional<valores::Temporario>> saidas(esperada.saidas.size());
    for (std::size_t k = primeiro; k < envoltorio.filhos.size(); ++k) {
        const No& n = envoltorio.filhos[k];
        std::size_t i = 0;
        while (i < esperada.saidas.size() && esperada.saidas[i].nomeElemento != n.nome)
            ++i;
        if (i == esperada.saidas.size())
            throw rot::Erro(QStringLiteral("A resposta traz o elemento %1, que não é valor desta operação: a resposta não foi lida.")
                                .arg(nomeQualificado(n.ns, n.nome)));
        if (saidas[i])
            throw rot::Erro(QStringLiteral("A resposta traz o parâmetro %1 mais de uma vez.").arg(n.nome));
        const Argumento& a = *esperada.saidas[i].argumento;
        saidas[i].emplace(a.tipo, a.classe, a.enumeracao);
        leitor.ler(n, a.tipo, a.classe, nullptr, a.enumeracao, saidas[i]->slot(), &*saidas[i], 1,
                   QStringLiteral("O parâmetro %1").arg(n.nome));
    }
    for (std::size_t i = 0; i < esperada.saidas.size(); ++i) {
        if (saidas[i])
            continue;
        const Argumento& a = *esperada.saidas[i].argumento;
        // An in-out variant the server left out comes back null; any other
        // value missing is an error, never a silent 0.
        if (a.direcao == Direcao::EntradaSaida && a.tipo == Tipo::AnyType)
            saidas[i].emplace(a.tipo, a.classe, a.enumeracao);
        else
            throw rot::Erro(QStringLiteral("A resposta não traz o parâmetro de saída %1.").arg(esperada.saidas[i].nomeElemento));
    }
    // The whole answer was read: only now the caller's variables change.
    if (arrayResultado)
        arrayResultado->aplicar(retorno.destino);
    else if (resultado && retorno.tipo == Tipo::Contrato)
        resposta.resultado = std::move(resultado->objeto);
    else if (resultado && resultadoLido)
        resultado->aplicar(retorno.destino);
    else if (!retorno.nenhum && !resultadoLido && retorno.tipo == Tipo::AnyType)
        *static_cast<AnyType*>(retorno.destino) = AnyType();
    for (std::size_t i = 0; i < esperada.saidas.size(); ++i)
        saidas[i]->aplicar(esperada.saidas[i].argumento->destino);
    return resposta;
}

} // namespace soap::leitura
