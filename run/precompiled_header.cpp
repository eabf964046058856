#include "precompiled_header.h"

#include "cache_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace run {

namespace {

// The precompiled headers of this many sets of headers are kept; older
// ones are removed when a new one is added.
constexpr int kKeptPrecompiledHeaders = 8;

// The precompiled headers this process built (size and time of each), and
// the preludes whose header the compiler passed over even when built here:
// those are not precompiled any more while Tavrin runs.
QHash<QString, QPair<qint64, QDateTime>> &builtHere()
{
    static QHash<QString, QPair<qint64, QDateTime>> headers;
    return headers;
}
QSet<QString> &givenUp()
{
    static QSet<QString> preludes;
    return preludes;
}

} // namespace

PrecompiledHeader PrecompiledHeader::forPrelude(const Compiler &compiler, const QString &cacheFolder,
                                                const QByteArray &identity, const QStringList &arguments,
                                                const QByteArray &prelude)
{
    if (cacheFolder.isEmpty() || identity.isEmpty())
        return {};
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(identity);
    key.addData(arguments.join(u'\n').toUtf8());
    key.addData(prelude);
    const QString entry = QDir(cacheFolder).filePath(QStringLiteral("pch-")
                                                     + QString::fromLatin1(key.result().toHex().left(16)));
    const QString path = QDir(entry).filePath(QStringLiteral("prelude.h"));
    if (!QDir().mkpath(entry) || !writeIfChanged(path, prelude))
        return {};
    PrecompiledHeader pch;
    pch.m_family = compiler.family;
    pch.m_cacheFolder = cacheFolder;
    pch.m_entry = entry;
    pch.m_preludePath = path;
    // The compiler passes over a header it cannot read, without a word:
    // such a one is built again.
    const QFileInfo header(pch.path());
    if (pch.canPrecompile() && header.exists() && !header.isReadable())
        pch.passedOver();
    return pch;
}

bool PrecompiledHeader::canPrecompile() const
{
    return !m_entry.isEmpty() && !givenUp().contains(m_preludePath)
           && (m_family == Compiler::Family::Gnu || m_family == Compiler::Family::Clang);
}

QString PrecompiledHeader::path() const
{
    if (!canPrecompile())
        return {};
    // Where each compiler looks for it when the prelude is force-included.
    return m_preludePath + (m_family == Compiler::Family::Clang ? QStringLiteral(".pch") : QStringLiteral(".gch"));
}

bool PrecompiledHeader::isPresent() const
{
    return canPrecompile() && trust() == CacheTrust::Trusted && QFileInfo(path()).size() > 0;
}

CacheTrust PrecompiledHeader::trust() const
{
    return canPrecompile() ? cacheFileTrust(m_cacheFolder, path()) : CacheTrust::Untrusted;
}

bool PrecompiledHeader::adopt(const QString &builtFile) const
{
    if (!canPrecompile())
        return false;
    std::error_code error;
    // rename() replaces the target in one step: a compiler reading the old
    // file keeps reading it.
    std::filesystem::rename(std::filesystem::path(builtFile.toStdU16String()),
                            std::filesystem::path(path().toStdU16String()), error);
    if (error) {
        QFile::remove(builtFile);
        return false;
    }
    const QFileInfo adopted(path());
    builtHere().insert(adopted.filePath(), {adopted.size(), adopted.lastModified()});

    // Keep the newest few sets of headers.
    const QDir cache = QFileInfo(m_entry).absoluteDir();
    QFileInfoList entries = cache.entryInfoList({QStringLiteral("pch-*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                QDir::Time);
    for (qsizetype i = kKeptPrecompiledHeaders; i < entries.size(); ++i) {
        if (entries.at(i).absoluteFilePath() != QFileInfo(m_entry).absoluteFilePath())
            QDir(entries.at(i).absoluteFilePath()).removeRecursively();
    }
    return true;
}

void PrecompiledHeader::discard() const
{
    if (canPrecompile())
        discardCacheFile(m_cacheFolder, path());
}

void PrecompiledHeader::passedOver() const
{
    const QString header = path();
    if (header.isEmpty())
        return;
    const QFileInfo info(header);
    const auto built = builtHere().constFind(header);
    if (built != builtHere().constEnd() && built->first == info.size() && built->second == info.lastModified())
        givenUp().insert(m_preludePath);
    discardCacheFile(m_cacheFolder, header);
}

bool PrecompiledHeader::dropIgnored(QString &messages) const
{
    // "cc1plus: warning: /.../prelude.h.gch: not used because `__OPTIMIZE__'
    // not defined [-Winvalid-pch]", "...: not a PCH file [-Winvalid-pch]".
    static const QRegularExpression ignored(QStringLiteral("^cc1plus: [^\\n]*\\[-Winvalid-pch\\]\\n?"),
                                            QRegularExpression::MultilineOption);
    if (!canPrecompile() || !ignored.match(messages).hasMatch())
        return false;
    messages.remove(ignored);
    passedOver();
    return true;
}

bool PrecompiledHeader::mentionedIn(const QString &messages)
{
    // The compiler's own errors, which name no place in the listing:
    // g++'s "cc1plus: error: while reading precompiled header: ...",
    // clang's "fatal error: malformed block record in PCH file: '...'",
    // "error: __OPTIMIZE__ predefined macro was enabled in PCH file but is
    // currently disabled", "fatal error: file '...' has been modified since
    // the precompiled header '...' was built". A message about the
    // listing starts with its place, and g++ quotes a line of it behind a
    // gutter, so neither can match; clang quotes a line as written, which
    // would have to begin "error:" and speak of a PCH file itself.
    static const QRegularExpression pch(
        QStringLiteral("^(?:cc1plus: |<command-line>: )?(?:fatal error|error|warning): [^\\n]*"
                       "(?:precompiled header|PCH file)"),
        QRegularExpression::MultilineOption);
    return pch.match(messages).hasMatch();
}

} // namespace run
