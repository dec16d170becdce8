/*
 * Writes files so that the final name appears only once the content is complete and on disk.
 * ArquivoNovo writes to a hidden temporary file, then syncs and renames it, either refusing or
 * replacing an existing file; if it is never published, the destructor deletes the temporary.
 * PastaPrivada does the same for files that another writer leaves in a private folder, which is
 * removed with the object. System call failures are raised as ErroArquivo, except where a taken
 * name is an expected result.
 */
#include "platform/arquivo/arquivo_novo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rot::arquivo {

namespace {

QString textoErro(int erro) { return qt_error_string(erro); }

[[noreturn]] void falhaEm(const QString& caminho, int erro)
{
    throw ErroArquivo(
        QStringLiteral("Erro de E/S no arquivo %1: %2").arg(QDir::toNativeSeparators(caminho), textoErro(erro)));
}

QString sufixoAleatorio()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Makes the rename of a file into `pasta` survive a crash of the machine.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over: the rename has already happened, and only its
    // durability is at stake.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves `de` to `para` without replacing anything: 0, or the errno of the
// failure (EEXIST when the name is taken).
int moveSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors mean that the exclusive rename is not supported here; others, EEXIST
    // included, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without an exclusive rename: a hard link is just as exclusive.
    if (::link(de.constData(), para.constData()) == 0) {
        ::unlink(de.constData());
        return 0;
    }
    return errno;
}

} // namespace

bool nomeOcupado(const QString& caminho)
{
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    struct stat st;
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

ArquivoNovo::ArquivoNovo(const QString& pasta, const QString& nome) : m_pasta(pasta), m_nome(nome)
{
    const QDir dir(pasta);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        m_temporario = dir.filePath(QStringLiteral(".%1.%2.tmp").arg(nome, sufixoAleatorio()));
        // Created exclusively: an existing name (a link included) is never opened.
        m_fd = ::open(QFile::encodeName(m_temporario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        // Only a name clash is worth another random suffix; a missing folder or permission would
        // fail again.
        if (errno != EEXIST)
            break;
    }
    // Saved at once, as the calls below may change errno. The error names the final file, not the
    // temporary one.
    const int erro = errno;
    m_temporario.clear();
    falhaEm(dir.filePath(nome), erro);
}

ArquivoNovo::~ArquivoNovo()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_publicado && !m_temporario.isEmpty())
        ::unlink(QFile::encodeName(m_temporario).constData());
}

void ArquivoNovo::falha(int erro) const { falhaEm(QDir(m_pasta).filePath(m_nome), erro); }

void ArquivoNovo::escreve(const char* dados, qsizetype tamanho)
{
    // After conclui() the descriptor is -1, so a late write raises instead of being lost.
    if (m_fd < 0)
        falha(EBADF);
    while (tamanho > 0) {
        const ssize_t n = ::write(m_fd, dados, static_cast<size_t>(tamanho));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falha(errno);
        }
        // write() may take less than asked: with 10000 bytes and 4096 taken, the next round sends
        // the remaining 5904.
        dados += n;
        tamanho -= n;
    }
}

void ArquivoNovo::conclui()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Given up before fsync and close can fail, so the destructor does not close it again. It also
    // makes a second conclui() do nothing, which publicaNomeLivre relies on.
    m_fd = -1;
    if (::fsync(fd) != 0) {
        const int erro = errno;
        ::close(fd);
        falha(erro);
    }
    if (::close(fd) != 0)
        falha(errno);
}

// `caminho` must be on the temporary file's file system, as a rename cannot cross to another. When
// the name is taken the temporary stays, and another name can be tried.
bool ArquivoNovo::publica(const QString& caminho)
{
    conclui();
    const int erro = moveSemSubstituir(QFile::encodeName(m_temporario), QFile::encodeName(caminho));
    if (erro == EEXIST)
        return false;
    if (erro != 0)
        falhaEm(caminho, erro);
    m_publicado = true;
    sincronizaPasta(QFileInfo(caminho).path());
    return true;
}

void ArquivoNovo::substitui(const QString& caminho)
{
    conclui();
    if (::rename(QFile::encodeName(m_temporario).constData(), QFile::encodeName(caminho).constData()) != 0)
        falhaEm(caminho, errno);
    m_publicado = true;
    sincronizaPasta(QFileInfo(caminho).path());
}

QString ArquivoNovo::publicaNomeLivre(const std::function<QString(int)>& nomes)
{
    const QDir dir(m_pasta);
    // `nomes` gets 0, 1, 2 and so on and must give a free name at some point; there is no upper
    // limit.
    for (int n = 0;; ++n) {
        const QString caminho = dir.filePath(nomes(n));
        if (publica(caminho))
            return caminho;
    }
}

PastaPrivada::PastaPrivada(const QString& pasta)
{
    // mkdtemp writes the chosen name over the X's, hence a buffer of its own, and opens the folder
    // to its owner alone.
    QByteArray modelo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".roteirizacao-XXXXXX")));
    if (!::mkdtemp(modelo.data()))
        falhaEm(pasta, errno);
    m_caminho = QFile::decodeName(modelo);
}

PastaPrivada::~PastaPrivada()
{
    // An empty path would make QDir mean the current folder.
    if (!m_caminho.isEmpty())
        QDir(m_caminho).removeRecursively();
}

QString PastaPrivada::caminho(const QString& nome) const { return QDir(m_caminho).filePath(nome); }

// The file must be fully written and closed by then. False means the destination exists; the file
// then stays in the private folder and goes with it.
bool PastaPrivada::publica(const QString& nome, const QString& destino, bool substitui)
{
    const QByteArray de = QFile::encodeName(caminho(nome));
    const QByteArray para = QFile::encodeName(destino);
    {
        // The writer closed it; make its bytes durable before the name appears.
        const int fd = ::open(de.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            falhaEm(destino, errno);
        const bool ok = ::fsync(fd) == 0;
        const int erro = errno;
        ::close(fd);
        if (!ok)
            falhaEm(destino, erro);
    }
    if (substitui) {
        if (::rename(de.constData(), para.constData()) != 0)
            falhaEm(destino, errno);
    } else {
        const int erro = moveSemSubstituir(de, para);
        if (erro == EEXIST)
            return false;
        if (erro != 0)
            falhaEm(destino, erro);
    }
    sincronizaPasta(QFileInfo(destino).path());
    return true;
}

} // namespace rot::arquivo
