// Reading SOAP 1.1 document/literal responses and standalone contract elements,
// streamed over the hardened token reader (leitor_xml.h): several contracts
// nest without bound (trailers of trailers, borders of borders), so nesting
// is limited there. Nothing is turned silently into "no value": an element where the result or
// an array item was expected, or a reference (href) that a literal message
// never carries, is an error; a member element of another namespace is left
// unread with a warning.
#include "platform/soap/configuracao.h"
#include "platform/soap/leitor_rpc.h"
#include "platform/soap/leitor_xml.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "platform/soap/valores.h"

namespace soap {

namespace {

// Where a value read goes: a slot of a contract, an array item or a value
// held for a caller's variable.
struct Alvo {
    Tipo tipo;
    const ClasseInfo* classe = nullptr;
    const ArrayInfo* array = nullptr;
    const EnumInfo* enumeracao = nullptr;
    void* slot = nullptr;
    valores::Temporario* temporario = nullptr;
};

class Leitor : public leitura::LeitorXml {
public:
    using LeitorXml::LeitorXml;

    ResolvedorNamespaces ns;

    // Reads the current element's content into its target; false when the value
    // was left unread (an enumeration text that is no value of its type).
    bool lerConteudo(const Alvo& a, const QString& nomeItem, const QString& nsItens, bool semQualificacao,
                     const Contexto& contexto)
    {
        switch (a.tipo) {
        case Tipo::Contrato: {
            std::unique_ptr<TRemotable> objeto = a.classe->criar();
            lerContrato(*objeto, *a.classe, semQualificacao);
            if (a.temporario)
                a.temporario->objeto = std::move(objeto);
            else
                a.classe->atribuir(a.slot, std::move(objeto));
            return true;
        }
        case Tipo::Array:
            lerItens(*a.array, a.slot, nomeItem.isEmpty() ? QString::fromUtf8(a.array->nomeItem) : nomeItem,
                     semQualificacao ? QString() : (nsItens.isEmpty() ? ns.doArray(*a.array) : nsItens), semQualificacao,
                     contexto);
            return true;
        case Tipo::Xml:
            *static_cast<std::unique_ptr<TXMLData>*>(a.slot) = TXMLData::criar(fragmento());
            return true;
        case Tipo::AnyType: {
            QString tipoXsd = r.attributes().value(QString::fromLatin1(kNsXsi), QStringLiteral("type")).toString();
            if (const auto i = tipoXsd.indexOf(QLatin1Char(':')); i >= 0)
                tipoXsd = tipoXsd.mid(i + 1);
            *static_cast<AnyType*>(a.slot) = AnyType(tipoXsd, texto(contexto));
            return true;
        }
        default: {
            QString aviso;
            const bool lido = valores::lerTexto(a.tipo, a.enumeracao, texto(contexto), a.slot, contexto, &aviso,
                                                a.temporario != nullptr);
            if (!lido)
                avisar(aviso);
            return lido;
        }
        }
    }

    void lerContrato(TRemotable& o, const ClasseInfo& classe, bool semQualificacao = false)
    {
        const QString nsClasse = semQualificacao ? QString() : ns.daClasse(classe);
        std::size_t seguinte = 0; // the member after the one read last
        while (proximoFilho()) {
            // A member is told by its name and by the namespace of the contract
            // that declares it. Elements the contract does not declare are
            // skipped; a member's name in another namespace is reported, since
            // the value then looks absent.
            const MembroInfo* m = classe.membro(r.name(), seguinte);
            // An inherited member stands in the namespace of the base that declares it.
            const QString nsMembro = m && m->declarante && !semQualificacao ? ns.daClasse(*m->declarante) : nsClasse;
            if (m && r.namespaceUri() == nsMembro) {
                seguinte = static_cast<std::size_t>(m - classe.membros) + 1;
                lerMembro(o, classe, *m, semQualificacao);
                continue;
            }
            if (m)
                avisar(QStringLiteral("O elemento %1 não é membro de %2 (membros em %3); o valor não foi lido.")
                           .arg(atual(), QString::fromUtf8(classe.nomeXml), nsMembro.isEmpty() ? QStringLiteral("nenhum namespace") : nsMembro));
            pular();
        }
    }

private:

    void lerMembro(TRemotable& o, const ClasseInfo& classe, const MembroInfo& m, bool semQualificacao)
    {
        void* campo = m.campo(o);
        bool* presenca = m.presenca ? m.presenca(o) : nullptr;
        const Contexto contexto = Contexto::membro(m.nome, classe.nomeXml);
        if (nil()) {
            pular();
            // Objects and variants can hold "no value": the member is set to it.
            // A nil for a string, number, boolean or enumeration leaves the member
            // unset, as if the element were absent.
            switch (m.tipo) {
            case Tipo::Contrato:
                m.classe->atribuir(campo, nullptr);
                break;
            case Tipo::Decimal:
                static_cast<std::unique_ptr<TXSDecimal>*>(campo)->reset();
                break;
            case Tipo::DateTime:
                static_cast<std::unique_ptr<TXSDateTime>*>(campo)->reset();
                break;
            case Tipo::Xml:
                static_cast<std::unique_ptr<TXMLData>*>(campo)->reset();
                break;
            case Tipo::AnyType:
                *static_cast<AnyType*>(campo) = AnyType();
                break;
            case Tipo::Array:
                m.array->limpar(campo);
                break;
            default:
                return;
            }
            if (presenca)
                *presenca = true;
            return;
        }
        QString nomeItem;
        if (m.tipo == Tipo::Array)
            nomeItem = RemClassRegistry().nomeItem(m.declarante ? *m.declarante : classe, QString::fromLatin1(m.nome));
        if (lerConteudo(Alvo{m.tipo, m.classe, m.array, m.enumeracao, campo, nullptr}, nomeItem, {}, semQualificacao, contexto)
            && presenca)
            *presenca = true;
    }

    void lerItens(const ArrayInfo& array, void* vetor, const QString& nomeItem, const QString& nsItens,
                  bool semQualificacao, const Contexto& contexto)
    {
        array.limpar(vetor);
        std::size_t indice = 0;
        while (proximoFilho()) {
            if (!em(nsItens, nomeItem))
                throw rot::Erro(QStringLiteral("%1: a resposta traz o elemento %2 onde esperava os itens %3.")
                                    .arg(contexto.texto(), atual(), leitura::nomeQualificado(nsItens, nomeItem)));
            const Contexto contextoItem = contexto.item(indice++);
            if (nil()) {
                // A nil item keeps its place: an empty slot.
                pular();
                array.acrescentar(vetor);
                continue;
            }
            // An enumeration item that cannot be read is taken out again, so no
            // invented value is left behind.
            void* slot = array.acrescentar(vetor);
            if (!lerConteudo(Alvo{array.tipoItem, array.classeItem, nullptr, array.enumeracaoItem, slot, nullptr}, {}, {},
                             semQualificacao, contextoItem))
                array.removerUltimo(vetor);
        }
    }
};

} // namespace

void lancarSeFalha(const QByteArray& xml)
{
    try {
        leitura::LeitorXml l(xml, {}, nullptr);
        l.recusarReferencias(false);
        leitura::entrarNoCorpo(l);
    } catch (const FalhaSoap&) {
        throw;
    } catch (const std::exception&) {
        // Not a fault envelope: the caller reports what it has.
    }
}

Resposta lerResposta(const QByteArray& xml, const RespostaEsperada& esperada, const OpcoesLeitura& opcoes)
{
    if (!esperada.documento)
        return leitura::lerRespostaRpc(xml, esperada, opcoes);
    Resposta resposta;
    Leitor l(xml, opcoes, &resposta.avisos);
    const QString env = QString::fromLatin1(kNsEnvelope);
    if (!leitura::entrarNoCorpo(l))
        throw rot::Erro(QStringLiteral("A resposta é um envelope SOAP 1.2, que este serviço não fala."));
    const Retorno& retorno = esperada.retorno;
    std::optional<valores::Temporario> resultado;
    std::optional<valores::ArrayTemporario> arrayResultado;
    if (!retorno.nenhum && retorno.tipo != Tipo::Contrato && retorno.tipo != Tipo::Array)
        resultado.emplace(retorno.tipo, retorno.classe, retorno.enumeracao);
    bool resultadoVisto = false;
    std::vector<std::optional<valores::Temporario>> saidas(esperada.saidas.size());
    // The Body's first child (entrarNoCorpo stands on it, if any) is the
    // response wrapper: the result and the out values are its children.
    if (l.r.isStartElement() && !l.em(env, QStringLiteral("Body"))) {
        while (l.proximoFilho()) {
            if (!retorno.nenhum && l.em(esperada.nsRetorno, esperada.nomeRetorno)) {
                if (resultadoVisto)
                    throw rot::Erro(QStringLiteral("A resposta traz o resultado %1 mais de uma vez.").arg(l.atual()));
                resultadoVisto = true;
                const QString contexto = QStringLiteral("O resultado %1").arg(esperada.nomeRetorno);
                if (l.nil()) {
                    l.pular();
                    if (retorno.tipo == Tipo::Array)
                        arrayResultado.emplace(*retorno.array); // an empty array
                    else if (resultado && !(retorno.tipo == Tipo::String || retorno.tipo == Tipo::AnyType
                                            || retorno.tipo == Tipo::Decimal || retorno.tipo == Tipo::DateTime))
                        throw rot::Erro(QStringLiteral("%1 veio nulo, o que não é valor do tipo %2.")
                                            .arg(contexto, QString::fromLatin1(nomeTipo(retorno.tipo))));
                    continue;
                }
                if (retorno.tipo == Tipo::Contrato) {
                    std::unique_ptr<TRemotable> objeto = retorno.classe->criar();
                    l.lerContrato(*objeto, *retorno.classe, esperada.retornoSemQualificacao);
                    resposta.resultado = std::move(objeto);
                } else if (retorno.tipo == Tipo::Array) {
                    arrayResultado.emplace(*retorno.array);
                    l.lerConteudo(Alvo{Tipo::Array, nullptr, retorno.array, nullptr, arrayResultado->slot(), nullptr},
                                  esperada.nomeItemRetorno, {}, esperada.retornoSemQualificacao, contexto);
                } else if (retorno.tipo == Tipo::String) {
                    // A text result may carry a document unescaped: it comes
                    // back as the text of that markup, never dropped.
                    *static_cast<QString*>(resultado->slot()) = l.textoComMarcacao();
                } else {
                    l.lerConteudo(Alvo{retorno.tipo, retorno.classe, nullptr, retorno.enumeracao, resultado->slot(), &*resultado},
                                  {}, {}, esperada.retornoSemQualificacao, contexto);
                }
                continue;
            }
            bool saida = false;
            for (std::size_t i = 0; i < esperada.saidas.size() && !saida; ++i) {
                const SaidaEsperada& s = esperada.saidas[i];
                if (!l.em(s.nsElemento, s.nomeElemento))
                    continue;
                saida = true;
                if (saidas[i])
                    throw rot::Erro(QStringLiteral("A resposta traz o parâmetro %1 mais de uma vez.").arg(l.atual()));
                const Argumento& a = *s.argumento;
                saidas[i].emplace(a.tipo, a.classe, a.enumeracao);
                if (l.nil()) {
                    l.pular();
                    continue;
                }
                l.lerConteudo(Alvo{a.tipo, a.classe, nullptr, a.enumeracao, saidas[i]->slot(), &*saidas[i]}, {}, {}, false,
                              QStringLiteral("O parâmetro %1").arg(s.nomeElemento));
            }
            if (!saida)
                throw rot::Erro(QStringLiteral("A resposta traz o elemento %1, que não é %2: a resposta não foi lida.")
                                    .arg(l.atual(), retorno.nenhum ? QStringLiteral("um valor desta operação")
                                                                   : QStringLiteral("o resultado %1").arg(
                                                                         leitura::nomeQualificado(esperada.nsRetorno, esperada.nomeRetorno))));
        }
        // Nothing but the wrapper belongs in the Body.
        if (l.proximoFilho())
            throw rot::Erro(QStringLiteral("A resposta traz o elemento %1 depois da resposta da operação.").arg(l.atual()));
    }
    l.ateOFim();
    if (!resultadoVisto && !retorno.nenhum && !esperada.retornoOpcional && retorno.tipo != Tipo::Contrato
        && retorno.tipo != Tipo::AnyType)
        throw rot::Erro(QStringLiteral("A resposta não traz o resultado %1.").arg(leitura::nomeQualificado(esperada.nsRetorno, esperada.nomeRetorno)));
    for (std::size_t i = 0; i < esperada.saidas.size(); ++i)
        if (!saidas[i])
            throw rot::Erro(QStringLiteral("A resposta não traz o parâmetro de saída %1.").arg(esperada.saidas[i].nomeElemento));
    // The whole answer was read: only now the caller's variables change.
    if (arrayResultado)
        arrayResultado->aplicar(retorno.destino);
    else if (resultado && resultadoVisto)
        resultado->aplicar(retorno.destino);
    for (std::size_t i = 0; i < esperada.saidas.size(); ++i)
        saidas[i]->aplicar(esperada.saidas[i].argumento->destino);
    return resposta;
}

std::unique_ptr<TRemotable> lerElemento(const QByteArray& xml, const ClasseInfo& classe, QStringList* avisos,
                                        const OpcoesLeitura& opcoes)
{
    Leitor l(xml, opcoes, avisos);
    l.raiz();
    std::unique_ptr<TRemotable> objeto = classe.criar();
    if (!l.nil())
        l.lerContrato(*objeto, classe);
    else
        l.pular();
    l.ateOFim();
    return objeto;
}

} // namespace soap
