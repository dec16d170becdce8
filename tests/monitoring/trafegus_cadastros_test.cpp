// Trafegus lookups and registrations against the loopback Trafegus: each kind
// found, not found and registered, or refused; keys that would make an empty
// call; keys as one path segment; the lookups' communication failures; the
// corrections of what Trafegus knows.
#include "monitoring/trafegus_fixture.h"

#include "host/demo_romaneio_trafegus.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rot;
using namespace rot::test;

namespace {

// Adds one view of the integration log to the fixture: the identifiers alone, so a test can count
// how many rows a step left under one name.
class TrafegusCadastros : public TrafegusTest {
protected:
    // Keeps the order of logs() and any repeated identifier, because the count of equal entries is
    // what gets checked.
    QStringList identificadores() const
    {
        QStringList s;
        for (const LinhaIntegracao& l : logs())
            s << l.identificador;
        return s;
    }
};

// One kind of registration with what its lookup, its registration and a refusal must leave behind.
// The same row serves all three outcomes, so fields for the other outcomes simply go unread in a
// given pass.
struct Tipo {
    const char* nome;
    // Called on the window with API 12 and recursoBusca as the resource name.
    bool (Janela::*busca)(double, const QString&);
    const char* recursoBusca;
    const char* recursoEnvio;
    std::function<void(Fake&)> conhece; // Trafegus knows it, code "4242"
    const char* alvo;                   // the lookup's path as it arrives
    const char* encontrado;
    QColor corEncontrado;
    const char* enviado;
    // Compared as a whole string with the accepted body, so the order of the JSON members and the
    // missing blanks count too.
    const char* corpoEnviado;
    const char* recusa;                 // the refusal's red line
    // Whether a refused registration sets the window's vErro. The helper's row has false: its
    // refusal is shown in red but raises no error flag.
    bool recusaInterrompe;
};

// Runs four kinds through three outcomes, twelve passes in all. What separates the outcomes is set
// up on the peer: knowing the key gives "found", knowing nothing gives "registered", and knowing
// nothing with a scripted refusal of the send gives "refused".
TEST_F(TrafegusCadastros, EachKindFoundRegisteredOrRefused)
{
    // The refusal texts differ in form: vehicle and driver show the bare error array, helper and
    // carrier the whole answer with its "error" member. The carrier's document holds a slash,
    // which has to arrive as %2F or the path would gain a segment.
    const Tipo tipos[] = {
        {"veículo", &Janela::BuscarVeiculoTrafegus, "BuscarVeiculo", "EnviarVeiculo",
         [](Fake& f) { f.adicionaVeiculo("SAZ4E21", "4242"); }, "/veiculos/SAZ4E21",
         "Veículo encontrado, iniciando atualização do veículo", Janela::corVerde(), "Veículo enviado com sucesso!",
         R"({"veiculo":[{"placa":"SAZ4E21","tipo_veiculo":"2"}]})",
         R"(Falha! [{"campo":"placa","mensagem":"Cadastro recusado pelo Trafegus"}])", true},
        {"motorista", &Janela::BuscarMotorista, "BuscarMotorista", "EnviarMotorista",
         [](Fake& f) { f.adicionaMotorista("529.982.247-25", "4242"); }, "/motoristas/529.982.247-25",
         "Motorista encontrado, iniciando atualização do motorista", Janela::corVerde(), "Motorista enviado com sucesso!",
         R"({"motorista":[{"cpf_motorista":"529.982.247-25","nome":"Carlos Eduardo Nogueira"}]})",
         R"(Falha! [{"campo":"cpf_motorista","mensagem":"Cadastro recusado pelo Trafegus"}])", true},
        {"ajudante", &Janela::BuscarAjudante, "BuscarAjudante", "EnviarAjudante",
         [](Fake& f) { f.adicionaAjudante("111.444.777-35", "4242"); }, "/ajudantes/111.444.777-35",
         "Ajudante encontrado, iniciando atualização do ajudante", Janela::corPreta(), "Ajudante enviado com sucesso!",
         R"({"ajudante":[{"cpf_ajudante":"111.444.777-35","nome":"Rafael Souza Lima"}]})",
         R"(Falha! {"error":[{"campo":"cpf_ajudante","mensagem":"Cadastro recusado pelo Trafegus"}]})", false},
        {"transportador", &Janela::BuscarTransportador, "BuscarTransportador", "EnviarTransportador",
         [](Fake& f) { f.adicionaTransportador("72.345.678/0001-90", "4242"); }, "/transportadores/72.345.678%2F0001-90",
         "Transportador encontrado", Janela::corVerde(), "Transportador enviado com sucesso!",
         R"({"transportador":[{"documento_transportador":"72.345.678/0001-90","tipo_pessoa":"pjur",)"
         R"("nome":"Rodoviário Serra Verde Ltda","razao_social":"Rodoviário Serra Verde Ltda"}]})",
         R"(Falha! {"error":[{"campo":"documento_transportador","mensagem":"Cadastro recusado pelo Trafegus"}]})", true},
    };
    // The code each kind stores (the carrier's none).
    const std::function<QString()> codigos[] = {[this] { return codigoVeiculo(); },
                                                [this] { return codigoFuncionario(9031); },
                                                [this] { return codigoFuncionario(9032); }, nullptr};
    // The number goes into the trace, so "motorista 2" in a failure means the refused driver.
    enum class Caso { Encontrado, Registrado, Recusado };
    for (std::size_t k = 0; k < std::size(tipos); ++k) {
        const Tipo& tipo = tipos[k];
        // Matched to tipos by index, so both arrays must keep the same order. The carrier's
        // nullptr becomes an empty std::function, which tests as false below.
        const std::function<QString()>& codigoDoTipo = codigos[k];
        for (const Caso caso : {Caso::Encontrado, Caso::Registrado, Caso::Recusado}) {
            SCOPED_TRACE(std::string(tipo.nome) + " " + std::to_string(static_cast<int>(caso)));
            // A new peer for every pass starts with no known keys and no recorded requests, which
            // the exact counts below rely on.
            fakes::TrafegusFake peer;
            // SetUp has registered API 12 with the fixture's own peer; this points it at the peer
            // of this pass.
            host::registraApiTrafegus(host->handle(), 12, peer.url(), QString::fromStdString(peer.usuario),
                                      QString::fromStdString(peer.senha));
            // Codes and rows of the pass before must go: a "4242" left by the found case would
            // still be there in the refused case, which expects no code, and old rows would break
            // the check for a single row.
            host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG; UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = NULL; "
                         "UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL"));
            // The application key sits in the settings file, apart from the API's registration, so
            // it has to be set on its own.
            defineChaveApp(QString::fromStdString(peer.chaveApp));
            if (caso == Caso::Encontrado)
                tipo.conhece(peer);
            // The script covers the send alone. The lookup still gets its normal answer for an
            // unknown key, and the refusal meets the registration that follows.
            if (caso == Caso::Recusado)
                peer.roteiro(tipo.recursoEnvio, {Fake::recusa()});
            // Opened after the address and the key are set, because it authenticates against the
            // peer straight away.
            Janela& j = autenticada();

            // True is expected even when the registration is refused; that outcome shows in vErro,
            // not in the return value.
            EXPECT_TRUE((j.*tipo.busca)(12, QString::fromLatin1(tipo.recursoBusca)));

            const auto buscas = peer.recebidos(tipo.recursoBusca);
            ASSERT_EQ(buscas.size(), 1u);
            EXPECT_EQ(buscas[0].alvo, tipo.alvo);
            EXPECT_EQ(buscas[0].tamanho, "2"); // "{}"
            // A known key must not be registered again; an unknown one is sent once, whether the
            // send is accepted or refused.
            EXPECT_EQ(peer.chamadas(tipo.recursoEnvio), caso == Caso::Encontrado ? 0 : 1);
            const QString codigo = codigoDoTipo ? codigoDoTipo() : QString();
            // A refused driver gives true, a refused helper false, and the other two outcomes
            // false for every kind.
            const bool interrompe = caso == Caso::Recusado && tipo.recusaInterrompe;
            EXPECT_EQ(j.vErro, interrompe);
            const std::vector<LinhaIntegracao> rows = logs();
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(rows.empty());
            const LinhaIntegracao& ultima = rows.back();
            switch (caso) {
            case Caso::Encontrado:
                EXPECT_TRUE(temLinha(u(tipo.encontrado), tipo.corEncontrado));
                EXPECT_EQ(ultima.recurso, QString::fromLatin1(tipo.recursoBusca));
                EXPECT_TRUE(ultima.identificador.endsWith(u(" CONSULTA"))) << qPrintable(ultima.identificador);
                // A lookup row records the full address with the encoded key as what was sent,
                // while a registration row records the JSON body.
                EXPECT_EQ(ultima.envio, peer.url() + u(tipo.alvo));
                EXPECT_EQ(ultima.situacao, u("Integração Concluida"));
                if (codigoDoTipo) {
                    EXPECT_EQ(codigo, QStringLiteral("4242"));
                }
                break;
            case Caso::Registrado:
                EXPECT_TRUE(temLinha(u(tipo.enviado), Janela::corVerde()));
                // Fatal, as the next line reads the first accepted body.
                ASSERT_EQ(peer.aceitos(tipo.recursoEnvio).size(), 1u);
                EXPECT_EQ(QString::fromStdString(peer.aceitos(tipo.recursoEnvio)[0]), u(tipo.corpoEnviado));
                EXPECT_EQ(ultima.recurso, QString::fromLatin1(tipo.recursoEnvio));
                EXPECT_TRUE(ultima.identificador.endsWith(u(" INCLUSÃO")));
                EXPECT_EQ(ultima.envio, u(tipo.corpoEnviado));
                EXPECT_EQ(ultima.situacao, u("Integração Concluida"));
                if (codigoDoTipo) {
                    // The peer's answer to the registration carries this code. It differs from the
                    // "4242" planted for the found case, so the two origins can't be mistaken for
                    // each other.
                    EXPECT_EQ(codigo, QStringLiteral("7001"));
                }
                break;
            case Caso::Recusado:
                EXPECT_EQ(linhas().back().texto, u(tipo.recusa));
                EXPECT_EQ(linhas().back().cor, Janela::corVermelha());
                EXPECT_EQ(ultima.recurso, QString::fromLatin1(tipo.recursoEnvio));
                EXPECT_EQ(ultima.situacao, u("Integração Pendente (Falha)"));
                // The reset to NULL at the start of the pass must still stand: a refusal stores
                // nothing. For the carrier this holds by itself, as it has no code to read.
                EXPECT_TRUE(codigo.isEmpty());
                break;
            }
            // The helper writes no message of its own; the others say how it went.
            const QString mensagem = QString::fromLatin1(tipo.recursoBusca) == u("BuscarAjudante") ? QString()
                                     : caso == Caso::Recusado                                   ? u("Falha")
                                                                                               : u("Sucesso");
            EXPECT_EQ(j.vMsgRetorno, mensagem);
            EXPECT_EQ(ultima.mensagem, mensagem);
            // The helper's lookup row stands whether it was found or not; its
            // registration's row only when a code came, else the refusal's alone.
            if (QString::fromLatin1(tipo.recursoBusca) == u("BuscarAjudante"))
                EXPECT_EQ(identificadores().count(u("BuscarAjudante Romaneio:502 CONSULTA")), 1);
            else
                EXPECT_EQ(rows.size(), 1u);
            // No resource name is given, so the check isn't limited to the lookup and its
            // registration.
            for (const auto& r : peer.recebidos()) {
                EXPECT_EQ(r.chaveApp, peer.chaveApp);
                EXPECT_EQ(r.tipoConteudo, "application/json");
            }
        }
    }
}

// Takes away one key per case and checks that the step ends before any request leaves. Depending
// on the key, the step either stops with an error or is passed over.
TEST_F(TrafegusCadastros, EmptyKeysMakeNoCall)
{
    // The plate case stores two blanks instead of NULL, so a key made of blanks has to count as
    // empty.
    const struct {
        const char* nome;
        const char* sql;
        bool (Janela::*passo)(double, const QString&);
        const char* recurso;
        bool interrompe; // red line "Atenção..." and the error flag; else the step is skipped
    } casos[] = {
        {"sem placa", "UPDATE VORKA_FRO.EQUIPAMENTO SET NUMERO_PLACA = '  '", &Janela::BuscarVeiculoTrafegus,
         "BuscarVeiculo", true},
        {"motorista sem CPF", "UPDATE VORKA_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE ID_ENTIDADE = 9031",
         &Janela::BuscarMotorista, "BuscarMotorista", true},
        {"sem motorista", "UPDATE VORKA_VEN.ROMANEIO SET CODIGO_MOTORISTA = NULL", &Janela::BuscarMotorista,
         "BuscarMotorista", true},
        {"sem notas", "DELETE FROM VORKA_MAT.NOTA_SAIDA", &Janela::BuscarTransportador, "BuscarTransportador", true},
        {"romaneio cancelado", "UPDATE VORKA_VEN.ROMANEIO SET SITUACAO = 'C'", &Janela::BuscarTransportador,
         "BuscarTransportador", true},
        {"sem transportadora", "UPDATE VORKA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = NULL", &Janela::InserirViagem,
         "InserirViagem", true},
        {"ajudante sem CPF", "UPDATE VORKA_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE ID_ENTIDADE = 9032",
         &Janela::BuscarAjudante, "BuscarAjudante", false},
        {"só o segundo ajudante", "UPDATE VORKA_VEN.ROMANEIO SET CODIGO_ENTREGADOR = NULL, CODIGO_ENTREGADOR2 = 32",
         &Janela::BuscarAjudante, "BuscarAjudante", false},
        {"motorista sem código", "UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL",
         &Janela::AtualizarMotorista, "AtualizarMotorista", true},
    };
    // The savepoint confines each case's damage. Without it the invoices deleted for "sem notas"
    // would still be missing in "romaneio cancelado", which would then pass for the wrong reason.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(u("SAVEPOINT caso"));
        host->exec(u(c.sql));
        Janela& j = autenticada();
        // The helper sits in the second slot alone: possuiEntregador() still says there is one,
        // yet the lookup is skipped.
        if (QString::fromUtf8(c.nome) == u("só o segundo ajudante")) {
            EXPECT_TRUE(j.trafegus().possuiEntregador());
        }
        // Counted after autenticada(), whose own request would otherwise be taken for one made by
        // the step.
        const int antes = trafegus.chamadas("");
        // Here a stop returns false and a skip returns true, unlike a refused registration, where
        // the lookup returns true with vErro set.
        EXPECT_EQ((j.*c.passo)(12, QString::fromLatin1(c.recurso)), !c.interrompe);
        EXPECT_EQ(trafegus.chamadas(""), antes);
        EXPECT_EQ(j.vErro, c.interrompe);
        const LinhaLog ultima = linhas().back();
        if (c.interrompe) {
            EXPECT_TRUE(ultima.texto.startsWith(u("Atenção"))) << qPrintable(ultima.texto);
            EXPECT_EQ(ultima.cor, Janela::corVermelha());
        } else {
            EXPECT_EQ(ultima.cor, Janela::corDestaque());
        }
        // A step that sent nothing leaves no integration row, and neither does the authentication
        // before it.
        EXPECT_TRUE(logs().empty());
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it, so
        // the name can be used afresh by the next case.
        host->exec(u("ROLLBACK TO caso; RELEASE caso"));
    }
}

// Follows one awkward key through the lookup: encoded in the path, decoded by the peer, and stored
// raw in the log.
TEST_F(TrafegusCadastros, AKeyWithSlashAndBlankArrivesAsOneSegment)
{
    // The lookup takes its key from this column; the carrier's ENTIDADE record keeps the usual
    // form with the dash.
    host->exec(u("UPDATE VORKA_VEN.TRANSPORTADORA SET CGC = '72.345.678/0001 90'"));
    // The peer must know exactly this form, or the lookup would go on to register the carrier.
    trafegus.adicionaTransportador("72.345.678/0001 90", "3307");
    Janela& j = autenticada();
    EXPECT_TRUE(j.BuscarTransportador(12, QStringLiteral("BuscarTransportador")));
    const auto r = trafegus.recebidos("BuscarTransportador");
    ASSERT_EQ(r.size(), 1u);
    // The slash becomes %2F and the blank %20, so the whole key stays one path segment.
    EXPECT_EQ(r[0].alvo, "/transportadores/72.345.678%2F0001%2090");
    EXPECT_EQ(r[0].chave, "72.345.678/0001 90");
    EXPECT_TRUE(temLinha(u("Transportador encontrado"), Janela::corVerde()));
    EXPECT_EQ(logs().back().chave, u("72.345.678/0001 90"));
}

// An HTTP error on the lookup is not the same as "not found": it raises Erro with advice for the
// user, and no registration may follow. Even 404 counts as a wrong address here.
TEST_F(TrafegusCadastros, LookupCommunicationFailuresRaiseWithoutRegistering)
{
    // 400 shares the advice of 404, while 422 gets the general text with no advice.
    const struct {
        int status;
        const char* mensagem;
    } casos[] = {
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {422, "Falha de Comunicação"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        // Scripted anew in every pass, before the window opens, so that each status meets one
        // lookup.
        trafegus.roteiro("BuscarMotorista", {Fake::status(c.status, R"({"error":["recurso"]})")});
        Janela& j = autenticada();
        try {
            j.BuscarMotorista(12, QStringLiteral("BuscarMotorista"));
            // Without this a lookup that raised nothing would slip past the check of the message.
            ADD_FAILURE() << "no error";
        } catch (const Erro& e) {
            EXPECT_EQ(e.message(), u(c.mensagem));
        }
        // The log line carries the peer's raw answer, whereas the exception carries the advice.
        EXPECT_EQ(linhas().back().texto, u(R"(Atenção! Falha na Busca de Motorista - {"error":["recurso"]})"));
        EXPECT_EQ(j.vStatusCode, c.status);
        EXPECT_EQ(j.vRecurso, u("BuscarMotorista"));
        // This identifier has a blank after the colon and no " CONSULTA" suffix, unlike the one in
        // a helper's lookup row.
        EXPECT_EQ(j.vIdentificador, u("BuscarMotorista Romaneio: 502"));
        EXPECT_EQ(j.vMsgRetorno, u("Falha"));
        EXPECT_EQ(trafegus.chamadas("EnviarMotorista"), 0);
    }
}

// The peer doesn't know the plate, so the lookup goes on to the registration, which fails with
// 500. The failure is reported by the send, then again by the lookup around it, and leaves as
// EAbort.
TEST_F(TrafegusCadastros, FailedRegistrationIsReportedTwiceAndEndsTheLookup)
{
    trafegus.roteiro("EnviarVeiculo", {Fake::status(500, R"({"error":[{"mensagem":"Serviço indisponível"}]})")});
    Janela& j = autenticada();
    EXPECT_THROW(j.BuscarVeiculoTrafegus(12, QStringLiteral("BuscarVeiculo")), EAbort);
    const auto l = linhas();
    // Fatal, because size() - 2 would wrap round on a shorter list.
    ASSERT_GE(l.size(), 2u);
    // The send shows just the error array of its own answer; the line after it shows the lookup's
    // answer, with "veiculo" null for the unknown plate.
    EXPECT_EQ(l[l.size() - 2].texto, u(R"(Atenção! Falha no Envio de Veículo - [{"mensagem":"Serviço indisponível"}])"));
    EXPECT_TRUE(l.back().texto.startsWith(u("Atenção! Falha na Busca de Veículo - {\"veiculo\":null")));
    // The failure record ends with the lookup's values; the vehicle's status is the last answer's.
    EXPECT_EQ(j.vRecurso, u("BuscarVeiculo"));
    EXPECT_EQ(j.vIdentificador, u("BuscarVeiculo Placa: SAZ4E21"));
    EXPECT_EQ(j.vJsonEnvio, QString());
    EXPECT_EQ(j.vStatusCode, 500);
    EXPECT_EQ(j.vMsgRetorno, u("Falha"));
    EXPECT_TRUE(codigoVeiculo().isEmpty());
}

// Runs the three corrections against a peer that knows the records, then two answers that must
// leave the stored codes alone.
TEST_F(TrafegusCadastros, CorrectionsStoreWhatTrafegusAnswers)
{
    // The driver is addressed by the stored code, giving /motoristas/7311, so it has to exist
    // beforehand. The helper goes by CPF and the vehicle by plate, and both start without a code.
    host->exec(u("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = 7311 WHERE ID_ENTIDADE = 9031"));
    trafegus.adicionaVeiculo("SAZ4E21", "8812");
    trafegus.adicionaMotorista("529.982.247-25", "7311");
    trafegus.adicionaAjudante("111.444.777-35", "6120");
    // The bodies are plain objects, without the named array that wraps a registration. The log's
    // key is the entity's id for people and the shipment's number for the vehicle.
    const struct {
        const char* recurso;
        bool (Janela::*passo)(double, const QString&);
        const char* alvo;
        const char* corpo;
        std::function<QString()> codigo;
        const char* codigoEsperado;
        const char* identificador;
        const char* chave;
    } casos[] = {
        {"AtualizarAjudante", &Janela::AtualizarAjudante, "/ajudantes/111.444.777-35",
         R"({"cpf_ajudante":"111.444.777-35","nome":"Rafael Souza Lima"})",
         [this] { return codigoFuncionario(9032); }, "6120", "502 ALTERAÇÃO", "9032"},
        {"AtualizarMotorista", &Janela::AtualizarMotorista, "/motoristas/7311",
         R"({"cpf_motorista":"529.982.247-25","nome":"Carlos Eduardo Nogueira"})",
         [this] { return codigoFuncionario(9031); }, "7311", "502 ALTERAÇÃO", "9031"},
        {"AtualizarVeiculo", &Janela::AtualizarVeiculo, "/veiculos/SAZ4E21", R"({"placa":"SAZ4E21","tipo_veiculo":"2"})",
         [this] { return codigoVeiculo(); }, "8812", "SAZ4E21 ALTERAÇÃO", "502"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recurso);
        Janela& j = autenticada();
        EXPECT_TRUE((j.*c.passo)(12, QString::fromLatin1(c.recurso)));
        const auto r = trafegus.recebidos(c.recurso);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].metodo, "PUT");
        EXPECT_EQ(r[0].alvo, c.alvo);
        EXPECT_EQ(r[0].corpo, c.corpo);
        // The helper goes from no code to 6120 and the vehicle to 8812, while the driver's 7311 is
        // written back or kept unchanged.
        EXPECT_EQ(c.codigo(), u(c.codigoEsperado));
        const LinhaIntegracao row = logs().back();
        EXPECT_EQ(row.identificador, u(c.identificador));
        EXPECT_EQ(row.chave, u(c.chave));
        EXPECT_EQ(row.mensagem, u("Sucesso"));
    }

    // Not known there: nothing shown or written, the code stays.
    trafegus.roteiro("AtualizarVeiculo", {Fake::status(404)});
    Janela& j = autenticada();
    // The rows of the corrections above are still in the log, so the check compares counts instead
    // of expecting it empty.
    const std::size_t rows = logs().size();
    EXPECT_TRUE(j.AtualizarVeiculo(12, QStringLiteral("AtualizarVeiculo")));
    EXPECT_EQ(logs().size(), rows);
    // Stored by the vehicle's correction in the loop above, so these last checks depend on that
    // loop having run.
    EXPECT_EQ(codigoVeiculo(), u("8812"));
    EXPECT_EQ(textos().back(), u("Atualizando veículo"));

    // A driver's answer without its code is a failure: red line, silent abort, the code stays.
    trafegus.roteiro("AtualizarMotorista", {Fake::lixo()});
    // The same window is used again, since the 404 before it ended without an error.
    EXPECT_THROW(j.AtualizarMotorista(12, QStringLiteral("AtualizarMotorista")), EAbort);
    EXPECT_EQ(linhas().back().texto, u("Atenção! Falha na Atualização do Motorista - <html>erro interno{"));
    EXPECT_EQ(j.vRecurso, u("AtualizarMotorista"));
    // The bare shipment number: the " ALTERAÇÃO" suffix belongs to the row of a correction that
    // went through.
    EXPECT_EQ(j.vIdentificador, u("502"));
    EXPECT_EQ(codigoFuncionario(9031), u("7311"));
}

} // namespace
