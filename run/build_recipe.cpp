#include "build_recipe.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace run {

namespace {

// The precompiled headers of this many sets of headers are kept; older
// ones are removed when a new one is added.
constexpr int kKeptPrecompiledHeaders = 8;

const QStringList &layerFiles()
{
    static const QStringList files = {QStringLiteral("iostream.h"), QStringLiteral("fstream.h"),
                                      QStringLiteral("void_main.h")};
    return files;
}

QByteArray layerFile(const QString &name)
{
    QFile f(QStringLiteral(":/compat/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short digest of the layer's content: the folder it is written to is
// named after it, so a newer Tavrin never reads an older layer.
const QString &layerDigest()
{
    static const QString digest = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const QString &name : layerFiles()) {
            h.addData(name.toUtf8());
            h.addData(layerFile(name));
        }
        return QString::fromLatin1(h.result().toHex().left(12));
    }();
    return digest;
}

// Writes `content` to `path` unless the file already holds exactly that.
bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.commit();
}

// Library headers that may go into the prelude: the standard ones a
// beginner's program includes, the C headers, and the layer's old ones.
bool isLibraryHeader(const QString &name)
{
    static const QStringList known = {
        QStringLiteral("algorithm"), QStringLiteral("array"),      QStringLiteral("bitset"),
        QStringLiteral("cassert"),   QStringLiteral("cctype"),     QStringLiteral("cfloat"),
        QStringLiteral("chrono"),    QStringLiteral("climits"),    QStringLiteral("cmath"),
        QStringLiteral("complex"),   QStringLiteral("cstddef"),    QStringLiteral("cstdint"),
        QStringLiteral("cstdio"),    QStringLiteral("cstdlib"),    QStringLiteral("cstring"),
        QStringLiteral("ctime"),     QStringLiteral("deque"),      QStringLiteral("exception"),
        QStringLiteral("fstream"),   QStringLiteral("functional"), QStringLiteral("iomanip"),
        QStringLiteral("ios"),       QStringLiteral("iosfwd"),     QStringLiteral("iostream"),
        QStringLiteral("istream"),   QStringLiteral("iterator"),   QStringLiteral("limits"),
        QStringLiteral("list"),      QStringLiteral("map"),        QStringLiteral("memory"),
        QStringLiteral("numeric"),   QStringLiteral("ostream"),    QStringLiteral("queue"),
        QStringLiteral("random"),    QStringLiteral("set"),        QStringLiteral("sstream"),
        QStringLiteral("stack"),     QStringLiteral("stdexcept"),  QStringLiteral("string"),
        QStringLiteral("string_view"), QStringLiteral("tuple"),    QStringLiteral("unordered_map"),
        QStringLiteral("unordered_set"), QStringLiteral("utility"), QStringLiteral("vector"),
        QStringLiteral("assert.h"),  QStringLiteral("ctype.h"),    QStringLiteral("float.h"),
        QStringLiteral("limits.h"),  QStringLiteral("math.h"),     QStringLiteral("stddef.h"),
        QStringLiteral("stdio.h"),   QStringLiteral("stdlib.h"),   QStringLiteral("string.h"),
        QStringLiteral("time.h"),    QStringLiteral("iostream.h"), QStringLiteral("fstream.h"),
    };
    return known.contains(name);
}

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

bool isLegacyHeader(const QString &name)
{
    return name == QLatin1String("iostream.h") || name == QLatin1String("fstream.h");
}

// The text with comments replaced by spaces (line breaks kept, so lines
// keep their numbers); with `blankLiterals` string and character literals
// are blanked as well.
QString withoutComments(const QString &text, bool blankLiterals)
{
    QString out = text;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
                out[++i] = u' ';
            } else if (c == u'"') {
                state = Str;
            } else if (c == u'\'') {
                state = Chr;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            } else if (c != u'\n' && c != u'\r') {
                out[i] = u' ';
            }
            break;
        case Str:
        case Chr:
            if (c == u'\\' && next != u'\n') {
                if (blankLiterals) {
                    out[i] = u' ';
                    out[i + 1] = u' ';
                }
                ++i;
            } else if ((state == Str && c == u'"') || (state == Chr && c == u'\'') || c == u'\n') {
                state = Code;
            } else if (blankLiterals && c != u'\r') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// The linker's messages name the compiler's scratch object files and the
// start-up code that calls main; the learner wrote neither. They become
// messages about the listing: "While 5: undefined reference to 'area(int,
// int)'", "While 5: in function 'main':". Returns "-" for a line to leave
// out, and an empty string for a line that is not the linker's.
QString presentLinkerMessage(const QString &message, const QString &name)
{
    // The compiler's own objects, as opposed to the system's start-up code.
    static const QRegularExpression scratchObject(QStringLiteral("(?:^|/)(?:cc[A-Za-z0-9]{6}|listing-[0-9a-f]{6})\\.o$"));
    const auto ours = [](const QString &object) { return scratchObject.match(object).hasMatch(); };
    const auto quoted = [](const QString &what) { return u'\'' + what + u'\''; };

    // GNU ld: "/usr/bin/ld: /tmp/x/ccAbCdEf.o: in function `main':"
    static const QRegularExpression bfdFunction(QStringLiteral("^\\S*ld(?:\\.\\w+)?: (\\S+\\.o): in function [`'](.+)':$"));
    QRegularExpressionMatch m = bfdFunction.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) ? QStringLiteral("%1: in function %2:").arg(name, quoted(m.captured(2)))
                                   : QStringLiteral("-");
    // GNU ld: "listing.cpp:(.text+0xf): undefined reference to `area(int, int)'"
    static const QRegularExpression bfdReference(QStringLiteral(
        "^(?:\\S*:)?\\(\\.[\\w.]+(?:\\+0x[0-9a-f]+)?\\): (undefined reference to|multiple definition of) [`'](.+?)'(?:;.*)?$"));
    m = bfdReference.match(message);
    if (m.hasMatch())
        return QStringLiteral("%1: %2 %3").arg(name, m.captured(1), quoted(m.captured(2)));
    // gold: "/tmp/x/ccAbCdEf.o:listing.cpp:function main: error: undefined reference to 'area(int, int)'"
    static const QRegularExpression gold(QStringLiteral("^(\\S+\\.o):(?:[^:]*:)?function (.+): error: (.+)$"));
    m = gold.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) ? QStringLiteral("%1: %2 (in function %3)").arg(name, m.captured(3), quoted(m.captured(2)))
                                   : QStringLiteral("%1: %2").arg(name, m.captured(3));
    // lld: "ld.lld: error: undefined symbol: area(int, int)"
    static const QRegularExpression lldSymbol(QStringLiteral("^ld\\.lld: error: undefined symbol: (.+)$"));
    m = lldSymbol.match(message);
    if (m.hasMatch())
        return QStringLiteral("%1: undefined reference to %2").arg(name, quoted(m.captured(1)));
    // lld: ">>> referenced by listing.cpp", ">>>   /tmp/x/ccAbCdEf.o:(main)"
    static const QRegularExpression lldWhere(QStringLiteral("^>>>\\s+(?:referenced by\\s+)?(\\S+?)(?::\\((.+)\\))?$"));
    m = lldWhere.match(message);
    if (m.hasMatch())
        return ours(m.captured(1)) && !m.captured(2).isEmpty()
                   ? QStringLiteral("%1: in function %2").arg(name, quoted(m.captured(2)))
                   : QStringLiteral("-");
    return {};
}

} // namespace

ListingTraits inspectListing(const QString &source)
{
    ListingTraits t;
    static const QRegularExpression voidMain(QStringLiteral("\\bvoid\\s+main\\s*\\(\\s*(void\\s*)?\\)"));
    t.voidMain = voidMain.match(withoutComments(source, true)).hasMatch();

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]*)[>\"]"));
    bool leading = true;
    const QStringList lines = withoutComments(source, false).split(u'\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = include.match(line);
        const QString header = m.hasMatch() ? m.captured(2).trimmed() : QString();
        if (m.hasMatch() && isLegacyHeader(header))
            t.legacyHeaders = true;
        if (!leading || line.trimmed().isEmpty())
            continue;
        // Only library headers in angle brackets before any code or other
        // directive: moving those to the front changes nothing.
        if (m.hasMatch() && m.captured(1) == u'<' && isLibraryHeader(header))
            t.leadingHeaders.append(header);
        else
            leading = false;
    }
    return t;
}

bool writeCompatLayer(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : layerFiles()) {
        const QByteArray content = layerFile(name);
        if (content.isEmpty() || !writeIfChanged(QDir(folder).filePath(name), content))
            return false;
    }
    return true;
}

QString buildCacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(QStringLiteral("run"));
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    if (!QDir().mkpath(base) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        return {};
    // The compiler reads what is in it: only a real folder of the user's
    // own that nobody else may write to.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) || ::access(path.constData(), W_OK | X_OK) != 0)
        return {};
#else
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return {};
#endif
    return folder;
}

namespace {
QHash<QString, QByteArray> &knownIdentities()
{
    static QHash<QString, QByteArray> known;
    return known;
}
} // namespace

std::optional<QByteArray> knownCompilerIdentity(const Compiler &compiler)
{
    const auto it = knownIdentities().constFind(compiler.program);
    if (it == knownIdentities().constEnd())
        return std::nullopt;
    return *it;
}

QStringList identityProbeArguments(const Compiler &compiler)
{
    // cl prints its version when started without arguments.
    return compiler.family == Compiler::Family::Msvc ? QStringList() : QStringList{QStringLiteral("--version")};
}

QByteArray identityFromProbe(const Compiler &compiler, const QByteArray &output)
{
    const QFileInfo exe(compiler.program);
    return compiler.program.toUtf8() + '\n' + output + '\n' + QByteArray::number(exe.size()) + ' '
           + QByteArray::number(exe.lastModified().toMSecsSinceEpoch());
}

void rememberCompilerIdentity(const Compiler &compiler, const QByteArray &identity)
{
    knownIdentities().insert(compiler.program, identity);
}

QByteArray compilerIdentity(const Compiler &compiler)
{
    if (const std::optional<QByteArray> known = knownCompilerIdentity(compiler))
        return *known;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(compiler.program, identityProbeArguments(compiler));
    QByteArray identity;
    if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit)
        identity = identityFromProbe(compiler, probe.readAll());
    else {
        probe.kill();
        probe.waitForFinished(1000);
    }
    rememberCompilerIdentity(compiler, identity);
    return identity;
}

BuildRecipe::BuildRecipe(const Compiler &compiler, const QString &source, const QString &workFolder,
                         const QString &cache, BuildPurpose purpose)
    : m_compiler(compiler)
    , m_traits(inspectListing(source))
    , m_purpose(purpose)
    , m_workFolder(workFolder)
    , m_linker(fastLinker(compiler))
{
    if (m_traits.usesCompatLayer()) {
        m_layerFolder = cache.isEmpty() ? QString()
                                        : QDir(cache).filePath(QStringLiteral("compat-") + layerDigest());
        if (m_layerFolder.isEmpty() || !writeCompatLayer(m_layerFolder)) {
            m_layerFolder = QDir(workFolder).filePath(QStringLiteral("compat"));
            writeCompatLayer(m_layerFolder);
        }
    }
    if (m_traits.leadingHeaders.isEmpty())
        return;

    QByteArray prelude = "// The library headers the listing includes first, read (or precompiled) before it.\n";
    for (const QString &header : m_traits.leadingHeaders)
        prelude += "#include <" + header.toUtf8() + ">\n";
    const QByteArray identity =
        m_compiler.family == Compiler::Family::Msvc ? QByteArray() : compilerIdentity(m_compiler);
    if (!cache.isEmpty() && !identity.isEmpty()) {
        QCryptographicHash key(QCryptographicHash::Sha1);
        key.addData(identity);
        key.addData(commonArguments().join(u'\n').toUtf8());
        key.addData(prelude);
        const QString entry = QDir(cache).filePath(QStringLiteral("pch-")
                                                   + QString::fromLatin1(key.result().toHex().left(16)));
        const QString path = QDir(entry).filePath(QStringLiteral("prelude.h"));
        if (QDir().mkpath(entry) && writeIfChanged(path, prelude)) {
            m_cacheEntry = entry;
            m_preludePath = path;
            // The compiler passes over a header it cannot read, without a
            // word: such a one is built again.
            const QFileInfo header(precompiledHeaderPath());
            if (canPrecompile() && header.exists() && !header.isReadable())
                passedOver();
            return;
        }
    }
    // Named after its content: listings that share the work folder each
    // get their own.
    m_preludePath = QDir(workFolder).filePath(
        QStringLiteral("prelude-%1.h")
            .arg(QString::fromLatin1(QCryptographicHash::hash(prelude, QCryptographicHash::Sha1).toHex().left(12))));
    writeIfChanged(m_preludePath, prelude);
}

QString BuildRecipe::executableName() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("listing.exe");
#else
    return QStringLiteral("listing");
#endif
}

QString BuildRecipe::presentMessage(const QString &message, const QString &sourceFile, const QString &name,
                                    int *listingLine) const
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (listingLine)
        *listingLine = 0;
    // Lines about the prelude and the force-included layer header, which
    // the learner never wrote.
    static const QRegularExpression ownChain(QStringLiteral(
        "^\\s*(?:In file included from|from) (?:<command-line>|\\S*(?:prelude[\\w-]*\\.h|void_main\\.h)(?::\\d+)?)[:,]?\\s*$"));
    if (ownChain.match(message).hasMatch())
        return {};
    static const QRegularExpression entry(QStringLiteral("\\btavrin_legacy_main\\b"));
    QString linked = presentLinkerMessage(message, name);
    if (!linked.isEmpty())
        return linked == u'-' ? QString() : linked.replace(entry, QStringLiteral("main"));

    QString s = message;
    const auto replace = [&](const QString &from, const QString &to) {
        s.replace(from, to, cs);
        const QString native = QDir::toNativeSeparators(from);
        if (native != from)
            s.replace(native, to, cs);
    };
    replace(sourceFile, name);
    for (const QString &folder : supportFolders())
        replace(folder + u'/', QString());
    replace(m_workFolder + u'/', QString());
    replace(m_workFolder, QStringLiteral("."));
    s.replace(entry, QStringLiteral("main"));
    // Any other mention of the compiler's scratch object files.
    static const QRegularExpression object(QStringLiteral("\\b(?:cc[A-Za-z0-9]{6}|listing-[0-9a-f]{6})\\.o\\b"));
    s.replace(object, name);

    if (listingLine) {
        // "While 5:12:3: error: ...", "In file included from While 5:4:",
        // and cl's "While 5(12): error ...".
        const QRegularExpression at(QStringLiteral("^(?:In file included from |\\s+from )?")
                                    + QRegularExpression::escape(name) + QStringLiteral("(?::(\\d+)[:,]|\\((\\d+)\\))"));
        const QRegularExpressionMatch m = at.match(s);
        if (m.hasMatch())
            *listingLine = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
    }
    return s;
}

QStringList BuildRecipe::commonArguments() const
{
    QStringList args;
    if (m_compiler.family == Compiler::Family::Msvc) {
        args << QStringLiteral("/nologo") << QStringLiteral("/EHsc") << QStringLiteral("/std:c++17")
             << QStringLiteral("/W3");
        if (m_purpose == BuildPurpose::Step)
            args << QStringLiteral("/Zi") << QStringLiteral("/Od");
        if (!m_layerFolder.isEmpty())
            args << QStringLiteral("/I") << QDir::toNativeSeparators(m_layerFolder);
        return args;
    }
    args << QStringLiteral("-std=c++17") << QStringLiteral("-Wall") << QStringLiteral("-fdiagnostics-color=never");
    // A debugger's build: every line and variable as written. These
    // flags are part of a precompiled header's key, so a stepping build
    // gets a header of its own.
    if (m_purpose == BuildPurpose::Step)
        args << QStringLiteral("-g") << QStringLiteral("-O0");
    // g++ sees a variable used before it has a value only when it
    // optimises (clang at -O0 too); -O1 costs no measurable compile time.
    else if (m_compiler.family == Compiler::Family::Gnu)
        args << QStringLiteral("-O1");
    // Columns count characters, as the listing box does, not tab stops.
    if (m_compiler.family == Compiler::Family::Gnu)
        args << QStringLiteral("-fdiagnostics-column-unit=byte");
    if (!m_layerFolder.isEmpty())
        args << QStringLiteral("-I") << m_layerFolder;
    return args;
}

QStringList BuildRecipe::compileArguments(const QString &sourceFile, const QString &executable) const
{
    QStringList args = commonArguments();
    const QString voidMain = QDir(m_layerFolder).filePath(QStringLiteral("void_main.h"));
    if (m_compiler.family == Compiler::Family::Msvc) {
        if (!m_preludePath.isEmpty())
            args << QStringLiteral("/FI") + QDir::toNativeSeparators(m_preludePath);
        if (m_traits.voidMain)
            args << QStringLiteral("/FI") + QDir::toNativeSeparators(voidMain);
        args << QDir::toNativeSeparators(sourceFile)
             << QStringLiteral("/Fe:") + QDir::toNativeSeparators(executable)
             << QStringLiteral("/Fo:") + QDir::toNativeSeparators(QFileInfo(executable).absolutePath()) + u'\\';
        return args;
    }
    // The prelude first: a precompiled header is only used as the first
    // thing a translation unit reads.
    args << QStringLiteral("-pipe");
    if (!m_linker.isEmpty())
        args << QStringLiteral("-fuse-ld=") + m_linker;
    // g++ passes over a precompiled header it cannot use without a word;
    // this makes it say so (dropIgnoredPrecompiledHeader()).
    if (m_compiler.family == Compiler::Family::Gnu && canPrecompile())
        args << QStringLiteral("-Winvalid-pch");
    if (!m_preludePath.isEmpty())
        args << QStringLiteral("-include") << m_preludePath;
    if (m_traits.voidMain)
        args << QStringLiteral("-include") << voidMain;
    args << sourceFile << QStringLiteral("-o") << executable;
    return args;
}

QStringList BuildRecipe::supportFolders() const
{
    QStringList folders;
    if (!m_layerFolder.isEmpty())
        folders << m_layerFolder;
    if (!m_preludePath.isEmpty())
        folders << QFileInfo(m_preludePath).absolutePath();
    return folders;
}

bool BuildRecipe::canPrecompile() const
{
    return !m_cacheEntry.isEmpty() && !givenUp().contains(m_preludePath)
           && (m_compiler.family == Compiler::Family::Gnu || m_compiler.family == Compiler::Family::Clang);
}

QString BuildRecipe::precompiledHeaderPath() const
{
    if (!canPrecompile())
        return {};
    // Where each compiler looks for it when the prelude is force-included.
    return m_preludePath
           + (m_compiler.family == Compiler::Family::Clang ? QStringLiteral(".pch") : QStringLiteral(".gch"));
}

bool BuildRecipe::hasPrecompiledHeader() const
{
    return canPrecompile() && QFileInfo(precompiledHeaderPath()).size() > 0;
}

QStringList BuildRecipe::precompileArguments(const QString &output) const
{
    return commonArguments() << QStringLiteral("-x") << QStringLiteral("c++-header") << m_preludePath
                             << QStringLiteral("-o") << output;
}

bool BuildRecipe::adoptPrecompiledHeader(const QString &builtFile) const
{
    if (!canPrecompile())
        return false;
    std::error_code error;
    // rename() replaces the target in one step: a compiler reading the old
    // file keeps reading it.
    std::filesystem::rename(std::filesystem::path(builtFile.toStdU16String()),
                            std::filesystem::path(precompiledHeaderPath().toStdU16String()), error);
    if (error) {
        QFile::remove(builtFile);
        return false;
    }
    const QFileInfo adopted(precompiledHeaderPath());
    builtHere().insert(adopted.filePath(), {adopted.size(), adopted.lastModified()});

    // Keep the newest few sets of headers.
    const QDir cache = QFileInfo(m_cacheEntry).absoluteDir();
    QFileInfoList entries = cache.entryInfoList({QStringLiteral("pch-*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                QDir::Time);
    for (qsizetype i = kKeptPrecompiledHeaders; i < entries.size(); ++i) {
        if (entries.at(i).absoluteFilePath() != QFileInfo(m_cacheEntry).absoluteFilePath())
            QDir(entries.at(i).absoluteFilePath()).removeRecursively();
    }
    return true;
}

void BuildRecipe::discardPrecompiledHeader() const
{
    if (canPrecompile())
        QFile::remove(precompiledHeaderPath());
}

void BuildRecipe::passedOver() const
{
    const QString header = precompiledHeaderPath();
    if (header.isEmpty())
        return;
    const QFileInfo info(header);
    const auto built = builtHere().constFind(header);
    if (built != builtHere().constEnd() && built->first == info.size() && built->second == info.lastModified())
        givenUp().insert(m_preludePath);
    QFile::remove(header);
}

bool BuildRecipe::dropIgnoredPrecompiledHeader(QString &messages) const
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

bool BuildRecipe::mentionsPrecompiledHeader(const QString &messages) const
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
