// Demo sales data: states, customers with tax numbers, addresses and
// telephones, products, representatives, categories, and a few thousand orders
// of the last weeks for every company, some closed and waiting to be routed,
// some still open, cancelled, blocked at the taxpayer registry, labelled for
// shipping or already handed over to the route planner.
#include "host/comando_sql.h"
#include "host/demo_data.h"
#include "host/utf8.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

// The one source of chance for the sales data. Each draw moves the same generator on, so adding,
// removing or reordering a draw changes everything generated after it. The standard fixes the
// output of mt19937 but not that of the distributions, so one seed can give different data with
// another standard library.
class Sorteio {
public:
    explicit Sorteio(unsigned semente) : m_gen(semente) {}
    // Both ends are included, and a must not be greater than b: entre(1, 6) can give 1 and 6.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_gen); }
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_gen); }
    // p is the share of true answers, so chance(0.8) holds in about 80 of 100 draws. It uses up a
    // draw whatever the answer.
    bool chance(double p) { return real(0.0, 1.0) < p; }
    // Takes the array by reference so that N is deduced from it; a longer list is covered without
    // further changes, but shifts the later data. The result refers to the element itself and not
    // to a copy.
    template <class T, std::size_t N>
    const T& um(const T (&lista)[N]) { return lista[entre(0, static_cast<int>(N) - 1)]; }

private:
    std::mt19937 m_gen;
};

// Tax numbers with valid check digits.
QString cnpj(Sorteio& s)
{
    // Positions 0 to 7 are random, 8 to 11 are always 0001, and 12 and 13 are the check digits
    // computed from those before them.
    int d[14];
    for (int i = 0; i < 8; ++i)
        d[i] = s.entre(0, 9);
    d[8] = 0, d[9] = 0, d[10] = 0, d[11] = 1;
    const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[i] * p1[i];
    // Remainders 0 and 1 give 0, because 11 minus them would not be a single digit. For 11222333
    // with 0001 the sum is 102, the remainder 3 and the digit 8.
    d[12] = soma % 11 < 2 ? 0 : 11 - soma % 11;
    soma = 0;
    // The second sum includes the digit just found, so it cannot be computed earlier. Continuing
    // the example, the sum is 120, the remainder 10 and the digit 1, which gives
    // 11.222.333/0001-81.
    for (int i = 0; i < 13; ++i)
        soma += d[i] * p2[i];
    d[13] = soma % 11 < 2 ? 0 : 11 - soma % 11;
    QString t;
    for (int x : d)
        t += QChar(u'0' + x);
    return QStringLiteral("%1.%2.%3/%4-%5").arg(t.mid(0, 2), t.mid(2, 3), t.mid(5, 3), t.mid(8, 4), t.mid(12, 2));
}

QString cpf(Sorteio& s)
{
    int d[11];
    for (int i = 0; i < 9; ++i)
        d[i] = s.entre(0, 9);
    // Both check digits come from the same loop. The weights fall from k + 1 to 2: from 10 for the
    // first digit, and from 11 for the second, which also counts the first.
    for (int k = 9; k < 11; ++k) {
        int soma = 0;
        for (int i = 0; i < k; ++i)
            soma += d[i] * (k + 1 - i);
        // The last % 10 turns a remainder of 10 into 0. For 111444777 the sums are 162 and 204, so
        // the digits are 1620 % 11 = 3 and 2040 % 11 = 5.
        d[k] = (soma * 10) % 11 % 10;
    }
    QString t;
    for (int x : d)
        t += QChar(u'0' + x);
    return QStringLiteral("%1.%2.%3-%4").arg(t.mid(0, 3), t.mid(3, 3), t.mid(6, 3), t.mid(9, 2));
}

// State, area code and postal prefix are kept with the city, so that a customer's address and
// telephones agree with each other.
struct Cidade {
    const char* nome;
    const char* uf;
    const char* ddd;
    // Kept as text because a prefix such as 01310 would lose its leading zero as a number.
    const char* cep; // first five digits
};

const Cidade kCidades[] = {
    {"Belo Horizonte", "MG", "31", "30110"}, {"Contagem", "MG", "31", "32010"}, {"Betim", "MG", "31", "32600"},
    {"Uberlândia", "MG", "34", "38400"},     {"Curitiba", "PR", "41", "80010"}, {"Londrina", "PR", "43", "86010"},
    {"São Paulo", "SP", "11", "01310"},      {"Campinas", "SP", "19", "13010"}, {"Ribeirão Preto", "SP", "16", "14010"},
    {"Recife", "PE", "81", "50010"},         {"Olinda", "PE", "81", "53010"},   {"Caruaru", "PE", "81", "55002"},
    {"Porto Alegre", "RS", "51", "90010"},   {"Caxias do Sul", "RS", "54", "95010"},
    {"Florianópolis", "SC", "48", "88010"},  {"Goiânia", "GO", "62", "74005"},
};

const char* kRuas[] = {"Rua das Flores", "Avenida Brasil", "Rua XV de Novembro", "Rua São João",
                       "Avenida Amazonas", "Rua da Bahia", "Rua Sete de Setembro", "Avenida Getúlio Vargas",
                       "Rua Tiradentes", "Rua Padre Eustáquio", "Avenida do Contorno", "Rua Goiás",
                       "Travessa da Paz", "Rua Marechal Deodoro", "Avenida João Pinheiro"};
const char* kBairros[] = {"Centro", "Savassi", "Boa Vista", "Jardim América", "Vila Nova", "Industrial",
                          "Santa Efigênia", "Cidade Nova", "Floresta", "São Cristóvão", "Lagoinha"};
// Trade names combine one entry of this list with one of kSobrenomes. That gives 216 pairs, fewer
// than the companies expected among 600 customers, so names repeat and only the customer code
// tells them apart.
const char* kNomes[] = {"Supermercado", "Mercearia", "Padaria", "Açougue", "Restaurante", "Lanchonete",
                        "Empório", "Mercadinho", "Distribuidora", "Hortifruti", "Bar e Petiscaria", "Hotel"};
const char* kSobrenomes[] = {"Bom Preço", "Santa Luzia", "Dois Irmãos", "Primavera", "Estrela", "Central",
                             "do Bairro", "Popular", "São José", "Nossa Senhora", "Progresso", "União",
                             "Boa Esperança", "Família", "Real", "Ouro Verde", "Vitória", "Aliança"};
// Combined with kFamilias for contacts, for customers who are persons and for representatives.
const char* kPessoas[] = {"Maria", "José", "Ana", "João", "Francisca", "Antônio", "Adriana", "Carlos",
                          "Juliana", "Paulo", "Márcia", "Lucas", "Fernanda", "Pedro", "Patrícia", "Rafael"};
const char* kFamilias[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
                           "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Teixeira"};

// One product of the catalogue. Its position in kProdutos determines its code, and unidade decides
// how order items are measured: "KG" means by weight, "UN" and "CX" by count.
struct ProdutoBase {
    const char* descricao;
    const char* unidade;      // unit the product is sold in
    // Null is stored as NULL in CODIGO_UNIDADE_PESO.
    const char* unidadePeso;  // weight unit, when the product is weighed
    // For a product sold by the box this is the weight of the whole box: 12 kg for a box of
    // one-litre milk.
    double pesoLiquido;       // kg per unit
    double preco;             // per unit (or per kg when weighed)
};

const ProdutoBase kProdutos[] = {
    {"Arroz tipo 1 5kg", "UN", "KG", 5.0, 24.90},         {"Feijão carioca 1kg", "UN", "KG", 1.0, 8.49},
    {"Açúcar cristal 5kg", "UN", "KG", 5.0, 21.90},       {"Óleo de soja 900ml", "UN", nullptr, 0.9, 7.99},
    {"Café torrado 500g", "UN", nullptr, 0.5, 17.50},     {"Leite UHT integral 1l", "CX", nullptr, 12.0, 62.90},
    {"Farinha de trigo 1kg", "UN", "KG", 1.0, 5.79},      {"Macarrão espaguete 500g", "UN", nullptr, 0.5, 4.29},
    {"Queijo muçarela", "KG", "KG", 1.0, 39.90},           {"Presunto cozido", "KG", "KG", 1.0, 29.90},
    {"Linguiça toscana", "KG", "KG", 1.0, 22.50},          {"Frango congelado", "KG", "KG", 1.0, 12.90},
    {"Carne bovina acém", "KG", "KG", 1.0, 34.90},         {"Sabão em pó 1kg", "UN", nullptr, 1.0, 13.90},
    {"Detergente líquido 500ml", "CX", nullptr, 12.0, 29.90}, {"Refrigerante 2l", "CX", nullptr, 12.0, 71.90},
    {"Água mineral 500ml", "CX", nullptr, 6.0, 9.90},      {"Biscoito recheado 140g", "CX", nullptr, 4.2, 49.90},
    {"Margarina 500g", "UN", nullptr, 0.5, 8.90},          {"Sal refinado 1kg", "UN", "KG", 1.0, 2.99},
    {"Banana prata", "KG", "KG", 1.0, 5.49},               {"Batata inglesa", "KG", "KG", 1.0, 4.99},
    {"Tomate", "KG", "KG", 1.0, 7.90},                     {"Cebola", "KG", "KG", 1.0, 4.49},
};

// The name an order export of the day was recorded under, as each planner's
// exporter records it (the day's export ran at 17:30): the generic layout and
// Visilog record the file's name, Pathfind and Roadnet its path (first 100
// characters), Ravex "API".
QString arquivoEnviado(int layout, const QString& pasta, const QDate& dia)
{
    // For 5 March 2026 layout 1 gives PED05032026_173000.txt, while layout 3 uses the dashed date
    // and gives REMESSA_PEDIDO-05-03-2026.txt inside the folder.
    const QString carimbo = dia.toString(u("ddMMyyyy")) + u("_173000");
    const QString data = dia.toString(u("dd-MM-yyyy"));
    switch (layout) {
    case 1: return u("PED") + carimbo + u(".txt");
    case 2: return u("PED") + carimbo + u(".xls");
    case 3: return QDir(pasta).filePath(u("REMESSA_PEDIDO-") + data + u(".txt")).left(100);
    case 4: return u("API");
    case 5: return QDir(pasta).filePath(u("Pedido-") + data + u(".txt")).left(100);
    // An unknown layout gives an empty name, which liga stores as NULL.
    default: return QString();
    }
}

} // namespace

// Writes reference rows, products and customers first, because orders refer to them by number
// without looking them up. PARAMETROS and the integration sequence must already be filled in by
// the caller. No transaction is opened here.
void geraPedidosDemo(sqlite3* db, unsigned semente)
{
    // The seed fixes the draws but not the dates, which are counted from the current day.
    Sorteio s(semente);
    executaSql(db,
               "DELETE FROM VORKA_VEN.PEDIDO; DELETE FROM VORKA_VEN.ITEM_PEDIDO; DELETE FROM VORKA_VEN.PRODUTO; "
               "DELETE FROM VORKA_VEN.CATEGORIA_PEDIDO; DELETE FROM VORKA_VEN.SETOR_ENTREGA; "
               "DELETE FROM VORKA_VEN.ENTIDADE_TELEFONE; DELETE FROM VORKA_VEN.PEDIDO_INTEGRACAO; "
               "DELETE FROM VORKA_VEN.CLIENTE_INTEGRACAO; DELETE FROM VORKA_FIN.CLIENTE; "
               "DELETE FROM VORKA_FIN.LOCAL_ENTREGA; DELETE FROM VORKA_FIN.REPRESENTANTE; "
               "DELETE FROM VORKA_FIN.REGIAO_VENDA; DELETE FROM VORKA_FIN.TIPO_CLIENTE; DELETE FROM VORKA_MAT.ESTADO;");

    // States of the federation, and abroad.
    const char* estados[][2] = {
        {"AC", "Acre"}, {"AL", "Alagoas"}, {"AP", "Amapá"}, {"AM", "Amazonas"}, {"BA", "Bahia"}, {"CE", "Ceará"},
        {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"}, {"MA", "Maranhão"},
        {"MT", "Mato Grosso"}, {"MS", "Mato Grosso do Sul"}, {"MG", "Minas Gerais"}, {"PA", "Pará"},
        {"PB", "Paraíba"}, {"PR", "Paraná"}, {"PE", "Pernambuco"}, {"PI", "Piauí"}, {"RJ", "Rio de Janeiro"},
        {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"}, {"RO", "Rondônia"}, {"RR", "Roraima"},
        {"SC", "Santa Catarina"}, {"SP", "São Paulo"}, {"SE", "Sergipe"}, {"TO", "Tocantins"}, {"EX", "Exterior"},
    };
    {
        // Customer 17 is later moved to state "XX", which has no row in this table.
        ComandoSql ins(db, "INSERT INTO VORKA_MAT.ESTADO (UF, NOME) VALUES (?1, ?2)");
        for (const auto& e : estados)
            ins.executa({u(e[0]), u(e[1])});
    }

    // Reference rows.
    {
        ComandoSql regiao(db, "INSERT INTO VORKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (?1, ?2)");
        const char* regioes[] = {"Capital", "Região Metropolitana", "Interior Norte", "Interior Sul",
                                 "Litoral", "Triângulo", "Serra", "Agreste"};
        // These lists are numbered from 1 in their order, and the customer loop repeats their
        // sizes as plain numbers: 8 regions, 5 customer types and 6 delivery sectors. Shortening a
        // list without changing those draws would leave customers pointing to missing rows.
        int n = 0;
        for (const char* r : regioes)
            regiao.executa({++n, u(r)});

        ComandoSql tipo(db, "INSERT INTO VORKA_FIN.TIPO_CLIENTE (ID_TIPO_CLIENTE, DESCRICAO) VALUES (?1, ?2)");
        const char* tipos[] = {"Varejo", "Atacado", "Food service", "Institucional", "Consumidor final"};
        n = 0;
        for (const char* t : tipos)
            tipo.executa({++n, u(t)});

        ComandoSql setor(db, "INSERT INTO VORKA_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES (?1, ?2)");
        const char* setores[] = {"Setor 01 - Centro", "Setor 02 - Zona Norte", "Setor 03 - Zona Sul",
                                 "Setor 04 - Zona Leste", "Setor 05 - Zona Oeste", "Setor 06 - Interior"};
        n = 0;
        for (const char* t : setores)
            setor.executa({++n, u(t)});

        ComandoSql categoria(db, "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, "
                              "CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (?1, ?2, ?3)");
        categoria.executa({1, u("Venda"), 1});
        categoria.executa({2, u("Bonificação"), 0});
        categoria.executa({3, u("Troca"), 0});
        // The flag is left NULL here, so the demo has all three cases: 1, 0 and not set.
        categoria.executa({4, u("Venda para entrega futura"), QVariant()});

        ComandoSql representante(db, "INSERT INTO VORKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, "
                                  "NOME_FANTASIA) VALUES (?1, ?2, ?3)");
        // Orders draw their representative from 1 to 24, the range filled here.
        for (int r = 1; r <= 24; ++r) {
            const QString pessoa = u(s.um(kPessoas)) + QLatin1Char(' ') + u(s.um(kFamilias));
            representante.executa({r, pessoa + u(" Representações Ltda"), pessoa});
        }
    }

    // Products.
    const int nProdutos = static_cast<int>(std::size(kProdutos));
    {
        ComandoSql ins(db, "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, CODIGO_MATERIAL, "
                        "QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, "
                        "TIPO_CLASSIFICACAO, SITUACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0)");
        // The code is 1001 plus the index, and the order items compute it the same way. Gross
        // weight is net weight plus 5 percent, so 5 kg becomes 5.25 kg, and a box counts as 12
        // units.
        for (int i = 0; i < nProdutos; ++i) {
            const ProdutoBase& p = kProdutos[i];
            const bool caixa = qstrcmp(p.unidade, "CX") == 0;
            ins.executa({1001 + i, u(p.descricao), 1 + i % 4, 5001 + i, caixa ? 12 : 1, p.pesoLiquido * 1.05,
                         p.pesoLiquido, u(p.unidade), p.unidadePeso ? u(p.unidadePeso) : QString(),
                         qstrcmp(p.unidade, "KG") == 0 ? u("CCO") : QString()});
        }
    }

    // Customers, their telephones and a few other delivery places.
    const int nClientes = 600;
    // A customer without an entry has no other place, and the order loop then leaves the delivery
    // place NULL.
    std::map<int, int> localDoCliente; // a customer's first other delivery place
    {
        ComandoSql cliente(db,
                        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, "
                        "TIPO_PESSOA, INSCRICAO_ESTADUAL, E_MAIL, CONTATO, SITUACAO, ENDERECO, NUMERO, BAIRRO, CIDADE, "
                        "UF, CEP, LATITUDE, LONGITUDE, ID_SETOR_ENTREGA, ID_JANELA_ENTREGA, SEQUENCIAL_REGIAO_VENDA, "
                        "ID_TIPO_CLIENTE, ID_TIPO_CADASTRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                        "?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
        ComandoSql telefone(db, "INSERT INTO VORKA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, "
                             "TIPO_TELEFONE, DDD, NUMERO, PRINCIPAL) VALUES (NULL, ?1, ?2, ?3, ?4, ?5)");
        ComandoSql local(db, "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, "
                          "NUMERO, BAIRRO, CIDADE, UF, CEP) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        int nLocal = 0;
        for (int c = 1; c <= nClientes; ++c) {
            const Cidade& cid = s.um(kCidades);
            // This one draw decides the whole identity: a company gets a CNPJ, a trade name, a
            // state registration and "J"; a person gets a CPF, no trade name, "ISENTO" and "F".
            const bool juridica = s.chance(0.8);
            // Built for persons too, because the e-mail address is made from it.
            const QString fantasia = u(s.um(kNomes)) + QLatin1Char(' ') + u(s.um(kSobrenomes));
            const QString dono = u(s.um(kPessoas)) + QLatin1Char(' ') + u(s.um(kFamilias));
            const QString razao = juridica ? fantasia + (s.chance(0.5) ? u(" Ltda") : u(" Comércio de Alimentos Ltda"))
                                           : dono;
            // The suffix is padded to three digits: prefix 30110 and a draw of 7 give 30110-007.
            const QString cep = QStringLiteral("%1-%2").arg(u(cid.cep)).arg(s.entre(0, 999), 3, 10, QLatin1Char('0'));
            const QString numero = s.chance(0.08) ? QString() : QString::number(s.entre(1, 3500));
            // The order of the steps matters. Lowercasing comes first because the filter keeps
            // only a to z and dots; form D splits each accented letter into a base letter and a
            // mark, so that the filter removes the mark alone. "Padaria São José" becomes
            // padaria.sao.jose, where without the split the accented letters would vanish.
            const QString email = QString(fantasia).toLower().replace(QLatin1Char(' '), QLatin1Char('.'))
                                      .normalized(QString::NormalizationForm_D)
                                      .remove(QRegularExpression(QStringLiteral("[^a-z.]")))
                                  + QStringLiteral("@exemplo.com.br");
            // The values in braces are evaluated from left to right, so moving one changes which
            // draw it gets. The entity number is 100000 plus the customer code, well above the
            // entities of companies and carriers, and the telephones below use it too. Coordinates
            // are drawn independently of the city and stored as text with six decimals.
            cliente.executa({c, 100000 + c, razao, juridica ? fantasia : QString(), juridica ? cnpj(s) : cpf(s),
                             juridica ? u("J") : u("F"),
                             juridica ? QString::number(s.entre(10000000, 99999999)) + u("0099") : u("ISENTO"),
                             email, dono, s.chance(0.95) ? u("A") : u("I"), u(s.um(kRuas)), numero, u(s.um(kBairros)),
                             u(cid.nome), u(cid.uf), cep,
                             QString::number(-19.9 - s.real(0, 10), 'f', 6), QString::number(-43.9 - s.real(0, 8), 'f', 6),
                             s.entre(1, 6), s.chance(0.3) ? QVariant() : QVariant(s.entre(1, 3)), s.entre(1, 8),
                             s.chance(0.1) ? QVariant() : QVariant(s.entre(1, 5)), s.entre(1, 3)});
            // The landline is the main telephone and the mobile below is not. The two draws are
            // independent, so about 4 percent of customers end up with no telephone.
            if (s.chance(0.92))
                telefone.executa({100000 + c, u("F"), u(cid.ddd),
                                  QStringLiteral("3%1-%2").arg(s.entre(100, 999)).arg(s.entre(0, 9999), 4, 10, QLatin1Char('0')),
                                  1});
            if (s.chance(0.5))
                telefone.executa({100000 + c, u("C"), u(cid.ddd),
                                  QStringLiteral("9%1-%2").arg(s.entre(8000, 9999)).arg(s.entre(0, 9999), 4, 10, QLatin1Char('0')),
                                  0});
            if (s.chance(0.15)) {
                const Cidade& outra = s.um(kCidades);
                // Records the number that the insert below is about to use, since nLocal is
                // incremented only there.
                localDoCliente[c] = nLocal + 1;
                local.executa({++nLocal, c, u(s.um(kRuas)), QString::number(s.entre(1, 2000)), u(s.um(kBairros)),
                               u(outra.nome), u(outra.uf),
                               QStringLiteral("%1-%2").arg(u(outra.cep)).arg(s.entre(0, 999), 3, 10, QLatin1Char('0'))});
            }
        }
        // A customer abroad and one whose state code nobody knows: their orders never reach the lists.
        executaSql(db, "UPDATE VORKA_FIN.CLIENTE SET UF = 'XX' WHERE CODIGO_CLIENTE = 17");
    }

    // Each company's planner and export folder: the "sent" orders below carry
    // the name of the file their company's exporter writes.
    std::map<int, std::pair<int, QString>> planejador;
    {
        // planejador maps a company to its layout and folder. It is loaded once, so the order loop
        // needs no query for each order.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, CAMINHO_GRAVACAO_ARQUIVO_EXP "
                                   "FROM VORKA_VEN.PARAMETROS", -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The pointer is valid only until the next step, so the text goes into a QString
            // within the same pass. A NULL folder becomes an empty one.
            const auto* pasta = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            planejador[sqlite3_column_int(st, 0)] = {sqlite3_column_int(st, 1), pasta ? u(pasta) : QString()};
        }
        sqlite3_finalize(st);
    }

    // Orders of the last seven weeks and a few scheduled ahead, per company.
    const QDate hoje = QDate::currentDate();
    ComandoSql pedido(db,
                   "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                   "CODIGO_CLIENTE_REMESSA, CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, SEQUENCIAL_LOCAL_ENTREGA, "
                   "DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, FECHADO, SITUACAO, SITUACAO_SINTEGRA, "
                   "SITUACAO_PRODUCAO, OBSERVACAO, HORA_INICIAL, HORA_FINAL) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                   "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    ComandoSql item(db, "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, "
                     "QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
                     "MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA, ROTULO) VALUES (NULL, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                     "?10, ?11)");
    ComandoSql integracao(db, "INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                           "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (?1, ?2, ?3, 'E', ?4)");
    const char* observacoes[] = {"Entregar pela manhã", "Ligar antes de entregar", "Descarga pela lateral",
                                 "Cliente fecha para almoço", "Conferir validade na entrega"};
    // Runs on across the companies, so order keys are unique in the whole database and not just
    // within one company.
    int sequencial = 0;
    int idIntegracao = 0;
    for (int empresa = 1; empresa <= 5; ++empresa) {
        // Gives 680 to 760 orders, hence 3400 to 3800 for the five companies.
        const int quantos = 680 + s.entre(0, 80);
        for (int n = 0; n < quantos; ++n) {
            const int id = ++sequencial;
            // Negative values lie in the future: -5 is an order dated five days ahead, 48 one from
            // almost seven weeks ago.
            const int diasAtras = s.entre(-5, 48);
            const QDateTime emissao(hoje.addDays(-diasAtras), QTime(s.entre(7, 18), s.entre(0, 59), s.entre(0, 59)));
            const QDate entrega = emissao.date().addDays(s.entre(1, 4));
            // A draw from 1 to 100 read as percentages: 1 to 8 is "A", 9 to 15 "C", 16 to 19 "F",
            // 20 and 21 "R", and the remaining 79 keep "L". Only "A" is left open.
            const int sorteio = s.entre(1, 100);
            QString situacao = u("L");
            int fechado = 1;
            if (sorteio <= 8) {
                situacao = u("A"); // still being typed in
                fechado = 0;
            } else if (sorteio <= 15) {
                situacao = u("C");
            } else if (sorteio <= 19) {
                situacao = u("F");
            } else if (sorteio <= 21) {
                situacao = u("R");
            }
            // Status "F" is always invoiced, "L" in 85 of 100 cases and the others never. The
            // chance is drawn only for "L".
            const bool faturado = situacao == u("F") || (situacao == u("L") && s.chance(0.85));
            // Half of the invoice dates carry midnight as their time and half a time of day, so
            // both forms occur in the column.
            const QDateTime faturamento = faturado ? QDateTime(emissao.date().addDays(s.entre(0, 1)),
                                                               s.chance(0.5) ? QTime(0, 0) : QTime(s.entre(8, 20), s.entre(0, 59)))
                                                   : QDateTime();
            const int cliente = s.entre(1, nClientes);
            // Stays NULL unless the goods go to another customer, which happens for about 4
            // percent of orders.
            QVariant remessa;
            if (s.chance(0.04))
                remessa = s.entre(1, nClientes);
            QVariant local;
            if (s.chance(0.12)) {
                // The place must belong to whoever receives the goods, so the shipping customer is
                // looked up when there is one and the buyer otherwise. As only about 15 percent of
                // customers have such a place, few orders get one.
                const auto it = localDoCliente.find(remessa.isNull() ? cliente : remessa.toInt());
                if (it != localDoCliente.end())
                    local = it->second;
            }
            const int sintegra = s.entre(1, 100);
            // 1 to 4 gives "B", 5 to 40 gives "H", and the other 60 percent stay empty, which liga
            // stores as NULL.
            const QString situacaoSintegra = sintegra <= 4 ? u("B") : sintegra <= 40 ? u("H") : QString();
            QString producao;
            if (empresa == 2) {
                const int p = s.entre(1, 10);
                producao = p <= 5 ? u("ES") : p <= 8 ? u("FI") : u("EP");
            }
            const bool janela = s.chance(0.4);
            // Minutes after midnight, on a full hour from 07:00 to 13:00. The end is 2 to 8
            // quarters of an hour later: a start of 540 (09:00) plus 4 * 15 gives 600 (10:00). The
            // start is drawn even when the order has no window.
            const int horaInicial = s.entre(7, 13) * 60;
            pedido.executa({id, 50000 + id, empresa, cliente, remessa, s.entre(1, 24),
                            s.chance(0.7) ? 1 : s.entre(2, 4), local, emissao.toString(u("yyyy-MM-dd HH:mm:ss")),
                            entrega.toString(u("yyyy-MM-dd")) + u(" 00:00:00"),
                            faturado ? faturamento.toString(u("yyyy-MM-dd HH:mm:ss")) : QString(), fechado, situacao,
                            situacaoSintegra, producao, s.chance(0.25) ? u(s.um(observacoes)) : QString(),
                            janela ? QVariant(horaInicial) : QVariant(),
                            janela ? QVariant(horaInicial + s.entre(2, 8) * 15) : QVariant()});

            const int nItens = s.entre(1, 7);
            // Decided once for the order, so all of its items are labelled or the choice is left
            // to each shipped item.
            const bool rotulado = s.chance(0.05);
            const bool expedido = situacao == u("F");
            for (int i = 0; i < nItens; ++i) {
                const int indice = s.entre(0, nProdutos - 1);
                const ProdutoBase& p = kProdutos[indice];
                const bool porPeso = qstrcmp(p.unidade, "KG") == 0;
                // Weighed products get 2 to 80 kg rounded to one decimal, so 23.47 becomes 23.5;
                // the others get 1 to 40 whole units.
                const double quantidade = porPeso ? std::round(s.real(2, 80) * 10) / 10 : s.entre(1, 40);
                const QVariant pesoMedio = porPeso && s.chance(0.6) ? QVariant(std::round(s.real(0.8, 1.4) * 100) / 100)
                                                                    : QVariant();
                // A weighed item's real weight differs from the ordered quantity by up to 3
                // percent. Otherwise it is units times net weight: 10 boxes of 12 kg are 120 kg.
                const double quantidadePeso = porPeso ? quantidade * s.real(0.97, 1.03) : quantidade * p.pesoLiquido;
                // The shipped quantity, weight and mode stay NULL until the order has status "F".
                // The label number is the order key times 10 plus the item index, so item 2 of
                // order 345 is ROT3452; this stays unique because an order has at most 7 items.
                item.executa({id, 1001 + indice, quantidade, expedido ? QVariant(quantidade) : QVariant(),
                              expedido ? QVariant(std::round(quantidadePeso * 1000) / 1000) : QVariant(), pesoMedio,
                              p.preco, expedido ? 1 : 0, expedido ? (s.chance(0.8) ? u("R") : u("B")) : QString(),
                              porPeso ? u("P") : u("U"),
                              rotulado || (expedido && s.chance(0.3)) ? QStringLiteral("ROT%1").arg(id * 10 + i)
                                                                      : QString()});
            }

            // Orders of the older weeks were mostly handed to the planner already.
            if (fechado == 1 && situacao != u("C") && diasAtras > 10 && s.chance(0.45)) {
                // A company without a PARAMETROS row would get an empty entry with layout 0 here,
                // and so no file name.
                const auto& [layout, pasta] = planejador[empresa];
                // The export is taken to have run the day after the order was issued, and the row
                // keeps the order's status.
                integracao.executa({++idIntegracao, id, situacao, arquivoEnviado(layout, pasta, emissao.date().addDays(1))});
            }
        }
    }
    // Integration rows were numbered here: the sequence goes on after them.
    ComandoSql seq(db, "UPDATE VORKA.SEQUENCIA SET VALOR = MAX(VALOR, ?1) WHERE NOME = 'VORKA_VEN.SQ_PEDIDO_INTEGRACAO'");
    // MAX never lowers the sequence: 960 rows leave it at 1000, while 1040 rows raise it to 1040,
    // so the next number does not meet one used here.
    seq.executa({idIntegracao});
}

} // namespace host
