// The plain program: sqlite3_* calls, one std::string per line, fixed tables
// for the code page. Kept deliberately free of the project's code.
#include "remessa_crua.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

// The message is read from the connection, so this has to run before another call on the same
// connection replaces it.
[[noreturn]] void falha(sqlite3* db) { throw std::runtime_error(sqlite3_errmsg(db)); }

// Owns one prepared statement from construction to scope end. Keep it as a local and do not copy
// it, because the destructor finalizes s.
struct Stmt {
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* d, const std::string& sql) : db(d)
    {
        // On failure SQLite leaves s null, so throwing from the constructor, which skips the
        // destructor, leaks nothing.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            falha(db);
    }
    ~Stmt() { sqlite3_finalize(s); }
    // Looked up once before the row loop so that rows are read by index. The match ignores ASCII
    // case, the first column of that name wins, and a missing one throws with its name as the
    // message.
    int coluna(const char* nome) const
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (sqlite3_stricmp(sqlite3_column_name(s, i), nome) == 0)
                return i;
        throw std::runtime_error(nome);
    }
    // The name includes its colon. A name the statement lacks gives index 0, which SQLite rejects,
    // and since the result is ignored the call then has no effect. Once stepped, a statement must
    // be reset before it is bound again.
    void liga(const char* nome, long long v) { sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, nome), v); }
    // True means a row is ready to read, false means the statement has finished. Any other result,
    // a busy database included, becomes an exception.
    bool passo()
    {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            falha(db);
        return false;
    }
};

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        falha(db);
}

// An output file: written under a temporary name, flushed to disk and renamed
// into place under the first free name when complete.
class Saida {
public:
    Saida(const std::string& pasta, const std::string& prefixo, const std::string& data)
        : m_pasta(pasta), m_prefixo(prefixo), m_data(data)
    {
        // The temporary file sits in the target folder so that the later rename stays within one
        // file system. Its name depends only on folder and prefix, so two objects open together
        // need different prefixes.
        m_temp = pasta + "/." + prefixo + ".cru.tmp";
        // O_TRUNC discards whatever an interrupted run left under the same name.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw std::runtime_error(std::strerror(errno));
        m_buf.reserve(1 << 18);
    }
    ~Saida()
    {
        // A descriptor still open here means fecha() did not get past its close, for example
        // because a query threw, so the partial file is removed.
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.c_str());
        }
    }
    // Gives out the shared buffer, which may still hold earlier lines. Callers therefore note
    // l.size() before a field instead of assuming that the line starts at 0. The reference stays
    // valid across flushes.
    std::string& linha() { return m_buf; }
    void fimLinha()
    {
        m_buf += "\r\n";
        // Flushing happens only at a line end, so offsets taken while building a line stay valid
        // until it is complete. The buffer may pass 256 KiB by part of a line.
        if (m_buf.size() >= (1u << 18))
            descarrega();
    }
    // The order is flush, fsync, close, rename: the final name appears only after the whole
    // content has reached the disk.
    std::string fecha()
    {
        descarrega();
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0)
            throw std::runtime_error(std::strerror(errno));
        // Marks the descriptor as closed, so the destructor neither closes it again nor unlinks
        // the file.
        m_fd = -1;
        // With prefix REMESSA_PEDIDO and date 05-03-2024 the first try is
        // REMESSA_PEDIDO-05-03-2024.txt, then the same name ending in _1.txt, _2.txt and so on.
        for (int n = 0;; ++n) {
            std::string nome = m_pasta + "/" + m_prefixo + "-" + m_data;
            if (n > 0) {
                nome += '_';
                nome += std::to_string(n);
            }
            nome += ".txt";
            // RENAME_NOREPLACE tests and renames in one step, so an existing file is not
            // overwritten even if another process creates it meanwhile.
            if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, nome.c_str(), RENAME_NOREPLACE) == 0)
                return nome;
            // Only a taken name justifies another try; retrying on other errors would loop without
            // end.
            if (errno != EEXIST)
                throw std::runtime_error(std::strerror(errno));
        }
    }

private:
    void descarrega()
    {
        const char* p = m_buf.data();
        std::size_t n = m_buf.size();
        // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
        while (n > 0) {
            const ssize_t w = ::write(m_fd, p, n);
            if (w < 0)
                throw std::runtime_error(std::strerror(errno));
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        m_buf.clear();
    }
    std::string m_pasta, m_prefixo, m_data, m_temp;
    int m_fd = -1;
    std::string m_buf;
};

// Windows-1252 of 0x80..0x9F.
const char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char byteAnsi(char32_t c)
{
    // Control characters become spaces, so a line break inside a database text cannot split a
    // record in two.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return ' ';
    if (c < 0x100)
        return static_cast<char>(c);
    // The position in the table gives the byte: U+2019 is at index 18, so it becomes 0x92.
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// A letter that is not in the table comes back unchanged.
char32_t semAcento(char32_t c)
{
    static const struct {
        const char32_t* letras;
        char32_t nova;
    } trocas[] = {{U"áàãâä", U'a'}, {U"ÁÀÃÂÄ", U'A'}, {U"éè", U'e'},     {U"ÉÈ", U'E'}, {U"íì", U'i'},
                  {U"ÍÌ", U'I'},    {U"óòöõô", U'o'}, {U"ÓÒÖÕÔ", U'O'}, {U"úùü", U'u'}, {U"ÚÙÜ", U'U'},
                  {U"ç", U'c'},     {U"Ç", U'C'},     {U"ñ", U'n'},     {U"Ñ", U'N'}};
    for (const auto& t : trocas)
        for (const char32_t* p = t.letras; *p; ++p)
            if (*p == c)
                return t.nova;
    return c;
}

bool especial(char32_t c)
{
    static const char32_t lista[] = U"<>@!#$%&*()_+={}[]?;:,|\"~^\u00B4`\u00A8æÆøØ£ƒªº¿®½¼ßµþýÝ";
    for (const char32_t* p = lista; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

// UTF-8 of the database to the code page; `acentos` removes accents and special
// characters as the customers file wants; `separado` turns ";" into ",".
void ansi(std::string& out, const unsigned char* s, int n, bool acentos = false, bool separado = false)
{
    // Expects well-formed UTF-8, because the lead byte alone decides how many bytes are read. For
    // example C3 A7 gives (3 << 6) | 0x27 = 0xE7, one character and one byte of output.
    for (int i = 0; i < n;) {
        char32_t c = s[i];
        int k = 1;
        if (c >= 0xF0) {
            c = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            k = 4;
        } else if (c >= 0xE0) {
            c = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            k = 3;
        } else if (c >= 0xC0) {
            c = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            k = 2;
        }
        i += k;
        // With `acentos` this question mark is then dropped as a special character; without it, it
        // is written.
        if (c >= 0x10000)
            c = U'?';
        if (acentos) {
            c = semAcento(c);
            if (especial(c))
                continue;
        }
        // The semicolon separates fields in the Roadnet order files, so one inside a text would
        // add a field.
        if (separado && c == U';')
            c = U',';
        // One byte per character is what lets the fixed-width fields count bytes.
        out += byteAnsi(c);
    }
}

// The column as text: whole numbers as digits, other numbers as %.15g would.
void texto(std::string& out, sqlite3_stmt* st, int c, bool acentos = false, bool separado = false)
{
    // NULL appends nothing; the fixed-width helpers then fill the field with spaces or zeros.
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        out += std::to_string(sqlite3_column_int64(st, c));
        return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, c);
        char buf[40];
        // The limit keeps the cast within long long. A stored 1e15 is written as sixteen digits,
        // where the general format would give 1e+15.
        const auto r = d == std::trunc(d) && std::fabs(d) < 9e15
                           ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d))
                           : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
        out.append(buf, r.ptr);
        return;
    }
    default:
        ansi(out, sqlite3_column_text(st, c), sqlite3_column_bytes(st, c), acentos, separado);
    }
}

// The host's number picture: `casas` decimals, no "0" before the point.
void numero(std::string& out, sqlite3_stmt* st, int c, int casas)
{
    const int tipo = sqlite3_column_type(st, c);
    if (tipo == SQLITE_NULL)
        return;
    // A value stored as text is copied as it stands, without rounding or a change of decimals.
    if (tipo == SQLITE_TEXT) {
        texto(out, st, c);
        return;
    }
    const double v = sqlite3_column_double(st, c);
    const double escala = std::pow(10.0, casas);
    // Rounds half away from zero before formatting. With two decimals 0.125 becomes 12.5, then 13,
    // then 0.13, and is written as .13; formatting 0.125 directly would give 0.12.
    const double r = std::round(std::fabs(v) * escala) / escala;
    char buf[64];
    const char* fim = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, casas).ptr;
    const char* ini = buf;
    // Zero with two decimals is written as .00, and with no decimals as nothing at all.
    if (buf[0] == '0' && (fim - buf == 1 || buf[1] == '.'))
        ++ini;
    // r is a magnitude, so the sign comes from v; testing r keeps a value that rounds to zero from
    // getting a minus.
    if (v < 0 && r != 0)
        out += '-';
    out.append(ini, fim);
}

// Trims only what follows `ini`, leaving earlier fields alone. The unsigned comparison matters
// because code page bytes from 0x80 up would be negative as signed char and count as blanks.
void apara(std::string& l, std::size_t ini)
{
    std::size_t a = ini, b = l.size();
    while (a < b && static_cast<unsigned char>(l[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(l[b - 1]) <= ' ')
        --b;
    // The tail goes first, since removing the leading blanks first would shift b.
    l.erase(b);
    l.erase(ini, a - ini);
}

// The field must be the last thing in l, as everything from `ini` on is taken as its content. It
// is padded on the right or cut there to exactly `largura` bytes.
void alfa(std::string& l, std::size_t ini, std::size_t largura)
{
    apara(l, ini);
    const std::size_t n = l.size() - ini;
    if (n < largura)
        l.append(largura - n, ' ');
    else
        l.resize(ini + largura);
}

// Like alfa() but filled with zeros on the left: ".50" in width 5 becomes "00.50". A value that is
// too long keeps its leading characters.
void num(std::string& l, std::size_t ini, std::size_t largura)
{
    apara(l, ini);
    const std::size_t n = l.size() - ini;
    if (n < largura)
        l.insert(ini, largura - n, '0');
    else
        l.resize(ini + largura);
}

void colunaA(std::string& l, sqlite3_stmt* st, int c, std::size_t largura, bool acentos = false)
{
    const std::size_t ini = l.size();
    texto(l, st, c, acentos);
    alfa(l, ini, largura);
}

// A negative `casas` writes the value as texto() gives it, otherwise numero() fixes the decimals:
// 12.5 with two decimals in width 7 is 0012.50.
void colunaN(std::string& l, sqlite3_stmt* st, int c, std::size_t largura, int casas = -1)
{
    const std::size_t ini = l.size();
    if (casas < 0)
        texto(l, st, c);
    else
        numero(l, st, c, casas);
    num(l, ini, largura);
}

// Expects a text starting with YYYY-MM-DD and reorders it: 2024-03-05 becomes 05-03-2024. SQLite
// itself has neither SYSDATE nor DUAL, so the connection must provide both.
std::string dataServidor(sqlite3* db)
{
    Stmt q(db, "SELECT SYSDATE() FROM DUAL");
    q.passo();
    const std::string t(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0)));
    return t.substr(8, 2) + "-" + t.substr(5, 2) + "-" + t.substr(0, 4);
}

// Replaces the rows under key 1 with the ids of the ticked orders. BEGIN fails inside an open
// transaction, so the caller must not hold one on this connection.
void chavesPedidos(sqlite3* db, const std::vector<PedidoMarcado>& pedidos)
{
    exec(db, "BEGIN");
    exec(db, "DELETE FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1");
    Stmt ins(db, "INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, ?1)");
    for (const PedidoMarcado& p : pedidos) {
        sqlite3_bind_int64(ins.s, 1, p.id);
        ins.passo();
        sqlite3_reset(ins.s);
    }
    exec(db, "COMMIT");
}

// Updates the integration row of each order, or inserts one where none exists, in a single
// transaction. Only the first 100 bytes of the path are stored.
void registra(sqlite3* db, const std::vector<PedidoMarcado>& pedidos, const std::string& arquivo)
{
    const std::string nome = arquivo.substr(0, 100);
    exec(db, "BEGIN");
    Stmt seq(db, "SELECT NEXTVAL(?1) FROM DUAL");
    Stmt upd(db, "UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_PEDIDO = ?2, SITUACAO_INTEGRACAO = 'E', "
                 "NOME_ARQUIVO = ?3 WHERE SEQUENCIAL_PEDIDO = ?1");
    Stmt ins(db, "INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
                 "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (?4, ?1, ?2, 'E', ?3)");
    for (const PedidoMarcado& p : pedidos) {
        // A sequence number is drawn for every order, even when the update finds a row and the
        // number goes unused.
        sqlite3_bind_text(seq.s, 1, "VORKA_VEN.SQ_PEDIDO_INTEGRACAO", -1, SQLITE_STATIC);
        seq.passo();
        const long long id = sqlite3_column_int64(seq.s, 0);
        sqlite3_reset(seq.s);
        sqlite3_bind_int64(upd.s, 1, p.id);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because p and
        // `nome` outlive the step.
        sqlite3_bind_text(upd.s, 2, p.situacao.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upd.s, 3, nome.c_str(), -1, SQLITE_STATIC);
        upd.passo();
        sqlite3_reset(upd.s);
        // Must be read right after the update, before another write changes the count. Zero means
        // the order has no row yet.
        if (sqlite3_changes(db) == 0) {
            sqlite3_bind_int64(ins.s, 1, p.id);
            sqlite3_bind_text(ins.s, 2, p.situacao.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(ins.s, 3, nome.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins.s, 4, id);
            ins.passo();
            sqlite3_reset(ins.s);
        }
    }
    exec(db, "COMMIT");
}

// The customers file of both planners; Roadnet wants commas in the coordinates.
void clientes(sqlite3* db, const std::string& pasta, long long empresa, const std::string& sql, bool virgulas)
{
    Stmt q(db, sql);
    q.liga(":CODIGO_EMPRESA", empresa);
    const int codigo = q.coluna("CODIGO_CLIENTE"), razao = q.coluna("RAZAO_SOCIAL"), endereco = q.coluna("ENDERECO"),
              municipio = q.coluna("MUNICIPIO"), bairro = q.coluna("BAIRRO"), estado = q.coluna("ESTADO"),
              cep = q.coluna("CEP"), canal = q.coluna("CANAL"), situacao = q.coluna("SITUACAO"),
              latitude = q.coluna("LATITUDE"), longitude = q.coluna("LONGITUDE"), hi = q.coluna("HORA_INICIAL"),
              hf = q.coluna("HORA_FINAL"), cnpj = q.coluna("CNPJ");
    // Opened after the columns are resolved, so a missing column throws before a file is created.
    Saida f(pasta, "REMESSA_CLIENTE", dataServidor(db));
    std::string& l = f.linha();
    // Swaps points only from `ini` on, so earlier fields keep theirs. With `virgulas`, -23.5505199
    // is cut to -23,550519 by the width of 10.
    const auto coordenada = [&](int c) {
        const std::size_t ini = l.size();
        texto(l, q.s, c);
        if (virgulas)
            for (std::size_t i = ini; i < l.size(); ++i)
                if (l[i] == '.')
                    l[i] = ',';
        alfa(l, ini, 10);
    };
    while (q.passo()) {
        // The fields add up to 237 bytes before the line end, so changing one width moves all that
        // follow it.
        l += "10";
        colunaA(l, q.s, codigo, 15, true);
        colunaA(l, q.s, razao, 30, true);
        colunaA(l, q.s, endereco, 50, true);
        colunaA(l, q.s, municipio, 30, true);
        colunaA(l, q.s, bairro, 30, true);
        colunaA(l, q.s, estado, 20, true);
        colunaA(l, q.s, cep, 10);
        colunaA(l, q.s, canal, 5);
        colunaA(l, q.s, situacao, 1);
        coordenada(latitude);
        l += ' ';
        coordenada(longitude);
        l += ' ';
        colunaA(l, q.s, hi, 4);
        colunaA(l, q.s, hf, 4);
        colunaA(l, q.s, cnpj, 14);
        f.fimLinha();
    }
    f.fecha();
}

// "1.234,500": three decimals, thousands grouped.
void milhar(std::string& out, sqlite3_stmt* st, int c)
{
    // NULL reads as 0 here and gives 0,000, whereas numero() leaves the field empty.
    const double v = sqlite3_column_double(st, c);
    char buf[64];
    const char* fim = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 3).ptr;
    const char* ponto = std::strchr(buf, '.');
    std::string t;
    bool algum = false;
    for (const char* p = buf; p < ponto; ++p) {
        // A dot goes in wherever the digits left before the point are a multiple of three: in
        // 1234.500 that is before the 2, giving 1.234,500.
        if (p != buf && (ponto - p) % 3 == 0)
            t += '.';
        t += *p;
    }
    t += ',';
    t.append(ponto + 1, fim);
    for (char ch : t)
        algum = algum || (ch >= '1' && ch <= '9');
    // A value such as -0.0001 shows only zeros and so gets no minus.
    if (v < 0 && algum)
        out += '-';
    out += t;
}

// A decimal as a whole mantissa and a count of decimals.
struct Dec {
    // The value is m / 10^e, so 19.99 is m = 1999 with e = 2. Products and sums stay exact in
    // decimal, free of binary rounding.
    __int128 m = 0;
    int e = 0;
};

__int128 dez(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal a stored double was written from: its shortest round-trip text.
Dec dec(sqlite3_stmt* st, int c)
{
    if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
        return {sqlite3_column_int64(st, c), 0};
    char buf[40];
    const char* fim = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, c)).ptr;
    Dec d;
    bool frac = false, neg = false;
    for (const char* p = buf; p < fim; ++p) {
        if (*p == '-')
            neg = true;
        else if (*p == '.')
            frac = true;
        else {
            d.m = d.m * 10 + (*p - '0');
            // Adds one for each digit after the point.
            d.e += frac;
        }
    }
    if (neg)
        d.m = -d.m;
    return d;
}

Dec vezes(Dec a, Dec b) { return {a.m * b.m, a.e + b.e}; }

// Brings both to the larger count of decimals first: 5.5 + 0.25 is 550 + 25 = 575 with e = 2.
Dec mais(Dec a, Dec b)
{
    const int e = std::max(a.e, b.e);
    return {a.m * dez(e - a.e) + b.m * dez(e - b.e), e};
}

// Rounded half away from zero to two decimals, in the host's picture.
void centavos(std::string& out, Dec d)
{
    __int128 m = d.m;
    if (d.e > 2) {
        const __int128 p = dez(d.e - 2);
        const __int128 r = m % p;
        m /= p;
        // The remainder takes the sign of the dividend, so its magnitude is compared. 1.005 is m =
        // 1005, e = 3: quotient 100, remainder 5, hence 101 and 1.01. The direction comes from d.m
        // because m may already be 0.
        if ((r < 0 ? -r : r) * 2 >= p)
            m += d.m < 0 ? -1 : 1;
    } else {
        m *= dez(2 - d.e);
    }
    if (m < 0) {
        out += '-';
        m = -m;
    }
    const long long inteiro = static_cast<long long>(m / 100), resto = static_cast<long long>(m % 100);
    // A whole part of zero is left out, as numero() does, so 0.5 is written as .50.
    if (inteiro > 0)
        out += std::to_string(inteiro);
    out += '.';
    out += char('0' + resto / 10);
    out += char('0' + resto % 10);
}

void decimalVirgula(std::string& out, sqlite3_stmt* st, int c, int casas)
{
    const std::size_t ini = out.size();
    numero(out, st, c, casas);
    for (std::size_t i = ini; i < out.size(); ++i)
        if (out[i] == '.')
            out[i] = ',';
}

} // namespace

// Writes customers, products and orders in turn and records the orders last, so a failure in any
// file leaves them unmarked.
std::string pathfindCru(sqlite3* db, const std::string& pasta, long long empresa,
                        const std::vector<PedidoMarcado>& pedidos, const ConsultasRemessa& sql)
{
    chavesPedidos(db, pedidos);
    clientes(db, pasta, empresa, sql.cliente, false);
    {
        Stmt q(db, sql.produto);
        q.liga(":CODIGO_EMPRESA", empresa);
        const int codigo = q.coluna("CODIGO_PRODUTO"), linha = q.coluna("SEQUENCIAL_LINHA"),
                  descricao = q.coluna("DESCRICAO"), caixa = q.coluna("QUANTIDADE_CAIXA"),
                  bruto = q.coluna("PESO_BRUTO"), liquido = q.coluna("PESO_LIQUIDO"), situacao = q.coluna("SITUACAO");
        Saida f(pasta, "REMESSA_PRODUTO", dataServidor(db));
        std::string& l = f.linha();
        while (q.passo()) {
            colunaA(l, q.s, codigo, 15);
            colunaA(l, q.s, linha, 10);
            colunaA(l, q.s, descricao, 60);
            l += "  ";
            colunaN(l, q.s, caixa, 5, 2);
            colunaN(l, q.s, bruto, 15, 2);
            colunaN(l, q.s, liquido, 15, 2);
            l.append(30, '0');
            colunaA(l, q.s, situacao, 1);
            f.fimLinha();
        }
        f.fecha();
    }
    std::string arquivo;
    {
        Stmt q(db, sql.pedido);
        Stmt it(db, sql.itens);
        q.liga(":CODIGO_EMPRESA", empresa);
        const int cliente = q.coluna("CODIGO_CLIENTE"), entrega = q.coluna("TIPO_ENTREGA"), ano = q.coluna("ANO"),
                  mes = q.coluna("MES"), dia = q.coluna("DIA"), seq = q.coluna("SEQUENCIAL_PEDIDO"),
                  rep = q.coluna("CODIGO_REPRESENTANTE"), nomeRep = q.coluna("NOME_REPRESENTANTE");
        const int produto = it.coluna("CODIGO_PRODUTO"), peso = it.coluna("PESO_BRUTO"), volume = it.coluna("VOLUME"),
                  caixa = it.coluna("QUANTIDADE_CAIXA"), qtde = it.coluna("QTDE_VALOR"), fator = it.coluna("FATOR_VALOR"),
                  unitario = it.coluna("VALOR_UNITARIO");
        Saida f(pasta, "REMESSA_PEDIDO", dataServidor(db));
        std::string& l = f.linha();
        // Items are gathered apart because the order total stands before them on the line but is
        // known only after the last one.
        std::string itens;
        while (q.passo()) {
            // The order part takes 118 bytes with its total and each item adds 68, all on one
            // line: two items make 254.
            l.append(19, ' ');
            colunaA(l, q.s, cliente, 15);
            colunaA(l, q.s, entrega, 1);
            colunaN(l, q.s, ano, 4);
            colunaN(l, q.s, mes, 2);
            colunaN(l, q.s, dia, 2);
            colunaN(l, q.s, seq, 15);
            l.append(3, ' ');
            colunaN(l, q.s, rep, 8);
            colunaA(l, q.s, nomeRep, 40);
            it.liga(":CODIGO_EMPRESA", empresa);
            it.liga(":SEQUENCIAL_PEDIDO", sqlite3_column_int64(q.s, seq));
            itens.clear();
            Dec total;
            while (it.passo()) {
                colunaA(itens, it.s, produto, 15);
                colunaN(itens, it.s, peso, 15, 3);
                colunaN(itens, it.s, volume, 15);
                itens.append(16, '0');
                colunaN(itens, it.s, caixa, 7, 2);
                Dec v = vezes(dec(it.s, qtde), dec(it.s, unitario));
                // A NULL factor counts as 1; dec() would read it as 0 and wipe out the item's
                // value.
                if (sqlite3_column_type(it.s, fator) != SQLITE_NULL)
                    v = vezes(v, dec(it.s, fator));
                total = mais(total, v);
            }
            // Without the reset, the bindings for the next order would be refused.
            sqlite3_reset(it.s);
            const std::size_t ini = l.size();
            centavos(l, total);
            num(l, ini, 9);
            l += itens;
            f.fimLinha();
        }
        arquivo = f.fecha();
    }
    // By now the block has finalized its statements and the orders file is under its final name,
    // which is the path recorded.
    registra(db, pedidos, arquivo);
    return arquivo;
}

// Writes no product catalogue: its Produto file holds the order items, built alongside the orders
// file in one pass.
std::string roadnetCru(sqlite3* db, const std::string& pasta, long long empresa,
                       const std::vector<PedidoMarcado>& pedidos, const ConsultasRemessa& sql)
{
    chavesPedidos(db, pedidos);
    clientes(db, pasta, empresa, sql.cliente, true);
    std::string arquivo;
    {
        Stmt q(db, sql.pedido);
        Stmt it(db, sql.itens);
        q.liga(":CODIGO_EMPRESA", empresa);
        const int seq = q.coluna("SEQUENCIAL_PEDIDO"), cliente = q.coluna("CODIGO_CLIENTE"),
                  rep = q.coluna("CODIGO_REPRESENTANTE"), nomeRep = q.coluna("NOME_REPRESENTANTE"),
                  peso = q.coluna("TOTAL_PESO"), cco = q.coluna("PESO_CCO"), qtde = q.coluna("TOTAL_QTDE");
        const int iseq = it.coluna("SEQUENCIAL_PEDIDO"), produto = it.coluna("CODIGO_PRODUTO"),
                  ipeso = it.coluna("PESO_BRUTO"), icco = it.coluna("PESO_CCO"), caixa = it.coluna("QUANTIDADE_CAIXA");
        // Read once so that both files carry the same date even if midnight passes.
        const std::string data = dataServidor(db);
        Saida fp(pasta, "Pedido", data);
        Saida fi(pasta, "Produto", data);
        std::string& l = fp.linha();
        std::string& li = fi.linha();
        // Runs on across all orders instead of restarting with each one.
        long long numeroLinha = 1;
        while (q.passo()) {
            texto(l, q.s, seq, false, true);
            l += ';';
            texto(l, q.s, cliente, false, true);
            l += ';';
            texto(l, q.s, rep, false, true);
            l += ';';
            texto(l, q.s, nomeRep, false, true);
            l += ';';
            decimalVirgula(l, q.s, peso, 3);
            l += ';';
            milhar(l, q.s, cco);
            l += ';';
            decimalVirgula(l, q.s, qtde, 2);
            fp.fimLinha();
            it.liga(":CODIGO_EMPRESA", empresa);
            it.liga(":SEQUENCIAL_PEDIDO", sqlite3_column_int64(q.s, seq));
            while (it.passo()) {
                texto(li, it.s, iseq, false, true);
                li += ';';
                texto(li, it.s, produto, false, true);
                li += ';';
                decimalVirgula(li, it.s, ipeso, 3);
                li += ';';
                milhar(li, it.s, icco);
                li += ';';
                decimalVirgula(li, it.s, caixa, 2);
                li += ';';
                li += std::to_string(numeroLinha++);
                fi.fimLinha();
            }
            sqlite3_reset(it.s);
        }
        // The items file is put in place first, so once the orders file appears its items are
        // already there.
        fi.fecha();
        arquivo = fp.fecha();
    }
    registra(db, pedidos, arquivo);
    return arquivo;
}

} // namespace bench
