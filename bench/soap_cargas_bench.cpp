// The largest record of the cargo contracts (the one whose element, filled
// through its member table as a cargo goes out, is longest) written as a standalone element
// and read back into its contract, N times in a round: every element written
// first, then every one read, the round's elements and records alive until it
// ends. In the same run, taking turns, a plain program writes the same bytes
// with QXmlStreamWriter from the element's flat list of tags and texts
// (recorded once, untimed) and reads each element back with QXmlStreamReader,
// keeping every text. Each round checks that the plain bytes are the
// project's, that the plain reader kept every text, and (after the timing)
// that the records read write the same element again. "razao" is the median
// of project time / plain time.
#include "pareado.h"

#include "contracts/cargo/registro_cargas.h"
#include "contracts/preenchimento.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kNsElemento = QStringLiteral("urn:elemento");

QString raizes(const QString& chave)
{
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceServico"))
        return QStringLiteral("http://servico.bench/");
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceContratos"))
        return QStringLiteral("http://contratos.bench");
    if (chave == QLatin1StringView("GestaoTransporte/RaizNamespaceSerializacao"))
        return QStringLiteral("http://serializacao.bench");
    return {};
}

// One token of the element: a start tag with its attributes (namespace
// declarations included), a text, or an end tag.
struct Marca {
    enum Tipo { Abre, Texto, Fecha } tipo;
    QString nome; // qualified name; the text of a Texto
    std::vector<std::pair<QString, QString>> atributos;
};

std::vector<Marca> marcasDe(const QByteArray& xml)
{
    std::vector<Marca> marcas;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            Marca m{Marca::Abre, r.qualifiedName().toString(), {}};
            for (const QXmlStreamAttribute& a : r.attributes())
                m.atributos.emplace_back(a.qualifiedName().toString(), a.value().toString());
            marcas.push_back(std::move(m));
            break;
        }
        case QXmlStreamReader::Characters:
            marcas.push_back({Marca::Texto, r.text().toString(), {}});
            break;
        case QXmlStreamReader::EndElement:
            marcas.push_back({Marca::Fecha, {}, {}});
            break;
        default:
            break;
        }
    }
    return marcas;
}

QByteArray escrevePlano(const std::vector<Marca>& marcas)
{
    QByteArray xml;
    xml.reserve(1 << 14);
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    for (const Marca& m : marcas) {
        switch (m.tipo) {
        case Marca::Abre:
            w.writeStartElement(m.nome);
            for (const auto& [nome, valor] : m.atributos)
                w.writeAttribute(nome, valor);
            break;
        case Marca::Texto:
            w.writeCharacters(m.nome);
            break;
        case Marca::Fecha:
            w.writeEndElement();
            break;
        }
    }
    w.writeEndDocument();
    return xml;
}

// Every text and attribute value of the element, in document order.
std::vector<QString> lePlano(const QByteArray& xml)
{
    std::vector<QString> textos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute& a : r.attributes())
                textos.push_back(a.value().toString());
        } else if (t == QXmlStreamReader::Characters) {
            textos.push_back(r.text().toString());
        }
    }
    return textos;
}

std::size_t textosEsperados(const std::vector<Marca>& marcas)
{
    std::size_t n = 0;
    for (const Marca& m : marcas) {
        if (m.tipo == Marca::Texto)
            ++n;
        else if (m.tipo == Marca::Abre)
            for (const auto& a : m.atributos)
                n += !a.first.startsWith(QLatin1StringView("xmlns"));
    }
    return n;
}

// A record as a cargo goes out: every member of its own set, each record and
// list it holds with one level of its own members (one item per list), and
// below that only what a record cannot go without.
void preencheRegistro(soap::TRemotable& o, const soap::ClasseInfo& c, int nivel);

void preencheValor(soap::Tipo tipo, const soap::ClasseInfo* classe, const soap::EnumInfo* enumeracao, void* slot,
                   int semente, int nivel)
{
    if (tipo == soap::Tipo::Contrato) {
        auto objeto = classe->criar();
        preencheRegistro(*objeto, *classe, nivel + 1);
        classe->atribuir(slot, std::move(objeto));
    } else {
        preenchimento::preencherSlot(tipo, classe, nullptr, enumeracao, slot, semente, 0);
    }
}

void preencheRegistro(soap::TRemotable& o, const soap::ClasseInfo& c, int nivel)
{
    for (std::size_t k = 0; k < c.quantidadeMembros; ++k) {
        const soap::MembroInfo& m = c.membros[k];
        const bool composto = m.tipo == soap::Tipo::Contrato || m.tipo == soap::Tipo::Array;
        if (composto && !m.obrigatorio())
            continue;
        const int semente = static_cast<int>(k) + 1;
        if (m.tipo == soap::Tipo::Array)
            preencheValor(m.array->tipoItem, m.array->classeItem, m.array->enumeracaoItem,
                          m.array->acrescentar(m.campo(o)), semente, nivel);
        else
            preencheValor(m.tipo, m.classe, m.enumeracao, m.campo(o), semente, nivel);
        if (m.presenca)
            *m.presenca(o) = true;
    }
}

// The contract whose filled element is longest.
const soap::ClasseInfo* maiorRegistro(QByteArray& xml)
{
    const soap::ClasseInfo* maior = nullptr;
    for (const auto& r : soap::unidadeRegistrada(QStringLiteral("cargas"))->tipos.classes()) {
        if (r.classe->contrato)
            continue; // a twin: its contract is measured
        auto o = r.classe->criar();
        preencheRegistro(*o, *r.classe, 0);
        QByteArray x = soap::escreverElemento(*o, *r.classe, QString::fromUtf8(r.classe->nomeXml), kNsElemento);
        if (x.size() > xml.size()) {
            xml = std::move(x);
            maior = r.classe;
        }
    }
    return maior;
}

void BM_SoapMaiorRegistroCargas(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    soap::definirFonteConfiguracao(raizes);
    contracts::cargo::RegistraUnidadeCargas();
    QByteArray esperado;
    const soap::ClasseInfo* classe = maiorRegistro(esperado);
    auto original = classe->criar();
    preencheRegistro(*original, *classe, 0);
    const QString nome = QString::fromUtf8(classe->nomeXml);
    const std::vector<Marca> marcas = marcasDe(esperado);
    const std::size_t textos = textosEsperados(marcas);
    state.SetLabel(std::string(classe->nomeClasse) + ", " + std::to_string(esperado.size()) + " bytes");

    bench::Razoes razoes;
    for (auto _ : state) {
        const bool projetoPrimeiro = razoes.projetoPrimeiro();
        double tProjeto = 0, tPlano = 0;
        bool iguais = true;
        for (int vez = 0; vez < 2; ++vez) {
            if ((vez == 0) == projetoPrimeiro) {
                std::vector<QByteArray> escritos(n);
                std::vector<std::unique_ptr<soap::TRemotable>> lidos(n);
                const auto t = std::chrono::steady_clock::now();
                for (int i = 0; i < n; ++i)
                    escritos[i] = soap::escreverElemento(*original, *classe, nome, kNsElemento);
                for (int i = 0; i < n; ++i)
                    lidos[i] = soap::lerElemento(escritos[i], *classe);
                tProjeto = bench::segundosDesde(t);
                iguais = iguais && escritos.front() == esperado && escritos.back() == esperado
                    && soap::escreverElemento(*lidos.back(), *classe, nome, kNsElemento) == esperado;
                const auto tFim = std::chrono::steady_clock::now();
                lidos.clear();
                escritos.clear();
                tProjeto += bench::segundosDesde(tFim);
            } else {
                std::vector<QByteArray> escritos(n);
                std::vector<std::vector<QString>> lidos(n);
                const auto t = std::chrono::steady_clock::now();
                for (int i = 0; i < n; ++i)
                    escritos[i] = escrevePlano(marcas);
                for (int i = 0; i < n; ++i)
                    lidos[i] = lePlano(escritos[i]);
                tPlano = bench::segundosDesde(t);
                iguais = iguais && escritos.front() == esperado && escritos.back() == esperado
                    && lidos.back().size() == textos;
                const auto tFim = std::chrono::steady_clock::now();
                lidos.clear();
                escritos.clear();
                tPlano += bench::segundosDesde(tFim);
            }
        }
        if (!iguais) {
            state.SkipWithError("os bytes ou os valores lidos diferem dos do programa simples");
            break;
        }
        state.SetIterationTime(tProjeto);
        razoes.acrescenta(tProjeto, tPlano);
    }
    razoes.registra(state);
    soap::definirFonteConfiguracao(nullptr);
}

BENCHMARK(BM_SoapMaiorRegistroCargas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Nucleo); }
